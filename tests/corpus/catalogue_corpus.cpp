// The lines of the catalogues, read with the shared .mo reader, as sets of
// distinct lines so that the corpus is the same whatever the order of files.
#include "catalogue_corpus.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>

#include "cp874.h"
#include "mo_catalog.h"
#include "utf8.h"

namespace {

// Each UTF-8 byte yields at most one UTF-16 unit, so s.size()+1 units hold any decoding.
bool IsValidUtf8(const std::string& s) {
    std::vector<char16_t> units(s.size() + 1);
    return !Utf8ToUtf16(reinterpret_cast<const unsigned char*>(s.data()), s.size(), true, units.data())
                .invalid;
}

}  // namespace

// The set removes duplicates and sorts, so the result does not depend on file order.
std::vector<std::string> CatalogueLines(const std::string& language, bool nonAsciiOnly) {
    std::set<std::string> lines;
    for (const CatalogMessage& message : ReadLanguageCatalogs(language)) {
        for (std::string& line : SplitLines(message.translation)) {
            // Stripping the trailing \r first makes CRLF lines equal their LF forms and drops
            // lines that are only "\r".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || !IsValidUtf8(line)) continue;
            const bool nonAscii = std::any_of(line.begin(), line.end(),
                                              [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
            if (nonAsciiOnly && !nonAscii) continue;
            lines.insert(std::move(line));
        }
    }
    return {lines.begin(), lines.end()};
}

// Keeps lines with at least one Thai unit in which every non-ASCII unit has a code page 874 byte
// of 0x80 or above.
std::vector<std::string> ThaiCorpus() {
    std::vector<std::string> out;
    for (std::string& line : CatalogueLines("th", true)) {
        std::vector<char16_t> units(line.size() + 1);
        const Utf8Decoded d = Utf8ToUtf16(reinterpret_cast<const unsigned char*>(line.data()),
                                          line.size(), true, units.data());
        bool thai = false, encodable = true;
        for (size_t i = 0; i < d.written; ++i) {
            thai |= units[i] >= 0x0E01 && units[i] <= 0x0E5B;
            encodable &= units[i] < 0x80 || Cp874ByteOf(units[i]) >= 0x80;
        }
        if (thai && encodable) out.push_back(std::move(line));
    }
    return out;
}

bool IsHeldOutLine(const std::string& line) {
    // These are the 32-bit FNV-1a offset basis and prime. The result depends only on the line's
    // bytes, and h % 4 == 0 selects about a quarter of lines.
    uint32_t h = 0x811C9DC5;
    for (unsigned char b : line) h = (h ^ b) * 0x01000193;
    return h % 4 == 0;
}

std::vector<std::string> CatalogueLanguages() {
    std::vector<std::string> languages;
    std::error_code ec;
    // Errors are ignored, so a missing /usr/share/locale gives an empty list, and folders without
    // LC_MESSAGES or a .mo file are skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/locale", ec)) {
        bool any = false;
        std::error_code inner;
        for (const auto& file : std::filesystem::directory_iterator(entry.path() / "LC_MESSAGES", inner)) {
            any |= file.path().extension() == ".mo";
        }
        if (any) languages.push_back(entry.path().filename().string());
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}
