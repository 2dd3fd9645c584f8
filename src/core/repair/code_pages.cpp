// The code pages' tables: the bytes of code_page_tables.h and code page 874,
// with the reverse lookup filled once, on first use, and kept for the life of
// the program.
#include "code_pages.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "code_page_tables.h"
#include "cp874_table.h"
#include "thai_chars.h"

namespace {

struct PageSource {
    const char* name;             // iconv's name, or "CP874"
    const char32_t* high;         // bytes 0x80 - 0xFF; nullptr for code page 874
};

constexpr PageSource kPageSources[kPageCount] = {
    {"CP874", nullptr},
    {"CP1252", kWindows1252High},
    {"ISO-8859-1", kLatin1High},
    {"CP1250", kWindows1250High},
    {"ISO-8859-2", kIso8859_2High},
    {"CP1251", kWindows1251High},
    {"CP1257", kWindows1257High},
    {"CP1253", kWindows1253High},
    {"CP1254", kWindows1254High},
};

void FillReverse(CodePageTable* table) {
    std::memset(table->fromUnicode, 0xFF, sizeof table->fromUnicode);  // kNoPageByte
    for (int b = 255; b >= 0; --b) {
        const char32_t c = table->toUnicode[b];
        if (c < 0x10000) table->fromUnicode[c] = static_cast<int16_t>(b);
    }
}

std::unique_ptr<CodePageTable> BuildTable(GarbleCodePage page) {
    auto table = std::make_unique<CodePageTable>();
    const PageSource& source = kPageSources[page];
    table->name = source.name;
    for (int b = 0; b < 0x80; ++b) {
        table->toUnicode[b] = static_cast<char32_t>(b);
        table->undefined[b] = false;
    }
    if (source.high == nullptr) {
        // Our own table, except the elevated tone marks 0x88 - 0x8C: Windows
        // leaves them undefined, and so shows them as C1 controls. The
        // undefined bytes are those that read as C1 controls; 0xA0, which
        // also reads as its own value, is the no-break space.
        for (int b = 0x80; b < 256; ++b) table->toUnicode[b] = kCp874ToUtf16[b];
        for (int b = 0x88; b <= 0x8C; ++b) table->toUnicode[b] = static_cast<char32_t>(b);
        for (int b = 0x80; b < 256; ++b) {
            table->undefined[b] = b < 0xA0 && table->toUnicode[b] == static_cast<char32_t>(b);
        }
    } else {
        for (int b = 0x80; b < 256; ++b) {
            const char32_t c = source.high[b - 0x80];
            table->undefined[b] = c == kUndefinedByte;
            table->toUnicode[b] = c == kUndefinedByte ? static_cast<char32_t>(b) : c;
        }
    }
    FillReverse(table.get());
    return table;
}

}  // namespace

const CodePageTable& CodePageTableOf(GarbleCodePage page) {
    static std::unique_ptr<CodePageTable> tables[kPageCount];
    static std::once_flag once[kPageCount];
    std::call_once(once[page], [page] { tables[page] = BuildTable(page); });
    return *tables[page];
}

bool ReadsAsThaiThroughAPage(char32_t c) {
    // A bit per character below kBelow (every character of the pages is), and
    // any others in a list; worked out once from the tables.
    constexpr char32_t kBelow = 0x2200;
    struct Thaiish {
        uint8_t bits[kBelow / 8] = {};
        std::vector<char32_t> above;
    };
    static const Thaiish thaiish = [] {
        Thaiish t;
        const CodePageTable& cp874 = CodePageTableOf(kPageWindows874);
        for (int p = 0; p < kPageCount; ++p) {
            if (p == kPageWindows874) continue;
            const CodePageTable& table = CodePageTableOf(static_cast<GarbleCodePage>(p));
            for (int b = 0x80; b < 256; ++b) {
                const char32_t thai = cp874.toUnicode[b];
                if (cp874.undefined[b] || !IsThai(thai)) continue;
                const char32_t shown = table.toUnicode[b];
                if (ByteOf(table, shown) != b) continue;  // the page gives that character another byte
                if (shown < kBelow) {
                    t.bits[shown / 8] |= static_cast<uint8_t>(1u << (shown % 8));
                } else {
                    t.above.push_back(shown);
                }
            }
        }
        return t;
    }();
    if (c < kBelow) return thaiish.bits[c / 8] >> (c % 8) & 1;
    for (char32_t a : thaiish.above) {
        if (a == c) return true;
    }
    return false;
}
