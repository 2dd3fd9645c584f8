// The repair of garbled Thai: a fixture per kind, the quick clean test
// against its definition, and the round trips of every kind over the formal
// Thai of the message catalogues (the real posts, and the false repairs on
// every catalogue, are measured in repair_measures_test.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "catalogue_corpus.h"
#include "garblings.h"
#include "repair.h"
#include "utf8.h"

namespace {

struct Fixture {
    const char* name;
    const char* garbled;
    const char* repaired;
    RepairKind kind;
    size_t lost;
};

// สวัสดี and other short words the ways they arrive garbled.
const Fixture kFixtures[] = {
    {"cp874 as windows-1252", "ÊÇÑÊ´Õ", "สวัสดี", kRepairCp874AsLatin1, 0},
    {"cp874 as windows-1250", "ĘÇŃĘ´Ő", "สวัสดี", kRepairCp874AsOtherPage, 0},
    {"cp874 as windows-1250, tone mark", "ąéÍ§ľĂ", "น้องพร", kRepairCp874AsOtherPage, 0},
    {"cp874 as windows-1251", "КЗСКґХ¤иР ·ШЎ¤№", "สวัสดีค่ะ ทุกคน", kRepairCp874AsOtherPage, 0},
    // A word or two of Thai through Windows-1251: capitals alone, or a letter
    // beside a sign; common Thai words, so they come back.
    {"cp874 as windows-1251, capitals alone", "ЛФЗ", "หิว", kRepairCp874AsOtherPage, 0},
    {"cp874 as windows-1251, drawn out", "ЛФЗЗЗЗЗ", "หิววววว", kRepairCp874AsOtherPage, 0},
    {"cp874 as windows-1251, beside a sign", "Ё№", "จน", kRepairCp874AsOtherPage, 0},
    {"cp874 as windows-1251, short beside digits", "Еґ 20%", "ลด 20%", kRepairCp874AsOtherPage, 0},
    {"cp874 as windows-1257, U+FFFD for ก", "\uFFFDŅĆ·Ó§Ņ¹", "การทำงาน", kRepairCp874AsOtherPage, 0},
    {"utf-8 as cp874", "เธชเธงเธฑเธชเธ”เธต", "สวัสดี", kRepairUtf8AsCp874, 0},
    {"utf-8 as cp874, C1 controls", "เน\u0081เธ\u0088เน\u0089เธ\u0087", "แจ้ง", kRepairUtf8AsCp874, 0},
    {"utf-8 as windows-1252", "à¸ªà¸§à¸±à¸ªà¸”à¸µ", "สวัสดี", kRepairUtf8AsLatin1, 0},
    {"utf-8 as windows-1252 twice", "Ã\u00A0Â¸ÂªÃ\u00A0Â¸Â§Ã\u00A0Â¸Â±Ã\u00A0Â¸ÂªÃ\u00A0Â¸â€\u009DÃ\u00A0Â¸Âµ", "สวัสดี",
     kRepairUtf8AsLatin1Twice, 0},
    {"utf-8 as cp874, U+FFFD", "เธ�เธฒเธฃ", "การ", kRepairUtf8AsCp874Lossy, 0},
    {"utf-8 as cp874, bytes dropped", "เธ\u00A0เธฒเธฉเธฒเนเธ—เธข", "ภาษาไทย", kRepairUtf8AsCp874Lossy, 0},
    {"utf-8 as cp874, U+FFFD, word decides", "เธ\u00A0เธฒเธฉเธฒเน\uFFFDเธ—เธข", "ภาษาไทย",
     kRepairUtf8AsCp874Lossy, 0},
    {"utf-8 as windows-1252, U+FFFD for ก", "à¸\uFFFDà¸²à¸£à¸—à¸³à¸‡à¸²à¸™", "การทำงาน", kRepairUtf8AsLatin1Lossy, 0},
    {"utf-8 as windows-1252, แ dropped", "à¹à¸¡à¸§à¸à¸¥à¸²à¸‡à¸šà¹‰à¸²à¸™", "แมวกลางบ้าน", kRepairUtf8AsLatin1Lossy, 0},
    {"ascii around the garbled run", "Tolvane: ÊÇÑÊ´Õ (2024)", "Tolvane: สวัสดี (2024)",
     kRepairCp874AsLatin1, 0},
};

TEST(RepairLine, RepairsEachKind) {
    for (const Fixture& f : kFixtures) {
        const RepairedLine r = RepairLine(f.garbled);
        EXPECT_EQ(r.kind, f.kind) << f.name;
        EXPECT_EQ(r.text, f.repaired) << f.name;
        EXPECT_EQ(r.lost, f.lost) << f.name;
    }
}

// Text that must stand as it is: clean Thai, other languages, what looks like
// a garbling but does not read as Thai.
TEST(RepairLine, LeavesRealTextAlone) {
    const char* const kClean[] = {
        "",
        "plain ASCII, nothing to do",
        "สวัสดีครับ เธอชื่ออะไร",
        "เน้นเนื้อหา เนตรนารี",
        "répertoire",
        "Ça va? À bientôt, garçon.",
        "Příliš žluťoučký kůň úpěl ďábelské ódy",
        "ąę zażółć gęślą jaźń",
        "Съешь же ещё этих мягких французских булок",
        // Cyrillic abbreviations and words in capitals stand, short or long.
        "США", "СССР", "ТАСС", "ОК", "ДА", "НЕТ", "МВД", "ЗАО", "ООО", "ГОСТ", "НАТО", "КГБ", "ИЗРАЗ", "ИЗТОЧНИК",
        "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία",
        "Pijamalı hasta yağız şoföre çabucak güvendi",
        "Tiếng Việt có dấu",
        "Ã© is é read twice",
        "\xEF\xBF\xBD alone",
    };
    for (const char* line : kClean) {
        const RepairedLine r = RepairLine(line);
        EXPECT_EQ(r.kind, kRepairNone) << line << " became " << r.text;
    }
}

TEST(RepairLine, InvalidUtf8StandsAsItIsAndIsReported) {
    for (const char* line : {"\xFF\xFE", "\xE0\xB8", "caf\xE9", "\xC3\x28", "\xCA\xC7\xD1\xCA\xB4\xD5"}) {
        const RepairedLine r = RepairLine(line);
        EXPECT_EQ(r.kind, kRepairNone) << line;
        EXPECT_TRUE(r.malformed) << line;
    }
    for (const char* line : {"", "plain", "สวัสดี", "ÊÇÑÊ´Õ"}) EXPECT_FALSE(RepairLine(line).malformed) << line;
    // The edges of well-formed UTF-8 (Unicode's table of well-formed byte
    // sequences), each beside a sign so that the line is read in full.
    const struct {
        const char* bytes;
        bool malformed;
    } kEdges[] = {
        {"\xC2\x80", false},         {"\xDF\xBF", false},         {"\xE0\xA0\x80", false},
        {"\xED\x9F\xBF", false},     {"\xEE\x80\x80", false},     {"\xEF\xBF\xBF", false},
        {"\xF0\x90\x80\x80", false}, {"\xF4\x8F\xBF\xBF", false}, {"\xC0\x80", true},
        {"\xC1\xBF", true},          {"\xE0\x9F\xBF", true},      {"\xED\xA0\x80", true},
        {"\xF0\x8F\xBF\xBF", true}, {"\xF4\x90\x80\x80", true}, {"\xF5\x80\x80\x80", true},
        {"\xE0\xB8", true},          {"\xF0\x9F\x98", true},      {"\x80", true},
    };
    for (const auto& edge : kEdges) {
        for (const std::string& line : {std::string(edge.bytes), "ราคา \xC2\xA3" + std::string(edge.bytes) + " ok"}) {
            const RepairedLine r = RepairLine(line);
            EXPECT_EQ(r.malformed, edge.malformed) << line;
            if (edge.malformed) EXPECT_EQ(r.kind, kRepairNone) << line;
        }
    }
}

// A lost Thai letter is chosen, and said to be; a lost byte of anything else
// (here an emoji's) cannot be, and stays U+FFFD.
TEST(RepairLine, SaysWhichLostCharactersItChoseAndWhichItCouldNot) {
    const RepairedLine r = RepairLine("เธ\uFFFDเธฒเธฃเธ—เธณเธ\uFFFDเธฒเธ\uFFFD ๐\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(r.kind, kRepairUtf8AsCp874Lossy);
    EXPECT_EQ(r.text, "การทำงาน \uFFFD");
    EXPECT_EQ(r.chosen, 3u);
    EXPECT_EQ(r.lost, 1u);
}

// The characters that some page other than code page 874 gives a byte that
// code page 874 reads as Thai, by iconv.
const std::u32string& ThaiGarbledThroughAPage() {
    static const std::u32string all = [] {
        std::u32string chars;
        for (int p = 0; p < kPageCount; ++p) {
            if (p == kPageWindows874) continue;
            for (int b = 0x80; b < 256; ++b) {
                std::u32string thai, shown;
                if (!Utf8ToCodePoints(ByteThrough(kPageWindows874, static_cast<unsigned char>(b)), &thai) ||
                    thai.size() != 1 || thai[0] < 0x0E01 || thai[0] > 0x0E5B) {
                    continue;
                }
                if (Utf8ToCodePoints(ByteThrough(static_cast<GarbleCodePage>(p), static_cast<unsigned char>(b)), &shown) &&
                    shown.size() == 1) {
                    chars += shown;
                }
            }
        }
        return chars;
    }();
    return all;
}

// The quick test against its definition, written plainly: only ASCII,
// assigned Thai, and characters other than U+FFFD that no page other than
// code page 874 gives a byte of Thai; after เธ or เน only assigned Thai from
// U+0E20 on other than เ (any other character there is not certainly clean).
bool IsCleanByDefinition(const std::string& line) {
    std::u32string text;
    if (!Utf8ToCodePoints(line, &text)) return false;
    const auto thai = [](char32_t c) { return c >= 0x0E01 && c <= 0x0E5B && !(c >= 0x0E3B && c <= 0x0E3E); };
    for (char32_t c : text) {
        const bool sign = c != 0xFFFD && ThaiGarbledThroughAPage().find(c) == std::u32string::npos;
        if (c >= 0x80 && !thai(c) && !sign) return false;
    }
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != U'เ' || (text[i + 1] != U'ธ' && text[i + 1] != U'น')) continue;
        if (i + 2 >= text.size() || !thai(text[i + 2]) || text[i + 2] < 0x0E20 || text[i + 2] == U'เ') return false;
    }
    return true;
}

TEST(RepairLine, QuickCleanTestMatchesItsDefinition) {
    const char* const kPieces[] = {
        "a", " ", "abcdefghijklmnop", "สวัสดี", "เธอ", "เน้น", "เธช", "เน\u0081", "เธ", "เน", "เ",
        "\u0E3B", "\u0E5C", "\u0E00", "\u0E7F", "ก", "é", "\uFFFD", "\xE0\xB8", "\xB8", "\xE0",
        "😂", "\U0001FFFF", "\U00020000", "\u2600", "\u27BF", "\u27C0", "\u25FF", "\u200B", "\u200D",
        "\u200E", "\u200A", "\uFE0F", "\uFE0E", "\xF0\x9F", "\xF0\x9F\x98", "\xE2\x80", "–",
        "“", "”", "…", "’", "—", "€", "‼", "™", "©", "«", "»", "°", "×", "Ж", "ж", "№", "ª", "¥", "\u00A0",
        "\u0081", "Ă", "ő", "Ω", "ā", "ğ", "\u0300", "中", "\xED\xA0\x80", "\xC0\x80", "\xF4\x90\x80\x80",
        "\xEF\xBF\xBF", "\xC2", "สวัสดีครับ ผม “ชื่อ” ...", "1234567890abcde",
    };
    // A character cut short or whole at every place of the blocks of
    // sixteen bytes, the end of the line among them.
    for (const char* last : {"\xE0", "\xE0\xB8", "ก", "\xF0\x9F\x98", "😂", "“", "\xE2\x80", "é", "\xC3"}) {
        for (size_t n = 0; n <= 40; ++n) {
            for (const char* after : {"", "a", "กข"}) {
                const std::string line = std::string(n, '(') + last + after;
                EXPECT_EQ(IsLineCertainlyClean(line), IsCleanByDefinition(line)) << line;
            }
        }
    }
    std::mt19937 random(1);
    for (int round = 0; round < 40000; ++round) {
        std::string line;
        const int pieces = static_cast<int>(random() % 24);
        for (int k = 0; k < pieces; ++k) line += kPieces[random() % std::size(kPieces)];
        EXPECT_EQ(IsLineCertainlyClean(line), IsCleanByDefinition(line)) << line;
    }
}

const std::vector<std::string>& Corpus() {
    static const std::vector<std::string> corpus = ThaiCorpus();
    return corpus;
}

// Every lossless kind over the formal Thai of the catalogues, which the model
// was not trained on: the share of lines repaired exactly, printed and held
// to a floor.
TEST(RepairCorpus, LosslessKindsRoundTrip) {
    ASSERT_GT(Corpus().size(), 1000u) << "the Thai catalogues are missing: run scripts/setup.sh";
    for (const Garbling& g : kGarblings) {
        if (g.lossy) continue;
        size_t exact = 0, wrong = 0, untouched = 0;
        std::string example;
        for (const std::string& line : Corpus()) {
            const RepairedLine r = RepairLine(g.garble(line));
            if (r.kind != kRepairNone && r.text == line) {
                ++exact;
            } else if (r.kind == kRepairNone) {
                ++untouched;
            } else {
                ++wrong;
                if (example.empty()) example = line + " -> " + r.text;
            }
        }
        const double share = 100.0 * exact / Corpus().size();
        std::printf("%-28s %5zu lines: %6.2f%% exact, %zu left, %zu other\n", g.name, Corpus().size(), share,
                    untouched, wrong);
        EXPECT_GE(share, 97.0) << g.name << "; for example " << example;
    }
}

// Kind 6, U+FFFD and dropped bytes, on a quarter of the catalogues' lines:
// how many lost characters come back right, how many wrong, how many stay
// U+FFFD.
TEST(RepairCorpus, LossyKindRestoresMostCharacters) {
    for (bool replace : {true, false}) {
        size_t lostTotal = 0, restored = 0, guessedWrong = 0, left = 0, chars = 0, right = 0;
        size_t lines = 0, exact = 0;
        for (const std::string& line : Corpus()) {
            if (!IsHeldOutLine(line)) continue;
            const std::string garbled = GarbleUtf8ThroughCp874Lossy(line, replace);
            const std::string intact = GarbleUtf8Through(line, kPageWindows874);
            if (garbled == intact) continue;  // nothing was lost
            ++lines;
            const RepairedLine r = RepairLine(garbled);
            // Compare character by character: a lost character is one of
            // the original that the garbling turned into U+FFFD or nothing.
            std::u32string original, repaired;
            for (auto [from, to] : {std::pair{&line, &original}, std::pair{&r.text, &repaired}}) {
                std::vector<char16_t> units(from->size() + 1);
                const Utf8Decoded d = Utf8ToUtf16(reinterpret_cast<const unsigned char*>(from->data()),
                                                  from->size(), true, units.data());
                to->assign(units.begin(), units.begin() + d.written);
            }
            std::u32string lostMask;  // 1 where the original's character was lost
            for (char32_t c : original) {
                char16_t u = static_cast<char16_t>(c);
                unsigned char bytes[3];
                const size_t n = Utf16ToUtf8(&u, 1, bytes);
                const std::string one(reinterpret_cast<char*>(bytes), n);
                lostMask.push_back(GarbleUtf8ThroughCp874Lossy(one, true) != GarbleUtf8Through(one, kPageWindows874));
            }
            chars += original.size();
            for (size_t i = 0; i < original.size(); ++i) lostTotal += lostMask[i];
            if (r.kind == kRepairNone || repaired.size() != original.size()) {
                for (size_t i = 0; i < original.size(); ++i) left += lostMask[i];
                continue;
            }
            exact += repaired == original;
            for (size_t i = 0; i < original.size(); ++i) {
                right += repaired[i] == original[i];
                if (!lostMask[i]) continue;
                if (repaired[i] == original[i]) ++restored;
                else if (repaired[i] == 0xFFFD) ++left;
                else ++guessedWrong;
            }
        }
        const double restoredShare = 100.0 * restored / lostTotal;
        std::printf(
            "utf-8 as cp874, %s: %zu held-back lines, %.2f%% exact; %zu lost characters (%.1f%% of "
            "%zu): %.2f%% restored, %.2f%% wrong, %.2f%% left U+FFFD; %.2f%% of all characters right\n",
            replace ? "U+FFFD" : "dropped", lines, 100.0 * exact / lines, lostTotal,
            100.0 * lostTotal / chars, chars, restoredShare,
            100.0 * guessedWrong / lostTotal, 100.0 * left / lostTotal, 100.0 * right / chars);
        EXPECT_GE(restoredShare, 70.0);
        EXPECT_GE(100.0 * right / chars, 89.0);
    }
}

}  // namespace
