// Both directions of the key-by-key mapping of each Thai layout: over the
// whole Kedmanee table, over the whole Pattachote layout as X's xkb-data
// defines it, as each other's inverse, and on the catalogues' real Thai and
// English.
#include "layout_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cp874_table.h"
#include "kedmanee_table.h"
#include "pattachote_table.h"
#include "relayout_corpus.h"
#include "utf_text.h"

namespace {

std::u16string ToThai(std::u16string text, KeyLayout layout = kKedmanee) {
    UsKeysToThai(text.data(), text.size(), text.data(), layout);
    return text;
}

std::u16string ToEnglish(std::u16string text, KeyLayout layout = kKedmanee) {
    ThaiKeysToUs(text.data(), text.size(), text.data(), layout);
    return text;
}

std::string ReadText(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The US characters of each key of the alphanumeric block, by its XKB name:
// without shift, then with it.
std::map<std::string, std::string> UsKeys() {
    std::map<std::string, std::string> keys = {{"TLDE", "`~"}, {"BKSL", "\\|"}};
    const char* rows[][3] = {{"AE", "1234567890-=", "!@#$%^&*()_+"},
                             {"AD", "qwertyuiop[]", "QWERTYUIOP{}"},
                             {"AC", "asdfghjkl;'", "ASDFGHJKL:\""},
                             {"AB", "zxcvbnm,./", "ZXCVBNM<>?"}};
    for (const auto& row : rows) {
        for (size_t i = 0; row[1][i] != '\0'; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "%s%02zu", row[0], i + 1);
            keys[name] = std::string{row[1][i], row[2][i]};
        }
    }
    return keys;
}

// The Unicode character of each keysym name, from X's keysymdef.h, whose
// lines say "#define XK_Thai_kokai 0x0da1  /* U+0E01 THAI CHARACTER KO KAI */".
std::map<std::string, char16_t> KeysymCharacters() {
    std::map<std::string, char16_t> characters;
    std::istringstream lines(ReadText("/usr/include/X11/keysymdef.h"));
    const std::regex define(R"(#define XK_(\w+)\s+0x[0-9a-fA-F]+\s*/\*\s*U\+([0-9A-F]{4}) )");
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, m, define)) {
            characters[m[1]] = static_cast<char16_t>(std::stoul(m[2], nullptr, 16));
        }
    }
    return characters;
}

bool IsThai(char16_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

}  // namespace

TEST(LayoutKeys, EachKedmaneeKeyOfTheTableBothWays) {
    std::set<char16_t> kedmanee;
    for (char16_t key = 33; key <= 125; ++key) {
        // The key filter's byte, read as Unicode.
        const char16_t thai = kCp874ToUtf16[g_kedmaneeTable[key - 33]];
        EXPECT_EQ(UsKeyToThai(key), thai) << "key " << static_cast<char>(key);
        EXPECT_EQ(ThaiKeyToUs(thai), key) << "key " << static_cast<char>(key);
        EXPECT_TRUE(IsUsKeyChar(key));
        EXPECT_TRUE(IsThaiKeyChar(thai));
        kedmanee.insert(thai);
    }
    EXPECT_EQ(kedmanee.size(), 93u);
    // Every other unit is left as it is, and counts as no key's, in each direction.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const char16_t u = static_cast<char16_t>(c);
        if (!IsUsKeyChar(u)) EXPECT_EQ(UsKeyToThai(u), u) << "U+" << std::hex << c;
        if (!kedmanee.count(u)) {
            EXPECT_EQ(ThaiKeyToUs(u), u) << "U+" << std::hex << c;
            EXPECT_FALSE(IsThaiKeyChar(u)) << "U+" << std::hex << c;
        }
    }
}

TEST(LayoutKeys, EachPattachoteKeyAsXkbDataDefinesIt) {
    // Each key of th(pat) in X's symbols file, without shift and with it.
    const std::string symbols = ReadText("/usr/share/X11/xkb/symbols/th");
    const size_t start = symbols.find("xkb_symbols \"pat\"");
    ASSERT_NE(start, std::string::npos) << "xkb-data's th(pat) is missing: run scripts/setup.sh";
    const std::string pat = symbols.substr(start, symbols.find("xkb_symbols", start + 1) - start);
    const std::map<std::string, char16_t> keysyms = KeysymCharacters();
    ASSERT_GT(keysyms.count("Thai_kokai"), 0u) << "X's keysymdef.h is missing: run scripts/setup.sh";
    const std::map<std::string, std::string> usKeys = UsKeys();
    const std::regex key(R"(key\s*<(\w+)>\s*\{\s*\[\s*(\w+)\s*,\s*(\w+)\s*\])");
    std::map<char16_t, char16_t> layout;  // US character -> Pattachote character
    for (std::sregex_iterator k(pat.begin(), pat.end(), key), end; k != end; ++k) {
        const std::string& us = usKeys.at((*k)[1]);
        for (int shift = 0; shift < 2; ++shift) {
            const std::string sym = (*k)[2 + shift];
            ASSERT_TRUE(keysyms.count(sym)) << sym;
            layout[static_cast<char16_t>(us[shift])] = keysyms.at(sym);
        }
    }
    ASSERT_EQ(layout.size(), 94u) << "th(pat) covers every key from '!' to '~'";
    std::set<char16_t> pattachote;
    for (const auto& [us, thai] : layout) {
        EXPECT_EQ(UsKeyToThai(us, kPattachote), thai) << "key " << static_cast<char>(us);
        EXPECT_EQ(kCp874ToUtf16[g_pattachoteTable[us - kPattachoteFirst]], thai) << "key " << static_cast<char>(us);
        // '_' is on two keys and goes back to the one without shift.
        EXPECT_EQ(ThaiKeyToUs(thai, kPattachote), us == u'&' ? u'`' : us) << "key " << static_cast<char>(us);
        EXPECT_TRUE(IsUsKeyChar(us, kPattachote));
        EXPECT_TRUE(IsThaiKeyChar(thai, kPattachote));
        pattachote.insert(thai);
    }
    EXPECT_EQ(pattachote.size(), 93u);
    // Every other unit is left as it is, and counts as no key's; each
    // character a key gives goes to US and back.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const char16_t u = static_cast<char16_t>(c);
        if (!layout.count(u)) {
            EXPECT_EQ(UsKeyToThai(u, kPattachote), u) << "U+" << std::hex << c;
            EXPECT_FALSE(IsUsKeyChar(u, kPattachote)) << "U+" << std::hex << c;
        }
        if (!pattachote.count(u)) {
            EXPECT_EQ(ThaiKeyToUs(u, kPattachote), u) << "U+" << std::hex << c;
            EXPECT_FALSE(IsThaiKeyChar(u, kPattachote)) << "U+" << std::hex << c;
        } else {
            EXPECT_EQ(UsKeyToThai(ThaiKeyToUs(u, kPattachote), kPattachote), u) << "U+" << std::hex << c;
        }
    }
    // Words and signs typed under US, as a Pattachote typist's fingers go.
    const struct {
        const char16_t* us;
        const char16_t* thai;
    } cases[] = {
        {u"mogmuh", u"สวัสดี"},
        {u"VjTj;se", u"ภาษาไทย"},
        {u"1!@#$%(*)_+`~", u"=+\"/,?(.)-%_฿"},   // the keys that give ASCII, and the baht sign
        {u"2345-7890=", u"๒๓๔๕๑๗๘๙๐๖"},         // Thai digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToThai(c.us, kPattachote), c.thai);
        EXPECT_EQ(ToEnglish(c.thai, kPattachote), c.us);
    }
}

TEST(LayoutKeys, WordsAndWhatTheOtherLayoutLacks) {
    const struct {
        const char16_t* us;
        const char16_t* thai;
    } cases[] = {
        {u"l;ylfu", u"สวัสดี"},
        {u"4kKk w,jx", u"ภาษา ไม่ป"},               // K: a shifted key
        {u"Tii, LydfbN", u"ธรรม ศักดิ์"},
        {u"Zlj;omuj.=hX", u"(ส่วนที่ใช้)"},          // Z and X give Kedmanee's brackets
        {u"!\"2 3M W X Z `}", u"+./ -? \" ) ( _,"},   // the ten keys that give ASCII
        {u"#$%&*()+@Q", u"๒๓๔฿๕๖๗๙๑๐"},            // Thai digits and the baht sign
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToThai(c.us), c.thai);
        EXPECT_EQ(ToEnglish(c.thai), c.us);
    }
    // No key types '~' under US; none gives YAMAKKAN, FONGMAN, ANGKHANKHU or
    // KHOMUT under Kedmanee; space, tab, line ends and other scripts pass.
    const std::u16string untouched = u"~ \t\r\n\u0E4E\u0E4F\u0E5A\u0E5B é Ж 日本 \U0001F600";
    EXPECT_EQ(ToThai(untouched), untouched);
    EXPECT_EQ(ToEnglish(untouched), untouched);
}

// The judging of --auto finds a line's runs again in the line it put back
// at the same places: no key may give a space, a tab or a line end, nor be
// typed as one, under either layout.
TEST(LayoutKeys, NoKeyGivesOrTakesASeparator) {
    const auto separator = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    for (KeyLayout layout : {kKedmanee, kPattachote}) {
        for (uint32_t u = 0; u <= 0xFFFF; ++u) {
            const char16_t c = static_cast<char16_t>(u);
            EXPECT_EQ(separator(UsKeyToThai(c, layout)), separator(c)) << std::hex << u << " layout " << layout;
            EXPECT_EQ(separator(ThaiKeyToUs(c, layout)), separator(c)) << std::hex << u << " layout " << layout;
        }
    }
}

TEST(LayoutKeys, RoundTripsOnTheCataloguesText) {
    const std::vector<std::string> english = ReadCatalogLines("th", true);
    ASSERT_GT(english.size(), 3000u) << "the Thai catalogues are missing: run scripts/setup.sh";
    const std::vector<std::string> thaiLines = ReadCatalogLines("th", false);
    for (KeyLayout layout : {kKedmanee, kPattachote}) {
        SCOPED_TRACE(layout == kKedmanee ? "Kedmanee" : "Pattachote");
        // English: every original line there is, to Thai keys and back (under
        // Pattachote '&' comes back as '`', the other key of its '_').
        size_t checked = 0;
        for (const std::string& line : english) {
            const std::u16string text = Utf16Of(line);
            bool skip = false;
            for (char16_t c : text) skip = skip || IsThai(c) || (layout == kPattachote && c == u'&');
            if (skip) continue;
            const std::u16string typed = ToThai(text, layout);
            EXPECT_EQ(ToEnglish(typed, layout), text) << line;
            ++checked;
        }
        EXPECT_GT(checked, 3000u);
        // Thai: each stretch of Thai characters, to US keys and back.
        checked = 0;
        for (const std::string& line : thaiLines) {
            const std::u16string text = Utf16Of(line);
            for (size_t i = 0; i < text.size();) {
                size_t end = i;
                while (end < text.size() && IsThai(text[end])) ++end;
                if (end == i) {
                    ++i;
                    continue;
                }
                const std::u16string thai = text.substr(i, end - i);
                const std::u16string typed = ToEnglish(thai, layout);
                for (char16_t c : typed) EXPECT_TRUE(c < 0x80 || !IsThaiKeyChar(c, layout)) << line;
                EXPECT_EQ(ToThai(typed, layout), thai) << line;
                ++checked;
                i = end;
            }
        }
        EXPECT_GT(checked, 5000u);
    }
}
