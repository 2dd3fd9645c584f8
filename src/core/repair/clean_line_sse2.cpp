// The quick test that lets clean lines through the repair without further
// work: a line of ASCII, assigned Thai and characters that no other code page
// gives a byte of a Thai letter (emoji, “ … –, zero-width space), with none of
// the letter pairs that UTF-8 read as code page 874 leaves, is certainly not
// garbled. Sixteen bytes at a time with SSE2 where the processor has it (see
// thai_utf8_sse2.h), one character at a time for the blocks it leaves unsure.
#include "repair.h"

#include <cstdint>
#include <cstring>

#include "code_pages.h"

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

// The length of the UTF-8 at p if it is a character that may stand in a
// clean line beside Thai: well-formed, not U+FFFD, and one that no page of
// the repair reads as Thai garbled (an emoji, a symbol, a zero-width space,
// “ … – €). Else 0.
size_t SignLengthAt(const unsigned char* p, const unsigned char* end) {
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    const unsigned char b = p[0];
    char32_t c = 0;
    size_t n = 0;
    if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && continuation(p[1])) {
        c = static_cast<char32_t>((b & 0x1F) << 6 | (p[1] & 0x3F));
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF && end - p >= 3 && continuation(p[1]) && continuation(p[2]) &&
               !(b == 0xE0 && p[1] < 0xA0) && !(b == 0xED && p[1] >= 0xA0)) {
        c = static_cast<char32_t>((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        n = 3;
    } else if (b >= 0xF0 && b <= 0xF4 && end - p >= 4 && continuation(p[1]) && continuation(p[2]) &&
               continuation(p[3]) && !(b == 0xF0 && p[1] < 0x90) && !(b == 0xF4 && p[1] >= 0x90)) {
        return 4;  // beyond every code page
    } else {
        return 0;
    }
    return c != 0xFFFD && !ReadsAsThaiThroughAPage(c) ? n : 0;
}

// The check one character at a time, from a character's start, up to the
// first character's start at or past `until`: that start, or nullptr where
// the line is not certainly clean.
const unsigned char* CleanUntil(const unsigned char* p, const unsigned char* end, const unsigned char* until) {
    while (p < until) {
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
        const unsigned offset = end - p >= 3 ? ThaiOffsetAt(p) : 0;
        if (offset == 0) {
            const size_t sign = SignLengthAt(p, end);
            if (sign == 0) return nullptr;
            p += sign;
            continue;
        }
        p += 3;
        if (offset == 0x40 && !FollowsSaraEFreely(p, end)) return nullptr;
    }
    return p;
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
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(v) == 0 && (leads & 0xC000) == 0) {  // all ASCII
            leads = 0;
            p += 16;
            continue;
        }
        const __m128i before = p == start ? _mm_slli_si128(v, 1)
                                          : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
        const BlockVerdict verdict = CheckBlock(v, before, p, end, &leads);
        if (verdict == kBlockGarbled) return false;
        if (verdict == kBlockClean) {
            p += 16;
            continue;
        }
        // An unsure block goes one character at a time, from the start of
        // the character the block before cut, to the first character's start
        // past it; then the blocks go on from there.
        if (leads & 0x8000) p -= 1;
        else if (leads & 0x4000) p -= 2;
        p = CleanUntil(p, end, p + 16);
        if (p == nullptr) return false;
        leads = 0;
    }
    if (p < end) {
        // The last bytes, padded with NULs (ASCII) to a block of their own; a
        // character they cut off makes the block unsure.
        alignas(16) unsigned char padded[32] = {};
        padded[15] = p == start ? 0 : p[-1];
        std::memcpy(padded + 16, p, static_cast<size_t>(end - p));
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(padded + 16));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + 15));
        unsigned tailLeads = leads;
        const BlockVerdict verdict = CheckBlock(v, before, p, end, &tailLeads);
        if (verdict != kBlockUnsure) return verdict == kBlockClean;
    }
    // Back to the start of the character the last whole block cut, if any
    // (at the very end, it is cut short).
    if (leads & 0x8000) p -= 1;
    else if (leads & 0x4000) p -= 2;
#endif
    return CleanUntil(p, end, end) != nullptr;
}
