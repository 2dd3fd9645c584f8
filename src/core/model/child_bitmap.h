// Where a symbol stands among a state's children when the model's data keeps
// them as a bitmap of the alphabet (char_model.cpp): its bit tells whether it
// is a child, and the set bits below it count the children before it. Plain
// code: the bit count is the shift-and-add kind unless the compiler may use
// the processor's own instruction (the baseline x86 has none, and the
// library call it would make instead costs more than the count).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// How many bits of `x` are set.
inline uint32_t CountBits(uint64_t x) {
#if defined(__POPCNT__)
    return static_cast<uint32_t>(std::popcount(x));
#else
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<uint32_t>((x * 0x0101010101010101u) >> 56);
#endif
}

// The same count by the processor's own instruction, for code built to use
// it (a function with the "popcnt" target that this is inlined into);
// elsewhere the compiler calls its library's count instead.
#if defined(__GNUC__)
[[gnu::always_inline]] inline uint32_t CountBitsByInstruction(uint64_t x) {
    return static_cast<uint32_t>(__builtin_popcountll(x));
}
#endif

// The index of `symbol` among the children whose bits are set in `bitmap`
// (64-bit little-endian words, bit s % 64 of word s / 64 for symbol s, no
// alignment needed), or `n` when its bit is clear, its bits counted by
// kCount. `symbol` must lie within the bitmap.
template <uint32_t (*kCount)(uint64_t)>
[[gnu::always_inline]] inline uint32_t BitmapChildCountedBy(const unsigned char* bitmap, uint32_t n,
                                                           uint32_t symbol) {
    uint64_t word;
    std::memcpy(&word, bitmap + symbol / 64 * 8, sizeof word);
    const uint64_t bit = uint64_t{1} << (symbol % 64);
    if (!(word & bit)) return n;
    uint32_t rank = kCount(word & (bit - 1));
    for (uint32_t w = 0; w < symbol / 64; ++w) {
        std::memcpy(&word, bitmap + w * 8, sizeof word);
        rank += kCount(word);
    }
    return rank;
}

// BitmapChildCountedBy with the plain count.
inline uint32_t BitmapChild(const unsigned char* bitmap, uint32_t n, uint32_t symbol) {
    return BitmapChildCountedBy<CountBits>(bitmap, n, symbol);
}

// For many lookups in one bitmap of `words` words: before[w] gets how many
// children the words before word w hold, counted once for all of them.
inline void CountChildrenBefore(const unsigned char* bitmap, uint32_t words, uint32_t* before) {
    uint32_t counted = 0;
    for (uint32_t w = 0; w < words; ++w) {
        uint64_t word;
        std::memcpy(&word, bitmap + w * 8, sizeof word);
        before[w] = counted;
        counted += CountBits(word);
    }
}

// BitmapChild with the counts CountChildrenBefore made: one word read.
inline uint32_t BitmapChildCounted(const unsigned char* bitmap, const uint32_t* before, uint32_t n, uint32_t symbol) {
    uint64_t word;
    std::memcpy(&word, bitmap + symbol / 64 * 8, sizeof word);
    const uint64_t bit = uint64_t{1} << (symbol % 64);
    if (!(word & bit)) return n;
    return before[symbol / 64] + CountBits(word & (bit - 1));
}
