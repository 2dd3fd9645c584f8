// The search for a symbol among a state's children (char_model.cpp): the
// range narrowed down to eight symbols or fewer by fixed steps, then those
// eight compared at once with SSE2 where the processor has it, one by one
// where not.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The index of `symbol` among the `n` ascending `symbols`, or n. Eight
// symbols are read from where the halving stops, so at least 16 bytes of
// readable data must follow symbols[n - 1] (the model's data always has them).
inline uint32_t FindSymbol(const uint16_t* symbols, uint32_t n, uint32_t symbol) {
    // Without a branch to mispredict: a state's children are looked up in no
    // order a predictor could learn. More than 128 (rare) are halved first.
    uint32_t base = 0, length = n;
    while (length > 128) {
        const uint32_t half = length / 2;
        base += (symbols[base + half] <= symbol) * half;
        length -= half;
    }
    // Up to 128 left: steps of 64, 32, 16 and 8 forward (none past the
    // last), each taken when it lands on a symbol not past the one sought,
    // leave it among the eight from `base`. Always the same steps, so no
    // branch depends on how many children the state has.
    if (length > 8) {
        const uint32_t last = base + length - 1;
        for (uint32_t step = 64; step >= 8; step /= 2) {
            const uint32_t probe = std::min(base + step, last);
            base = symbols[probe] <= symbol ? probe : base;
        }
        length = std::min(last - base + 1, 8u);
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
