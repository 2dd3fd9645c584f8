// The Thai characters: the one test of whether a character is Thai that the
// engines share. The Thai block of Unicode is U+0E00..U+0E7F; its assigned
// characters, and the ones code page 874 carries, are U+0E01..U+0E3A and
// U+0E3F..U+0E5B.
#pragma once

// Whether `c` is one of the Thai block's characters: the consonants
// U+0E01..U+0E2E, the vowels, tone marks and signs, the baht sign U+0E3F, the
// Thai digits U+0E50..U+0E59 and the marks ๚ ๛. The four unassigned code
// points U+0E3B..U+0E3E lie within the range and count too: no text holds them,
// and a test for a range is what every caller wants.
constexpr bool IsThai(char32_t c) {
    return c >= 0x0E01 && c <= 0x0E5B;
}

// Whether `c` is a Thai consonant, ก..ฮ.
constexpr bool IsThaiConsonant(char32_t c) {
    return c >= 0x0E01 && c <= 0x0E2E;
}

// Whether `c` is written above or below the consonant before it: the vowel
// signs ั ิ ี ึ ื ุ ู ฺ ็, the tone marks ่ ้ ๊ ๋ and the signs ์ ํ ๎.
constexpr bool IsThaiCombining(char32_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
}
