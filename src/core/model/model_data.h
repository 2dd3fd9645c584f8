// The compiled-in data of the models and of the Thai words: the files of
// data/models/ as they are, placed in the program by the assembler
// (model_blobs.cpp), found here by their symbols.
#pragma once

#include <cstddef>

extern "C" {
extern const unsigned char tolvane_thai_model[], tolvane_thai_model_end[];
extern const unsigned char tolvane_other_model[], tolvane_other_model_end[];
extern const unsigned char tolvane_english_model[], tolvane_english_model_end[];
extern const unsigned char tolvane_thai_words[], tolvane_thai_words_end[];
}

struct ModelBlob {
    const unsigned char* data;
    size_t bytes;
};

inline ModelBlob ThaiModelBlob() {
    return {tolvane_thai_model, static_cast<size_t>(tolvane_thai_model_end - tolvane_thai_model)};
}
inline ModelBlob OtherLanguagesModelBlob() {
    return {tolvane_other_model, static_cast<size_t>(tolvane_other_model_end - tolvane_other_model)};
}
inline ModelBlob EnglishModelBlob() {
    return {tolvane_english_model, static_cast<size_t>(tolvane_english_model_end - tolvane_english_model)};
}
inline ModelBlob ThaiWordsBlob() {
    return {tolvane_thai_words, static_cast<size_t>(tolvane_thai_words_end - tolvane_thai_words)};
}
