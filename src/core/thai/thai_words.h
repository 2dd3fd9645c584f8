// Thai words with their frequencies: the 50,631 words wholly in Thai letters
// of the Thai National Corpus's word counts (data/corpus/, CC0-1.0),
// compiled in as a trie (data/models/thai_words.bin, made by
// scripts/make_thai_words.py) and read in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct ThaiWordMatch {
    uint32_t length;       // characters
    float logProbability;  // natural log of the word's share of the corpus's words
};

// The words that start at text[start], shortest first; returns how many (at
// most capacity). With `read`, *read gets how many characters from text[start]
// on the search looked at: the words found are the same in any text that
// agrees with this one on them.
size_t FindThaiWords(std::u32string_view text, size_t start, ThaiWordMatch* out, size_t capacity,
                     size_t* read = nullptr);

// Whether `word` is one of the words.
bool IsThaiWord(std::u32string_view word);

// How many words there are.
size_t ThaiWordCount();
