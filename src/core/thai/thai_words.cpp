// The Thai words' trie, read in place from the compiled-in data: a header,
// each node's first child (nodes in breadth-first order, so children are
// contiguous), each node's word cost (-ln p in 1/1024 nat, 0xFFFF where no
// word ends) and each node's character as its offset from U+0E00.
#include "thai_words.h"

#include <algorithm>
#include <cstring>

#include "model_data.h"
#include "thai_chars.h"

namespace {

constexpr uint16_t kNotAWord = 0xFFFF;

struct WordTrie {
    uint32_t nodes = 0, words = 0;
    float nats = 0;
    const uint32_t* firstChild = nullptr;
    const uint16_t* cost = nullptr;
    const uint8_t* character = nullptr;
};

WordTrie Load(ModelBlob blob) {
    WordTrie t;
    uint32_t h[4];
    if (blob.bytes < 24 || std::memcmp(blob.data, "TVWORDS1", 8) != 0) return t;
    std::memcpy(h, blob.data + 8, sizeof h);
    const size_t need = 24 + 4 * (static_cast<size_t>(h[0]) + 1) + 3 * static_cast<size_t>(h[0]);
    if (need > blob.bytes || h[0] == 0) return t;
    t.nodes = h[0];
    t.words = h[1];
    t.nats = 1.0f / static_cast<float>(h[2]);
    t.firstChild = reinterpret_cast<const uint32_t*>(blob.data + 24);
    t.cost = reinterpret_cast<const uint16_t*>(blob.data + 24 + 4 * (t.nodes + 1));
    t.character = blob.data + 24 + 4 * (t.nodes + 1) + 2 * t.nodes;
    return t;
}

const WordTrie& Trie() {
    static const WordTrie trie = Load(ThaiWordsBlob());
    return trie;
}

// The child of `node` for `c`, or 0.
uint32_t Child(const WordTrie& t, uint32_t node, char32_t c) {
    if (!IsThai(c)) return 0;
    const uint8_t offset = static_cast<uint8_t>(c - 0x0E00);
    const uint8_t* begin = t.character + t.firstChild[node];
    const uint8_t* end = t.character + t.firstChild[node + 1];
    const uint8_t* at = std::lower_bound(begin, end, offset);
    return at != end && *at == offset ? static_cast<uint32_t>(at - t.character) : 0;
}

}  // namespace

size_t FindThaiWords(std::u32string_view text, size_t start, ThaiWordMatch* out, size_t capacity, size_t* read) {
    const WordTrie& t = Trie();
    size_t found = 0;
    if (read) *read = 0;
    if (!t.nodes) return 0;
    uint32_t node = 0;
    for (size_t i = start; i < text.size() && found < capacity; ++i) {
        node = Child(t, node, text[i]);
        if (read) *read = i - start + 1;
        if (!node) break;
        if (t.cost[node] != kNotAWord) {
            out[found++] = {static_cast<uint32_t>(i - start + 1), -static_cast<float>(t.cost[node]) * t.nats};
        }
    }
    return found;
}

bool IsThaiWord(std::u32string_view word) {
    const WordTrie& t = Trie();
    if (!t.nodes || word.empty()) return false;
    uint32_t node = 0;
    for (char32_t c : word) {
        node = Child(t, node, c);
        if (!node) return false;
    }
    return t.cost[node] != kNotAWord;
}

size_t ThaiWordCount() {
    return Trie().words;
}
