// The choice of lost characters (kind 6, and the bytes a decoder left
// undefined in kind 2): where a garbling lost a character, the few characters
// it may have been are known, and a beam search under the character model of
// Thai, with the Thai words' frequencies, picks the likeliest line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A character still to be chosen, inside the engine's text.
inline constexpr char32_t kLostMark = 0x110000;

// A place of the text where a character was lost, and what it may have been.
struct LostPlace {
    size_t at;                       // index into the text, which holds kLostMark there
    std::u32string_view candidates;  // never empty; a list that lasts as long as the program (the
                                     // search keeps what the model says of it by its address)
};

// Fills every kLostMark of `*text` (one LostPlace each, in order) with the
// candidate of the likeliest whole line; returns the line's natural-log
// likelihood under the Thai model, start and end included.
double ChooseLostCharacters(std::u32string* text, const std::vector<LostPlace>& places);
