// tolvane-cli's conversions over streams, called in the process on temporary
// files: each command on small texts, the round trips, bad input, and texts cut
// into blocks of every small size.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cli_run.h"
#include "cli_test_util.h"
#include "convert_cmd.h"

namespace {

Streamed Convert(ConvertCommand command, const std::string& input, size_t blockSize = kDefaultBlockSize,
                 bool elevate = false, bool strict = false) {
    ConvertOptions options;
    options.command = command;
    options.blockSize = blockSize;
    options.elevate = elevate;
    options.strict = strict;
    return StreamThrough(options, input, [](const ConvertOptions& o, Input& in, std::FILE* out, std::string* e) {
        return ConvertStream(o, in, out, e);
    });
}

std::string Output(ConvertCommand command, const std::string& input, size_t blockSize = kDefaultBlockSize,
                   bool elevate = false) {
    Streamed c = Convert(command, input, blockSize, elevate);
    EXPECT_TRUE(c.ok) << c.error;
    return c.output;
}

const char kBom[] = "\xEF\xBB\xBF";

const ConvertCommand kUtf8Commands[] = {kCmdToTis620, kCmdEntities, kCmdPercent, kCmdDecode};

struct Case {
    ConvertCommand command;
    bool elevate;
    std::string input;
    std::string expected;
};

TEST(CliStream, EachCommandOnSmallTexts) {
    const Case cases[] = {
        // Bytes to UTF-8, the Windows additions and an elevated tone mark too;
        // the bytes EF BB BF are Thai text here, not a byte order mark.
        {kCmdToUnicode, false, "A\xA1\xE8\xD2 \x80\x85\x88\r\n", "Aก่า €…่\r\n"},
        {kCmdToUnicode, false, "\xEF\xBB\xBF\xA1", "๏ปฟก"},
        {kCmdToUnicode, false, std::string("a\0b", 3), std::string("a\0b", 3)},
        // A tone mark after an upper vowel keeps its place; after a consonant it
        // is raised; at the start of the text it stays.
        {kCmdToTis620, false, "กิ่ง ก่อน", "\xA1\xD4\xE8\xA7 \xA1\xE8\xCD\xB9"},
        {kCmdToTis620, true, "กิ่ง ก่อน", "\xA1\xD4\xE8\xA7 \xA1\x88\xCD\xB9"},
        {kCmdToTis620, true, "่ก", "\xE8\xA1"},
        {kCmdToTis620, false, "é😀x€", "??x\x80"},
        {kCmdToTis620, false, std::string(kBom) + "A", "A"},
        {kCmdEntities, false, "Aก😀\r\n", "&#65;&#3585;&#128512;&#13;&#10;"},
        {kCmdEntities, false, std::string(kBom) + "A", "&#65;"},
        {kCmdEntities, false, "", ""},
        {kCmdPercent, false, "กA\r\n", "%a1%41%0d%0a"},
        {kCmdPercent, false, "ก่", "%a1%e8"},
        {kCmdPercent, false, "é😀€", "%3f%3f%80"},
        // Percent escapes are code page 874 bytes; references are characters.
        {kCmdDecode, false, "%a1%E8%d2", "ก่า"},
        {kCmdDecode, false, "%C3%A9", "é"},
        {kCmdDecode, false, "%88", "่"},
        {kCmdDecode, false, "&#3585;&#65;&#065;&#0065;&#10;&#9999;", "กAAA\n✏"},
        {kCmdDecode, false, "¡&#161;%a1", "¡¡ก"},
        {kCmdDecode, false, "😀%a1😀", "😀ก😀"},
        // What the decoder does not read stays as it is.
        {kCmdDecode, false, "%00 &#00; &#0; &#9; &#12345; &#x41; &amp; &#65 ;",
         "%00 &#00; &#0; \t 〹 A &amp; &#65 ;"},
        {kCmdDecode, false, "&#55357;&#56832;", "&#55357;&#56832;"},
        {kCmdDecode, false, "%%41 %2541 %4142 &&#65; %4G %", "%A %41 A42 &A %4G %"},
        {kCmdDecode, false, std::string(kBom) + "%41", "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Output(c.command, c.input, kDefaultBlockSize, c.elevate), c.expected)
            << "command " << c.command << " on '" << c.input << "'";
    }
}

// decode reads back what entities and percent write, UTF-8 in URLs included,
// and leaves what is no character as it is.
TEST(CliStream, DecodeReadsWideReferencesAndUtf8Escapes) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"&#128512;&#x1F600;&#X1f600;", "😀😀😀"},
        {"&#x41;&#65;&#9;&#1114111;", "AA\t\xF4\x8F\xBF\xBF"},
        {"&#0000000065; &#x00000000041;", "A A"},                  // 10 and 11 digits
        {"&#0000000000065; &#1114112; &#xD83D; &#x; &#;", "&#0000000000065; &#1114112; &#xD83D; &#x; &#;"},
        {"/wiki/%E0%B8%A0%E0%B8%B2 %A1", "/wiki/ภา ก"},              // UTF-8 beside code page 874
        {"%41%e0%b8%81%20", "Aก "},                                 // one run, valid UTF-8
        {"%E0%B8 %C3%A9%A1", "เธ รฉก"},                             // not valid UTF-8: bytes
        {"%F0%9F%98%80", "😀"},
    };
    for (const auto& c : cases) {
        for (size_t block : {kDefaultBlockSize, size_t{1}, size_t{5}}) {
            EXPECT_EQ(Output(kCmdDecode, c.input, block), c.expected) << c.input << " block " << block;
        }
    }
}

TEST(CliStream, EntitiesKeepAsciiLeavesMarkup) {
    ConvertOptions options;
    options.command = kCmdEntities;
    options.keepAscii = true;
    const Streamed r = StreamThrough(options, "<p>ภา</p> 😀\n", [](const ConvertOptions& o, Input& in, std::FILE* out,
                                                                    std::string* e) { return ConvertStream(o, in, out, e); });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.output, "<p>&#3616;&#3634;</p> &#128512;\n");
}

// Text in UTF-16 with a byte order mark, either order, read by every command
// that reads Unicode text, at every small block size: ก A 😀 CR LF.
TEST(CliStream, Utf16WithAByteOrderMarkIsRead) {
    const std::string le("\xFF\xFE\x01\x0E\x41\x00\x3D\xD8\x00\xDE\x0D\x00\x0A\x00", 14);
    const std::string be("\xFE\xFF\x0E\x01\x00\x41\xD8\x3D\xDE\x00\x00\x0D\x00\x0A", 14);
    const struct {
        ConvertCommand command;
        const char* expected;
    } cases[] = {
        {kCmdToUnicode, "กA😀\r\n"},
        {kCmdToTis620, "\xA1\x41?\r\n"},
        {kCmdEntities, "&#3585;&#65;&#128512;&#13;&#10;"},
        {kCmdPercent, "%a1%41%3f%0d%0a"},
        {kCmdDecode, "กA😀\r\n"},
    };
    for (const auto& c : cases) {
        for (const std::string& input : {le, be}) {
            for (size_t block = 1; block <= 40; ++block) {
                EXPECT_EQ(Output(c.command, input, block), c.expected) << "command " << c.command << " block " << block;
            }
        }
    }
    // A lone surrogate, or an odd byte at the end, is no UTF-16.
    for (const std::string& bad : {std::string("\xFF\xFE" "a\x00\x00\xDC", 6), std::string("\xFF\xFE" "a\x00" "b", 5)}) {
        const Streamed r = Convert(kCmdEntities, bad);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.rfind("invalid UTF-16 at byte ", 0), 0u) << r.error;
    }
}

// Thai and ASCII: every Thai character, every ASCII byte, and words of them.
std::string ThaiAndAsciiText() {
    std::string text;
    for (char32_t cp = 0x0E01; cp <= 0x0E5B; ++cp) {
        if (cp <= 0x0E3A || cp >= 0x0E3F) text += Utf8Of(cp);
    }
    for (int b = 0; b < 0x80; ++b) text += static_cast<char>(b);
    const std::vector<std::string> words = {"กิ่ง", "ก่อน", "น้ำ", "ที่", "ปี๊บ", "ผู้", "ก์", "ต๋า",
                                            " ", "\r\n", "abc", "่"};
    std::mt19937 random(874);
    for (int i = 0; i < 2000; ++i) text += words[random() % words.size()];
    return text;
}

TEST(CliStream, ThaiAndAsciiComeBackThroughCodePage874) {
    const std::string text = ThaiAndAsciiText();
    for (bool elevate : {false, true}) {
        std::string bytes = Output(kCmdToTis620, text, kDefaultBlockSize, elevate);
        EXPECT_EQ(Output(kCmdToUnicode, bytes), text) << "elevate " << elevate;
    }
    // Elevation did raise marks, so the second round trip was not the first.
    EXPECT_NE(Output(kCmdToTis620, text, kDefaultBlockSize, true), Output(kCmdToTis620, text));
}

TEST(CliStream, ReferencesComeBackForEveryCharacterFrom10To9999AndBeyondUffff) {
    std::string text;
    for (char32_t cp = 0x0A; cp <= 0x270F; ++cp) text += Utf8Of(cp);
    for (char32_t cp : {0xFFFDu, 0x10000u, 0x1F600u, 0x10FFFFu}) text += Utf8Of(cp);
    for (size_t block : {kDefaultBlockSize, size_t{1000}, size_t{7}}) {
        std::string entities = Output(kCmdEntities, text, block);
        EXPECT_EQ(Output(kCmdDecode, entities, block), text) << "block " << block;
    }
}

struct BadUtf8 {
    std::string input;
    size_t offset;
};

TEST(CliStream, InvalidUtf8NamesTheByteWhereItStarts) {
    const BadUtf8 cases[] = {
        {"ab\xC3(", 2},                         // a lead without its continuation
        {"\x80", 0},                            // a stray continuation
        {"a\xE0\x80\x80", 1},                   // overlong
        {"ok\xC0\xAF", 2},                      // overlong, two bytes
        {"\xED\xA0\x80", 0},                    // a surrogate
        {"\xF4\x90\x80\x80", 0},                // above U+10FFFF
        {"\xFF", 0},
        {"abc\xE0\xB8", 3},                     // cut off at the end
        {"กข\xE0\xB8", 6},
        {std::string(kBom) + "\x80", 3},        // counted with the byte order mark
        {std::string(100, 'a') + "\xE0\xB8" + "a", 100},
    };
    for (ConvertCommand command : kUtf8Commands) {
        for (const BadUtf8& c : cases) {
            for (size_t block : {kDefaultBlockSize, size_t{1}, size_t{2}, size_t{3}, size_t{5}}) {
                Streamed r = Convert(command, c.input, block);
                EXPECT_FALSE(r.ok);
                EXPECT_EQ(r.error, "invalid UTF-8 at byte " + std::to_string(c.offset))
                    << "command " << command << " block " << block;
            }
        }
    }
}

TEST(CliStream, StrictNamesTheCharacterAndItsByte) {
    const struct {
        std::string input;
        std::string error;
    } cases[] = {
        {"abcé", "U+00E9 at byte 3 has no code page 874 byte"},
        {"ก😀", "U+1F600 at byte 3 has no code page 874 byte"},
        {std::string(kBom) + "ก¡", "U+00A1 at byte 6 has no code page 874 byte"},
        {"กกกกกกกกกก ☃", "U+2603 at byte 31 has no code page 874 byte"},
    };
    for (ConvertCommand command : {kCmdToTis620, kCmdPercent}) {
        for (const auto& c : cases) {
            for (size_t block : {kDefaultBlockSize, size_t{1}, size_t{4}, size_t{5}}) {
                Streamed r = Convert(command, c.input, block, false, true);
                EXPECT_FALSE(r.ok);
                EXPECT_EQ(r.error, c.error) << "command " << command << " block " << block;
            }
        }
        // Text that code page 874 holds passes.
        EXPECT_TRUE(Convert(command, "กิ่ง €…", kDefaultBlockSize, false, true).ok);
    }
}

// A text in which block boundaries of every small size fall inside escapes,
// inside UTF-8 sequences and between an upper vowel and its tone mark.
std::string AwkwardText() {
    std::string text;
    for (int i = 0; i < 3; ++i) {
        text += "%a1%e8%d2 &#3585;&#65; กิ่ง ก่อน น้ำ %%41 &#12345; &#9999; 😀é &#x1F600; &#128512; ";
        text += "/wiki/%E0%B8%A0%E0%B8%B2%F0%9F%98%80 %A1%E0%B8 ";
        text += "&#00;%00 &amp; %4 &#\r\n่";
    }
    return text;
}

TEST(CliStream, EveryBlockSizeGivesTheSameResult) {
    const std::string text = AwkwardText();
    std::string bytes = Output(kCmdToTis620, text);
    for (ConvertCommand command : kUtf8Commands) {
        for (bool elevate : {false, true}) {
            if (elevate && command != kCmdToTis620) continue;
            const std::string whole = Output(command, text, kDefaultBlockSize, elevate);
            for (size_t block = 1; block <= 40; ++block) {
                EXPECT_EQ(Output(command, text, block, elevate), whole)
                    << "command " << command << " elevate " << elevate << " block " << block;
            }
        }
    }
    const std::string whole = Output(kCmdToUnicode, bytes);
    for (size_t block = 1; block <= 8; ++block) EXPECT_EQ(Output(kCmdToUnicode, bytes, block), whole);
    // The BOM too may be cut.
    for (size_t block = 1; block <= 4; ++block) {
        EXPECT_EQ(Output(kCmdDecode, std::string(kBom) + text, block), Output(kCmdDecode, text));
    }
}

}  // namespace
