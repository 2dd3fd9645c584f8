// The real Thai posts of data/corpus/thai-social.txt (CC0-1.0, see its
// README), split once and for all: a line whose 1-based number is a multiple
// of 5 is held back, and no model is trained on it (scripts/make_models.sh
// passes --hold-back 5); the others are the training part. The tests and the
// measures read the held-back part to judge on text the models have not seen.
// TOLVANE_DATA_DIR is the project's data/ folder, set by the build.
#pragma once

#include <fstream>
#include <string>
#include <vector>

enum class PostsPart { kHeldBack, kTraining, kAll };

constexpr size_t kHeldBackEvery = 5;

// Whether the post on line `number` (counted from 1) is held back.
constexpr bool IsHeldBackPost(size_t number) {
    return number % kHeldBackEvery == 0;
}

// The posts of `part`, in file order, as UTF-8 without the line end. Empty
// when the file is missing.
inline std::vector<std::string> ThaiPosts(PostsPart part = PostsPart::kHeldBack) {
    std::ifstream in(TOLVANE_DATA_DIR "/corpus/thai-social.txt", std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool held = IsHeldBackPost(number);
        if (part == PostsPart::kAll || (part == PostsPart::kHeldBack) == held) lines.push_back(line);
    }
    return lines;
}
