// The compiled-in code page tables against glibc iconv on this machine: every
// byte of every page, and the reverse lookup the repair garbles and ungarbles
// through.
#include <iconv.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "code_pages.h"

namespace {

// The code point of one byte through iconv, or nothing where iconv refuses it.
std::optional<char32_t> IconvRead(iconv_t cd, unsigned char byte) {
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) {
        return std::nullopt;
    }
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24);
}

// Every page but code page 874 is iconv's, byte for byte: a byte iconv
// refuses is undefined and reads as itself.
TEST(CodePages, EveryByteAsIconvReadsIt) {
    for (int p = 0; p < kPageCount; ++p) {
        if (p == kPageWindows874) continue;
        const CodePageTable& table = CodePageTableOf(static_cast<GarbleCodePage>(p));
        iconv_t cd = iconv_open("UTF-32LE", table.name);
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv cannot open " << table.name;
        for (int b = 0; b < 256; ++b) {
            const std::optional<char32_t> expected = IconvRead(cd, static_cast<unsigned char>(b));
            SCOPED_TRACE(testing::Message() << table.name << " byte 0x" << std::hex << b);
            EXPECT_EQ(table.undefined[b], !expected.has_value());
            EXPECT_EQ(static_cast<uint32_t>(table.toUnicode[b]),
                      static_cast<uint32_t>(expected.value_or(static_cast<char32_t>(b))));
        }
        iconv_close(cd);
    }
}

// Code page 874 as Windows shows it: iconv's CP874 where iconv reads the byte,
// except the elevated tone marks 0x88 - 0x8C, which Windows leaves undefined;
// where iconv refuses a byte, it is undefined or one of the platform's
// private-use characters.
TEST(CodePages, CodePage874AsWindowsShowsIt) {
    const CodePageTable& table = CodePageTableOf(kPageWindows874);
    iconv_t cd = iconv_open("UTF-32LE", "CP874");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
        const std::optional<char32_t> expected = IconvRead(cd, static_cast<unsigned char>(b));
        const uint32_t c = table.toUnicode[b];
        if (b >= 0x88 && b <= 0x8C) {
            EXPECT_TRUE(table.undefined[b]);
            EXPECT_EQ(c, static_cast<uint32_t>(b));
        } else if (expected) {
            EXPECT_FALSE(table.undefined[b]);
            EXPECT_EQ(c, static_cast<uint32_t>(*expected));
        } else {
            EXPECT_TRUE(table.undefined[b] ? c == static_cast<uint32_t>(b) : c >= 0xE000 && c <= 0xF8FF);
        }
    }
    iconv_close(cd);
}

// ByteOf finds, for every character of the Basic Multilingual Plane, the
// lowest byte that reads as it, or kNoPageByte when none does.
TEST(CodePages, ReverseLookupFindsTheLowestByte) {
    for (int p = 0; p < kPageCount; ++p) {
        const CodePageTable& table = CodePageTableOf(static_cast<GarbleCodePage>(p));
        std::vector<int> lowest(0x10000, kNoPageByte);
        for (int b = 255; b >= 0; --b) {
            if (table.toUnicode[b] < 0x10000) lowest[table.toUnicode[b]] = b;
        }
        int mismatches = 0;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (ByteOf(table, c) != lowest[c] && ++mismatches <= 5) {
                ADD_FAILURE() << table.name << ": ByteOf(U+" << std::hex << static_cast<uint32_t>(c) << ") is "
                              << ByteOf(table, c) << ", expected " << lowest[c];
            }
        }
        EXPECT_EQ(ByteOf(table, U'\U0001F600'), kNoPageByte) << table.name;
    }
}

}  // namespace
