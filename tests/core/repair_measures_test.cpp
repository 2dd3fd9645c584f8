// The repair measured on real text it was not built from, as a table: the
// held-back Thai posts garbled every way (through iconv) and put back, per
// kind and code page; the share of lost characters chosen right in kind 6;
// and the false repairs, which must stay at none, on clean posts, on the Thai
// catalogues, on every other language's catalogues on the machine, and on
// Thai lines with Latin-1 and Windows-1252 signs and words beside the Thai.
// Each figure is held to a floor a little under what it measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue_corpus.h"
#include "garblings.h"
#include "latin_sign_lines.h"
#include "repair.h"
#include "thai_posts.h"
#include "utf8.h"

namespace {

const std::vector<std::string>& HeldBack() {
    static const std::vector<std::string> posts = ThaiPosts(PostsPart::kHeldBack);
    return posts;
}


// The least share of lines exact, in percent, for each lossless garbling.
struct Floor {
    const char* garbling;
    double floor;
};
const Floor kLosslessFloors[] = {
    {"cp874 as windows-1252", 99.5}, {"cp874 as latin-1", 99.5},      {"cp874 as windows-1250", 99.5},
    {"cp874 as iso-8859-2", 99.5},   {"cp874 as windows-1251", 99.6}, {"cp874 as windows-1257", 99.5},
    {"cp874 as windows-1253", 99.4}, {"cp874 as windows-1254", 99.5},
    {"cp874 as windows-1257, U+FFFD", 99.5}, {"utf-8 as cp874", 99.9}, {"utf-8 as windows-1252", 99.9},
    {"utf-8 as latin-1", 99.9},      {"utf-8 as windows-1252 twice", 99.9},
};

// Each lossless garbling of `texts`, repaired: prints the share of lines exact
// and returns it per garbling, in the order of kLosslessFloors.
std::vector<double> MeasureLossless(const std::vector<std::string>& texts, std::vector<std::string>* examples) {
    std::printf("  %-35s %6s %8s %6s %6s\n", "kind and code page", "lines", "exact", "left", "wrong");
    std::vector<double> shares;
    for (const Floor& floor : kLosslessFloors) {
        const Garbling& g = GarblingNamed(floor.garbling);
        size_t lines = 0, exact = 0, left = 0, wrong = 0;
        std::string example;
        for (const std::string& post : texts) {
            const std::string garbled = g.garble(post);
            const std::string expected = g.throughCp874 ? ThroughCp874(post) : post;
            if (garbled == expected) continue;  // nothing to repair
            ++lines;
            const RepairedLine r = RepairLine(garbled);
            if (r.kind != kRepairNone && r.text == expected) {
                ++exact;
            } else if (r.kind == kRepairNone) {
                ++left;
                if (example.empty()) example = "left: " + garbled;
            } else {
                ++wrong;
                if (example.empty()) example = "wrong: " + expected + " -> " + r.text;
            }
        }
        const double share = lines ? 100.0 * exact / lines : 100.0;
        std::printf("  %d  %-32s %6zu %7.2f%% %6zu %6zu\n", g.kind, g.name, lines, share, left, wrong);
        shares.push_back(share);
        examples->push_back(example);
    }
    return shares;
}

TEST(RepairMeasures, LosslessKindsOnHeldBackPosts) {
    ASSERT_GT(HeldBack().size(), 1000u) << "thai-social.txt is missing";
    std::printf("held-back posts garbled and repaired: lines exact\n");
    std::vector<std::string> examples;
    const std::vector<double> shares = MeasureLossless(HeldBack(), &examples);
    for (size_t i = 0; i < shares.size(); ++i) {
        EXPECT_GE(shares[i], kLosslessFloors[i].floor) << kLosslessFloors[i].garbling << "; for example " << examples[i];
    }
}

// The Thai catalogues: formal text, in short lines (a word, a menu entry)
// that are the hardest to tell from other text. Printed beside the posts'
// table, not held to their floors.
TEST(RepairMeasures, LosslessKindsOnThaiCatalogues) {
    const std::vector<std::string> thai = ThaiCorpus();
    if (thai.empty()) GTEST_SKIP() << "no Thai catalogues on this machine";
    std::printf("Thai catalogue lines garbled and repaired: lines exact\n");
    std::vector<std::string> examples;
    MeasureLossless(thai, &examples);
}

std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    if (!Utf8ToCodePoints(s, &out)) out.clear();
    return out;
}

// The characters of `original` that `repaired` has right: position by
// position where both are as long, else the length less the edit distance.
size_t CharactersRight(const std::u32string& original, const std::u32string& repaired) {
    if (original.size() == repaired.size()) {
        size_t right = 0;
        for (size_t i = 0; i < original.size(); ++i) right += original[i] == repaired[i];
        return right;
    }
    std::vector<size_t> row(repaired.size() + 1), next(repaired.size() + 1);
    for (size_t j = 0; j <= repaired.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= original.size(); ++i) {
        next[0] = i;
        for (size_t j = 1; j <= repaired.size(); ++j) {
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (original[i - 1] != repaired[j - 1])});
        }
        std::swap(row, next);
    }
    return original.size() > row.back() ? original.size() - row.back() : 0;
}

struct LossyGarbling {
    const char* name;
    std::string (*garble)(std::string_view);
    std::string (*intact)(std::string_view);  // the same garbling without the loss
    double floor;                             // the least share of characters right, in percent
};

const LossyGarbling kLossy[] = {
    {"6  utf-8 as cp874, U+FFFD", [](std::string_view s) { return GarbleUtf8ThroughCp874Lossy(s, true); },
     [](std::string_view s) { return GarbleUtf8Through(s, kPageWindows874); }, 95.0},
    {"6  utf-8 as cp874, dropped", [](std::string_view s) { return GarbleUtf8ThroughCp874Lossy(s, false); },
     [](std::string_view s) { return GarbleUtf8Through(s, kPageWindows874); }, 95.0},
    {"7  utf-8 as windows-1252, U+FFFD",
     [](std::string_view s) { return GarbleUtf8ThroughWindows1252Lossy(s, true); },
     [](std::string_view s) { return GarbleUtf8Through(s, kPageWindows1252); }, 99.5},
    {"7  utf-8 as windows-1252, dropped",
     [](std::string_view s) { return GarbleUtf8ThroughWindows1252Lossy(s, false); },
     [](std::string_view s) { return GarbleUtf8Through(s, kPageWindows1252); }, 99.5},
};

// Kinds 6 and 7 over whole posts: the share of all their characters right, of
// the lines exact, and how many lost characters the model chose (guesses) and
// how many stay U+FFFD.
TEST(RepairMeasures, LossyKindOnHeldBackPosts) {
    std::printf("held-back posts with characters lost: characters right over whole posts\n");
    std::printf("  %-32s %6s %9s %8s %8s %8s %6s\n", "kind and code page", "lines", "chars", "right", "exact",
                "chosen", "left");
    for (const LossyGarbling& g : kLossy) {
        size_t lines = 0, exact = 0, chars = 0, right = 0, chosen = 0, left = 0;
        for (const std::string& post : HeldBack()) {
            const std::string garbled = g.garble(post);
            if (garbled == g.intact(post)) continue;  // nothing was lost
            ++lines;
            const RepairedLine r = RepairLine(garbled);
            const std::string out = r.kind == kRepairNone ? garbled : r.text;
            chosen += r.chosen;
            left += r.lost;
            const std::u32string original = CodePoints(post);
            chars += original.size();
            right += CharactersRight(original, CodePoints(out));
            exact += out == post;
        }
        const double share = 100.0 * right / chars;
        std::printf("  %-32s %6zu %9zu %7.2f%% %7.2f%% %8zu %6zu\n", g.name, lines, chars, share,
                    100.0 * exact / lines, chosen, left);
        EXPECT_GE(share, g.floor) << g.name;
    }
}

// The lines of `lines` that RepairLine changes, with up to a few examples.
size_t Changed(const std::vector<std::string>& lines, std::vector<std::string>* examples) {
    size_t changed = 0;
    for (const std::string& line : lines) {
        const RepairedLine r = RepairLine(line);
        if (r.kind == kRepairNone) continue;
        ++changed;
        if (examples->size() < 40) examples->push_back(line + "  ->  " + r.text);
    }
    return changed;
}

void PrintExamples(const std::vector<std::string>& examples) {
    for (const std::string& e : examples) std::printf("    %s\n", e.c_str());
}

TEST(RepairMeasures, NoFalseRepairsOnCleanText) {
    std::vector<std::string> examples;
    const size_t posts = Changed(HeldBack(), &examples);
    std::printf("false repairs\n  clean held-back posts: %zu lines, %zu changed\n", HeldBack().size(), posts);
    PrintExamples(examples);
    EXPECT_EQ(posts, 0u);

    examples.clear();
    const std::vector<std::string> thai = CatalogueLines("th", false);
    const size_t thaiChanged = Changed(thai, &examples);
    std::printf("  Thai catalogues: %zu lines, %zu changed\n", thai.size(), thaiChanged);
    PrintExamples(examples);
    EXPECT_EQ(thaiChanged, 0u);

    examples.clear();
    size_t languages = 0, lines = 0, changed = 0;
    std::string changedLanguages;
    for (const std::string& language : CatalogueLanguages()) {
        if (language == "th" || language.rfind("th_", 0) == 0) continue;
        const std::vector<std::string> text = CatalogueLines(language, true);
        if (text.empty()) continue;
        ++languages;
        lines += text.size();
        const size_t before = examples.size();
        const size_t n = Changed(text, &examples);
        for (size_t i = before; i < examples.size(); ++i) examples[i] = language + ": " + examples[i];
        changed += n;
        if (n) changedLanguages += " " + language + "(" + std::to_string(n) + ")";
    }
    std::printf("  other languages' catalogues: %zu languages, %zu lines beyond ASCII, %zu changed%s\n",
                languages, lines, changed, changedLanguages.c_str());
    PrintExamples(examples);
    EXPECT_GT(languages, 100u);
    EXPECT_EQ(changed, 0u);
}


TEST(RepairMeasures, NoFalseRepairsBesideLatinSigns) {
    // Short clean posts as the Thai around each sign.
    std::vector<std::string> thai;
    for (const std::string& post : HeldBack()) {
        const std::u32string c = CodePoints(post);
        if (c.size() >= 8 && c.size() <= 40 && post.find("  ") == std::string::npos) thai.push_back(post);
        if (thai.size() == 60) break;
    }
    const std::vector<SignLine> lines = LatinSignLines(thai);
    // Lines and lines changed for each way a sign or word stands.
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> table;
    size_t signs = 0, changed = 0;
    std::vector<std::string> examples;
    for (const SignLine& s : lines) {
        signs += !s.word;
        auto row = std::find_if(table.begin(), table.end(), [&](const auto& r) { return r.first == s.how; });
        if (row == table.end()) row = table.insert(table.end(), {s.how, {0, 0}});
        ++row->second.first;
        const RepairedLine r = RepairLine(s.line);
        if (r.kind == kRepairNone) continue;
        ++changed;
        ++row->second.second;
        if (examples.size() < 12) examples.push_back("[" + s.what + "] " + s.line + "  ->  " + r.text);
    }
    std::printf("  Thai beside every sign and letter of Latin-1 and Windows-1252 (%zu lines), and words of\n"
                "  Latin-script languages with each accented letter (%zu lines):\n",
                signs, lines.size() - signs);
    for (const auto& [how, counts] : table) {
        std::printf("    %-20s %6zu lines, %zu changed\n", how.c_str(), counts.first, counts.second);
    }
    PrintExamples(examples);
    EXPECT_GT(signs, 1000u);
    EXPECT_EQ(changed, 0u);
}

}  // namespace
