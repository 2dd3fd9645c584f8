// The models measured on the message catalogues, which none was trained on:
// every other language's lines against their Thai misreadings (the line's
// bytes in a single-byte code page read as code page 874, what the repair of
// kinds 1 and 2 would put back), and the Thai catalogues' lines against the
// models. Prints the measures; the floors sit a little under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "catalogue_corpus.h"
#include "char_model.h"
#include "code_pages.h"
#include "thai_chars.h"
#include "utf8.h"

namespace {

constexpr GarbleCodePage kPages[] = {kPageWindows1252, kPageLatin1,      kPageWindows1250, kPageIso8859_2,
                                     kPageWindows1251, kPageWindows1257, kPageWindows1253, kPageWindows1254};

// The line as its bytes in `page` read as code page 874, or empty when the
// page lacks one of its characters or the reading holds no Thai.
std::u32string ThaiMisreading(std::u32string_view line, GarbleCodePage page) {
    const CodePageTable& from = CodePageTableOf(page);
    const CodePageTable& cp874 = CodePageTableOf(kPageWindows874);
    std::u32string out;
    bool thai = false;
    for (char32_t c : line) {
        if (c < 0x80) {
            out.push_back(c);
            continue;
        }
        const int byte = ByteOf(from, c);
        if (byte == kNoPageByte) return {};
        out.push_back(cp874.toUnicode[byte]);
        thai |= IsThai(out.back());
    }
    return thai ? out : std::u32string();
}

std::vector<std::string> Languages() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/locale", ec)) {
        const std::string name = entry.path().filename().string();
        if (name != "th" && std::filesystem::is_directory(entry.path() / "LC_MESSAGES")) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// One line in kSample of each language, so the measure takes seconds.
constexpr size_t kSample = 7;

TEST(ModelCorpus, OtherLanguagesScoreAboveTheirThaiMisreadings) {
    const CharModel& thai = TextModel(kThaiModel);
    const CharModel& other = TextModel(kOtherLanguagesModel);
    size_t lines = 0, misread = 0, beaten = 0, within8 = 0, languages = 0;
    double otherNats = 0;
    size_t otherChars = 0;
    std::vector<std::pair<double, std::string>> worst;
    for (const std::string& language : Languages()) {
        const std::vector<std::string> all = CatalogueLines(language, true);
        if (all.empty()) continue;
        ++languages;
        for (size_t i = 0; i < all.size(); i += kSample) {
            std::u32string line;
            if (!Utf8ToCodePoints(all[i], &line)) continue;
            ++lines;
            const double asIs = ModelScore(other, line);
            otherNats -= asIs;
            otherChars += line.size() + 1;
            double best = -INFINITY;
            for (GarbleCodePage page : kPages) {
                const std::u32string reading = ThaiMisreading(line, page);
                if (!reading.empty()) best = std::max(best, ModelScore(thai, reading));
            }
            if (best == -INFINITY) continue;
            ++misread;
            const double margin = std::max(asIs, ModelScore(thai, line)) - best;
            beaten += margin < 0;
            within8 += margin < 8;
            if (margin < 0) worst.emplace_back(margin, language + ": " + all[i]);
        }
    }
    std::sort(worst.begin(), worst.end());
    for (size_t i = 0; i < worst.size() && i < 12; ++i) std::printf("  %.1f  %s\n", worst[i].first, worst[i].second.c_str());
    std::printf("Other-languages model on %zu catalogue lines of %zu languages (one in %zu): %.3f bits per character\n"
                "  %zu have a Thai misreading; it scores above the line as it stands (best of the Thai and other "
                "models) on %zu (%.2f%%), within 8 nats on %zu (%.2f%%)\n",
                lines, languages, kSample, otherNats / otherChars / std::log(2.0), misread, beaten,
                100.0 * beaten / std::max<size_t>(misread, 1), within8, 100.0 * within8 / std::max<size_t>(misread, 1));
    ASSERT_GT(misread, 1000u);
    EXPECT_LT(static_cast<double>(beaten) / misread, 0.005);
}

TEST(ModelCorpus, ThaiCataloguesPerplexity) {
    const CharModel& thai = TextModel(kThaiModel);
    double nats = 0;
    size_t chars = 0;
    for (const std::string& utf8 : ThaiCorpus()) {
        std::u32string line;
        if (!Utf8ToCodePoints(utf8, &line)) continue;
        nats -= ModelScore(thai, line);
        chars += line.size() + 1;
    }
    ASSERT_GT(chars, 10000u);
    const double bits = nats / chars / std::log(2.0);
    std::printf("Thai model on the Thai catalogues (%zu characters): %.3f bits per character\n", chars, bits);
    EXPECT_LT(bits, 4.3);
}

}  // namespace
