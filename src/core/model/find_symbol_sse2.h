// The search for a symbol among a state's children (char_model.cpp). With
// SSE2, the range is halved down to 64 symbols or fewer, then those are
// compared eight at a time: those loads do not wait on one another as the
// halving's do, and the loop ends at the first eight that holds the symbol.
// Without SSE2, the halving goes down to eight and compares them one by one.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The index of `symbol` among the `n` ascending `symbols`, or n. The last
// eight read may reach past the list, so at least 16 bytes of readable data
// must follow symbols[n - 1] (the model's data always has them).
inline uint32_t FindSymbol(const uint16_t* symbols, uint32_t n, uint32_t symbol) {
    // The halving without a branch to mispredict: a state's children are
    // looked up in no order a predictor could learn.
    uint32_t base = 0, length = n;
#if defined(__SSE2__)
    while (length > 64) {
        const uint32_t half = length / 2;
        base += (symbols[base + half] <= symbol) * half;
        length -= half;
    }
    const __m128i key = _mm_set1_epi16(static_cast<short>(symbol));
    uint32_t at = 0;
    for (; at + 8 < length; at += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(symbols + base + at));
        const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, key)));
        if (mask) return base + at + static_cast<uint32_t>(std::countr_zero(mask)) / 2;
    }
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(symbols + base + at));
    const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, key))) & ((1u << (2 * (length - at))) - 1);
    return mask ? base + at + static_cast<uint32_t>(std::countr_zero(mask)) / 2 : n;
#else
    while (length > 8) {
        const uint32_t half = length / 2;
        base += (symbols[base + half] <= symbol) * half;
        length -= half;
    }
    for (uint32_t i = base; i < base + length && symbols[i] <= symbol; ++i) {
        if (symbols[i] == symbol) return i;
    }
    return n;
#endif
}
