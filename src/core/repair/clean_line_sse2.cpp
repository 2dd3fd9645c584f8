// The quick test that lets clean lines through the repair without further
// work: a line of ASCII, assigned Thai and symbols no code page holds (emoji,
// zero-width space), with none of the letter pairs that UTF-8 read as code
// page 874 leaves, is certainly not garbled. Sixteen
// bytes at a time with SSE2 where the processor has it (see thai_utf8_sse2.h),
// one character at a time for what the blocks leave unsure.
#include "repair.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

#include "thai_utf8_sse2.h"
#endif

namespace {

// Which Thai offsets (c - U+0E00) are assigned characters.
constexpr bool IsThaiOffset(unsigned offset) {
    return offset >= 0x01 && offset <= 0x5B && !(offset >= 0x3B && offset <= 0x3E);
}

// The offset of the Thai character in UTF-8 at p (3 bytes there), or 0.
inline unsigned ThaiOffsetAt(const unsigned char* p) {
    if (p[0] != 0xE0 || (p[1] & 0xFE) != 0xB8 || (p[2] & 0xC0) != 0x80) return 0;
    const unsigned offset = (p[1] & 1) << 6 | (p[2] & 0x3F);
    return IsThaiOffset(offset) ? offset : 0;
}

}  // namespace

namespace {

// After เธ or เน (UTF-8's E0 B8 and E0 B9 read as code page 874) only a Thai
// character that cannot be a byte of UTF-8's continuation may follow: U+0E20
// and above, but not เ itself. `p` is just past a เ.
bool FollowsSaraEFreely(const unsigned char* p, const unsigned char* end) {
    if (end - p < 3) return true;
    const unsigned second = ThaiOffsetAt(p);
    if (second != 0x18 && second != 0x19) return true;
    if (end - p < 6) return false;
    const unsigned third = ThaiOffsetAt(p + 3);
    return third >= 0x20 && third != 0x40;
}

// The length of the UTF-8 at p if it is a character that no code page of the
// repair holds, and so no garbling of ours leaves: an emoji (U+1F000 -
// U+1FFFF), a symbol or dingbat (U+2600 - U+27BF), a zero-width space, joiner
// or non-joiner (U+200B - U+200D), the emoji variation selector (U+FE0F).
// Else 0.
size_t SymbolLengthAt(const unsigned char* p, const unsigned char* end) {
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (end - p >= 4 && p[0] == 0xF0 && p[1] == 0x9F && continuation(p[2]) && continuation(p[3])) return 4;
    if (end - p < 3) return 0;
    if (p[0] == 0xE2 && p[1] >= 0x98 && p[1] <= 0x9E && continuation(p[2])) return 3;
    if (p[0] == 0xE2 && p[1] == 0x80 && p[2] >= 0x8B && p[2] <= 0x8D) return 3;
    if (p[0] == 0xEF && p[1] == 0xB8 && p[2] == 0x8F) return 3;
    return 0;
}

// The check one character at a time, from a character's start.
bool IsCleanFrom(const unsigned char* p, const unsigned char* end) {
    while (p < end) {
        if (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (end - p < 3) return false;
        const unsigned offset = ThaiOffsetAt(p);
        if (offset == 0) {
            const size_t symbol = SymbolLengthAt(p, end);
            if (symbol == 0) return false;
            p += symbol;
            continue;
        }
        p += 3;
        if (offset == 0x40 && !FollowsSaraEFreely(p, end)) return false;
    }
    return true;
}

}  // namespace

#if defined(__SSE2__)

namespace {

enum BlockVerdict { kBlockClean, kBlockUnsure, kBlockGarbled };

// Sixteen bytes `v` at `p` (`before`: each one's previous byte) as bit masks:
// every byte is ASCII, E0, or a continuation byte exactly one or two places
// after an E0; the byte after an E0 is B8 or B9; the third byte names an
// assigned Thai character. A character may run over into the next sixteen
// bytes: *leads carries this block's E0s (bits 14 and 15 count). Unsure: the
// bytes break one of these rules, and the plain check decides.
// Inlined into the loop: a call per sixteen bytes costs as much as the test.
inline __attribute__((always_inline)) BlockVerdict CheckBlock(__m128i v, __m128i before, const unsigned char* p,
                                                             const unsigned char* end, unsigned* leads) {
    const __m128i b9 = _mm_set1_epi8(static_cast<char>(0xB9));
    const __m128i x80 = _mm_set1_epi8(static_cast<char>(0x80));
    const unsigned ascii = ~static_cast<unsigned>(_mm_movemask_epi8(v)) & 0xFFFF;
    const unsigned lead =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0)))));
    const unsigned cont = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0)))));
    const unsigned places = lead << 2 | *leads >> 14;
    const unsigned second = (places >> 1) & 0xFFFF;
    const unsigned third = places & 0xFFFF;
    if ((ascii | lead | cont) != 0xFFFF || cont != (second | third)) return kBlockUnsure;
    if (second & ~ThaiSecondBytes(v)) return kBlockUnsure;
    if (UnassignedThaiThirdBytes(v, before) & third) return kBlockUnsure;
    const __m128i afterB9 = _mm_cmpeq_epi8(before, b9);
    // เ (E0 B9 80): what follows it is looked at one by one.
    unsigned saraE =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(afterB9, _mm_cmpeq_epi8(v, x80)))) & third;
    while (saraE) {
        const int at = __builtin_ctz(saraE);
        if (!FollowsSaraEFreely(p + at + 1, end)) return kBlockGarbled;
        saraE &= saraE - 1;
    }
    *leads = lead;
    return kBlockClean;
}

}  // namespace

#endif

bool IsLineCertainlyClean(std::string_view line) {
    const auto* start = reinterpret_cast<const unsigned char*>(line.data());
    const unsigned char* end = start + line.size();
    const unsigned char* p = start;
#if defined(__SSE2__)
    unsigned leads = 0;
    BlockVerdict verdict = kBlockClean;
    while (end - p >= 16 && verdict == kBlockClean) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(v) == 0 && (leads & 0xC000) == 0) {  // all ASCII
            leads = 0;
            p += 16;
            continue;
        }
        const __m128i before = p == start ? _mm_slli_si128(v, 1)
                                          : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
        verdict = CheckBlock(v, before, p, end, &leads);
        if (verdict == kBlockClean) p += 16;
    }
    if (verdict == kBlockGarbled) return false;
    if (verdict == kBlockClean && p < end) {
        // The last bytes, padded with NULs (ASCII) to a block of their own; a
        // character they cut off makes the block unsure.
        alignas(16) unsigned char padded[32] = {};
        padded[15] = p == start ? 0 : p[-1];
        std::memcpy(padded + 16, p, static_cast<size_t>(end - p));
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(padded + 16));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + 15));
        unsigned tailLeads = leads;
        verdict = CheckBlock(v, before, p, end, &tailLeads);
        if (verdict != kBlockUnsure) return verdict == kBlockClean;
    }
    // Back to the start of the character the last whole block cut, if any.
    if (p != start) {
        if (leads & 0x8000) p -= 1;
        else if (leads & 0x4000) p -= 2;
    }
#endif
    return IsCleanFrom(p, end);
}

