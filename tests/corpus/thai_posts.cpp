// The posts, read once from the file the build names (TOLVANE_THAI_POSTS).
#include "thai_posts.h"

#include <fstream>

const std::vector<std::string>& ThaiPosts() {
    // Filled on the first call only; later calls return the same vector, and a missing file leaves
    // it empty.
    static const std::vector<std::string> posts = [] {
        std::vector<std::string> lines;
        std::ifstream in(TOLVANE_THAI_POSTS);
        for (std::string line; std::getline(in, line);) {
            // Drops a Windows line end so CRLF and LF files give the same lines.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
        }
        return lines;
    }();
    return posts;
}

// The index counts from 0, so index 4 (the fifth line), 9 and 14 are held back.
bool IsHeldBackPost(size_t index) { return index % 5 == 4; }

std::vector<std::string> HeldBackPosts() {
    std::vector<std::string> out;
    // Each call returns the stored vector, so the file is not read again.
    for (size_t i = 0; i < ThaiPosts().size(); ++i) {
        if (IsHeldBackPost(i)) out.push_back(ThaiPosts()[i]);
    }
    return out;
}

std::vector<std::string> TrainingPosts() {
    std::vector<std::string> out;
    for (size_t i = 0; i < ThaiPosts().size(); ++i) {
        if (!IsHeldBackPost(i)) out.push_back(ThaiPosts()[i]);
    }
    return out;
}
