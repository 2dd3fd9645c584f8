// The English word list in a hash set of its ASCII entries.
#include "english_words.h"

#include <cstdlib>
#include <sstream>
#include <unordered_set>

#include "data_files.h"

namespace {

// loaded is set only once the file was read and at least one ASCII line went in; otherwise error
// holds the reason.
struct WordList {
    bool loaded = false;
    std::string error;
    std::unordered_set<std::string> words;
};

WordList ReadWordList() {
    WordList list;
    // A set but empty TOLVANE_ENGLISH_WORDS counts as unset, so the data-folder or installed path
    // is used.
    const char* named = std::getenv("TOLVANE_ENGLISH_WORDS");
    const std::string path = named != nullptr && *named != '\0'
                                 ? std::string(named)
                                 : DataFilePath(kEnglishWordsFile, kEnglishWordsPath);
    std::string contents;
    if (!ReadDataFile(path, &contents)) {
        list.error = "cannot read the English word list '" + path + "'";
        return list;
    }
    std::istringstream in(contents);
    std::string line;
    while (std::getline(in, line)) {
        // Drops a CR so CRLF files match; empty lines and lines with any byte of 0x80 or above are
        // skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool ascii = !line.empty();
        for (unsigned char c : line) ascii = ascii && c < 0x80;
        if (ascii) list.words.insert(line);
    }
    if (list.words.empty()) {
        list.error = "the English word list '" + path + "' holds no word";
        return list;
    }
    list.loaded = true;
    return list;
}

// Read on the first call only; a failed read stays failed for every later call.
const WordList& Words() {
    static const WordList list = ReadWordList();
    return list;
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

bool LoadEnglishWords(std::string* error) {
    if (!Words().loaded) *error = Words().error;
    return Words().loaded;
}

bool IsEnglishWord(std::string_view word) {
    const auto& words = Words().words;
    if (word.empty()) return false;
    std::string w(word);
    if (words.count(w)) return true;
    // Both flags look past the first character: "Hello" leaves restLower true, "HeLLo" clears both
    // and is rejected below.
    bool restUpper = true, restLower = true;
    for (size_t i = 1; i < w.size(); ++i) {
        restUpper = restUpper && !IsLower(w[i]);
        restLower = restLower && !IsUpper(w[i]);
    }
    if (!IsUpper(w[0]) || !(restUpper || restLower)) return false;
    for (char& c : w) c = IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    if (words.count(w)) return true;          // "Hello", "HELLO" as "hello"
    if (!restUpper) return false;
    // Only words all in capitals get here: "LINUX", lowered to "linux", is tried as "Linux".
    w[0] = static_cast<char>(w[0] - 'a' + 'A');
    return words.count(w) != 0;               // "LINUX" as "Linux"
}
