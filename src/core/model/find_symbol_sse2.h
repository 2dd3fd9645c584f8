// The search for a symbol among a state's children (char_model.cpp): the
// range halved down to eight symbols or fewer, then those eight compared at
// once with SSE2 where the processor has it, one by one where not.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The index of `symbol` among the `n` ascending `symbols`, or n. Eight
// symbols are read from where the halving stops, so at least 16 bytes of
// readable data must follow symbols[n - 1] (the model's data always has them).
inline uint32_t FindSymbol(const uint16_t* symbols, uint32_t n, uint32_t symbol) {
    // The halving without a branch to mispredict: a state's children are
    // looked up in no order a predictor could learn.
    uint32_t base = 0, length = n;
    while (length > 8) {
        const uint32_t half = length / 2;
        base += (symbols[base + half] <= symbol) * half;
        length -= half;
    }
#if defined(__SSE2__)
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(symbols + base));
    const __m128i same = _mm_cmpeq_epi16(eight, _mm_set1_epi16(static_cast<short>(symbol)));
    const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(same)) & ((1u << (2 * length)) - 1);
    return mask ? base + static_cast<uint32_t>(std::countr_zero(mask)) / 2 : n;
#else
    for (uint32_t i = base; i < base + length && symbols[i] <= symbol; ++i) {
        if (symbols[i] == symbol) return i;
    }
    return n;
#endif
}
