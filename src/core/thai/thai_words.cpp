// The Thai words' trie, read in place from the compiled-in data: a header,
// then one 8-byte record per node (nodes in breadth-first order, so children
// are contiguous and sorted by character): its first child, its word cost
// (-ln p in 1/1024 nat, 0xFFFF where no word ends), its character as its
// offset from U+0E00 and its number of children. A step of a search reads the
// records of one node's children and nothing else: the record it takes holds
// the word's cost and where that node's own children are. The first two steps,
// where the lists are longest, look the child up in tables made from the root's
// and its children's records at first use (12.7 KB).
#include "thai_words.h"

#include <cstring>

#include "model_data.h"
#include "thai_chars.h"

namespace {

constexpr uint16_t kNotAWord = 0xFFFF;
constexpr size_t kHeaderBytes = 24;
constexpr size_t kShortChildren = 8;  // children scanned in turn; more are halved
constexpr size_t kOffsets = 96;        // characters U+0E00..U+0E5F, as offsets
constexpr size_t kRootChildren = 64;   // room for the root's children in the second table

struct WordNode {
    uint32_t firstChild;
    uint16_t cost;
    uint8_t character;
    uint8_t children;
};
static_assert(sizeof(WordNode) == 8);

struct WordTrie {
    uint32_t nodes = 0, words = 0;
    float nats = 0;
    const WordNode* node = nullptr;
    // The root's child for each character offset (0: none): every search
    // starts there, and the root has the most children.
    uint32_t rootChild[kOffsets] = {};
    // Likewise the children of the root's children (0: none), where the
    // lists are long too: secondChild[n - 1] for node n <= secondNodes (0
    // when the table is not used).
    uint32_t secondNodes = 0;
    uint16_t secondChild[kRootChildren][kOffsets] = {};
};

WordTrie Load(ModelBlob blob) {
    WordTrie t;
    uint32_t h[4];
    if (blob.bytes < kHeaderBytes || std::memcmp(blob.data, "TVWORDS2", 8) != 0) return t;
    std::memcpy(h, blob.data + 8, sizeof h);
    if (h[0] == 0 || h[0] > (blob.bytes - kHeaderBytes) / sizeof(WordNode)) return t;
    const WordNode* node = reinterpret_cast<const WordNode*>(blob.data + kHeaderBytes);
    if (node[0].firstChild + node[0].children > h[0]) return t;
    for (uint32_t k = 0; k < node[0].children; ++k) {
        const uint32_t child = node[0].firstChild + k;
        if (node[child].character < kOffsets) t.rootChild[node[child].character] = child;
    }
    // The root's children are nodes 1, 2...: their children get the second
    // table when they all fit in it.
    bool second = node[0].firstChild == 1 && node[0].children <= kRootChildren;
    for (uint32_t n = 1; second && n <= node[0].children; ++n) {
        const uint32_t first = node[n].firstChild, end = first + node[n].children;
        if (node[n].children && (end > h[0] || end > 0xFFFF)) second = false;
        for (uint32_t child = first; second && child < end; ++child) {
            if (node[child].character < kOffsets) t.secondChild[n - 1][node[child].character] = static_cast<uint16_t>(child);
        }
    }
    if (second) t.secondNodes = node[0].children;
    t.nodes = h[0];
    t.words = h[1];
    t.nats = 1.0f / static_cast<float>(h[2]);
    t.node = node;
    return t;
}

const WordTrie& Trie() {
    static const WordTrie trie = Load(ThaiWordsBlob());
    return trie;
}

// The child of `parent` for `c`, or 0.
uint32_t Child(const WordTrie& t, uint32_t parent, char32_t c) {
    if (!IsThai(c)) return 0;
    const uint8_t offset = static_cast<uint8_t>(c - 0x0E00);
    if (offset >= kOffsets) return 0;
    if (parent == 0) return t.rootChild[offset];
    if (parent <= t.secondNodes) return t.secondChild[parent - 1][offset];
    const WordNode& p = t.node[parent];
    uint32_t lo = p.firstChild, count = p.children;
    // Halve a long list down to a short one that still holds the first
    // child not below `offset`, then scan it.
    while (count > kShortChildren) {
        const uint32_t half = count / 2;
        if (t.node[lo + half].character < offset) {
            lo += half + 1;
            count -= half + 1;
        } else {
            count = half + 1;
        }
    }
    for (const uint32_t end = lo + count; lo < end; ++lo) {
        const uint8_t at = t.node[lo].character;
        if (at >= offset) return at == offset ? lo : 0;
    }
    return 0;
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
        const uint16_t cost = t.node[node].cost;
        if (cost != kNotAWord) {
            out[found++] = {static_cast<uint32_t>(i - start + 1), -static_cast<float>(cost) * t.nats};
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
    return t.node[node].cost != kNotAWord;
}

size_t ThaiWordCount() {
    return Trie().words;
}
