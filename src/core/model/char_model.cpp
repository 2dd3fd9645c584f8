// Scoring with a compiled-in character n-gram model, read in place.
//
// The data (little-endian, made by scripts/make_char_model.py) is a trie of
// the n-grams in breadth-first order: the root, one node per symbol of the
// alphabet (node 1 + s for symbol s), then each order's n-grams grouped by
// the n-gram they extend, so that a node's children are contiguous and sorted
// by symbol. Each node holds its last symbol and that symbol's cost after the
// others (-ln p, interpolated, in 1/1024 nat) in one 32-bit entry. The nodes
// below the top order (the "inner" ones, first in the order) also have a
// record of where their children start, a link to the longest of their proper
// suffixes that has children and the cost of backing off from them; the
// nodes of the top order have that link alone. A state is the node of the
// longest suffix of the text so far that has children, so a step looks for
// the symbol among the state's children and backs off along the links until
// it is there (at the latest among the root's, which hold every symbol); the
// state after it is the node found, or its link when it has no children.
#include "char_model.h"

#include <algorithm>
#include <cstring>

#include "model_data.h"

struct InnerNode {
    uint32_t firstChild;
    uint32_t backLink;
    uint32_t backoffCost;
};

struct CharModel {
    const unsigned char* data = nullptr;
    size_t bytes = 0;
    uint32_t order = 0, symbols = 0, nodes = 0, inner = 0;
    uint32_t selfCount = 0, memberCount = 0, classCount = 0, rangeCount = 0;
    float nats = 0;  // nats per cost unit
    const InnerNode* innerNodes = nullptr;  // inner + 1 records
    const uint32_t* entries = nullptr;      // symbol | cost << 16, per node
    const uint32_t* leafLink = nullptr;     // back-off link, per node of the top order
    const uint32_t* selves = nullptr;
    const uint32_t* memberChars = nullptr;
    const uint32_t* rangeStarts = nullptr;
    const uint16_t* memberCost = nullptr;
    const uint16_t* unseenCost = nullptr;
    const uint16_t* dense = nullptr;  // code points below kDense: symbol, or 0x8000 | class
    const uint8_t* memberClass = nullptr;
    const uint8_t* rangeClass = nullptr;
};

namespace {

constexpr uint32_t kDense = 0x1000;
constexpr size_t kHeaderBytes = 8 + 12 * 4;

template <typename T>
const T* Section(const unsigned char* data, size_t* at, size_t count) {
    const T* p = reinterpret_cast<const T*>(data + *at);
    *at += (count * sizeof(T) + 3) / 4 * 4;
    return p;
}

CharModel Load(ModelBlob blob) {
    CharModel m;
    uint32_t h[12];
    if (blob.bytes < kHeaderBytes || std::memcmp(blob.data, "TVCHARM4", 8) != 0) return m;
    std::memcpy(h, blob.data + 8, sizeof h);
    m.data = blob.data;
    m.bytes = blob.bytes;
    m.order = h[0];
    m.symbols = h[1];
    m.nodes = h[2];
    m.inner = h[3];
    m.selfCount = h[4];
    m.memberCount = h[5];
    m.classCount = h[6];
    m.rangeCount = h[7];
    m.nats = 1.0f / static_cast<float>(h[8]);
    size_t at = kHeaderBytes;
    m.innerNodes = Section<InnerNode>(blob.data, &at, m.inner + 1);
    m.entries = Section<uint32_t>(blob.data, &at, m.nodes);
    m.leafLink = Section<uint32_t>(blob.data, &at, m.nodes - m.inner);
    m.selves = Section<uint32_t>(blob.data, &at, m.selfCount);
    m.memberChars = Section<uint32_t>(blob.data, &at, m.memberCount);
    m.rangeStarts = Section<uint32_t>(blob.data, &at, m.rangeCount);
    m.memberCost = Section<uint16_t>(blob.data, &at, m.memberCount);
    m.unseenCost = Section<uint16_t>(blob.data, &at, m.classCount);
    m.dense = Section<uint16_t>(blob.data, &at, kDense);
    m.memberClass = Section<uint8_t>(blob.data, &at, m.memberCount);
    m.rangeClass = Section<uint8_t>(blob.data, &at, m.rangeCount);
    if (at > blob.bytes) return CharModel{};
    return m;
}

bool HasChildren(const CharModel& m, uint32_t node) {
    return node < m.inner && m.innerNodes[node + 1].firstChild > m.innerNodes[node].firstChild;
}

uint32_t EntryCost(uint32_t entry) {
    return entry >> 16;
}

// The child of `node` for `symbol`, or 0.
uint32_t Child(const CharModel& m, uint32_t node, uint32_t symbol) {
    if (node == 0) return 1 + symbol;
    if (node >= m.inner) return 0;
    uint32_t lo = m.innerNodes[node].firstChild, hi = m.innerNodes[node + 1].firstChild;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const uint32_t s = m.entries[mid] & 0xFFFF;
        if (s == symbol) return mid;
        if (s < symbol) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return 0;
}

// The cost of `symbol` after state node `node`; *found gets the n-gram's node.
uint32_t SymbolCost(const CharModel& m, uint32_t node, uint32_t symbol, uint32_t* found) {
    uint32_t cost = 0;
    for (;;) {
        const uint32_t child = Child(m, node, symbol);
        if (child) {
            *found = child;
            return cost + EntryCost(m.entries[child]);
        }
        cost += m.innerNodes[node].backoffCost;
        node = m.innerNodes[node].backLink;
    }
}

// The state after the n-gram of node `found`: the node itself if it has
// children, else the longest of its suffixes that has.
uint32_t NextState(const CharModel& m, uint32_t found) {
    if (HasChildren(m, found)) return found;
    return found < m.inner ? m.innerNodes[found].backLink : m.leafLink[found - m.inner];
}

uint32_t ClassOf(const CharModel& m, char32_t c) {
    const uint32_t* end = m.rangeStarts + m.rangeCount;
    const uint32_t* at = std::upper_bound(m.rangeStarts, end, static_cast<uint32_t>(c));
    return m.rangeClass[at - m.rangeStarts - 1];
}

// The symbol of `c` and the cost of being that member of its class.
uint32_t Symbolize(const CharModel& m, char32_t c, uint32_t* memberCost) {
    uint32_t cls;
    if (c < kDense) {
        const uint16_t d = m.dense[c];
        if (!(d & 0x8000)) {
            *memberCost = 0;
            return d;
        }
        cls = d & 0x7FFF;
    } else {
        const uint32_t* end = m.selves + m.selfCount;
        const uint32_t* at = std::lower_bound(m.selves, end, static_cast<uint32_t>(c));
        if (at != end && *at == c) {
            *memberCost = 0;
            return 1 + m.classCount + static_cast<uint32_t>(at - m.selves);
        }
        cls = ClassOf(m, c);
    }
    const uint32_t* end = m.memberChars + m.memberCount;
    const uint32_t* at = std::lower_bound(m.memberChars, end, static_cast<uint32_t>(c));
    *memberCost = at != end && *at == c ? m.memberCost[at - m.memberChars] : m.unseenCost[cls];
    return 1 + cls;
}

}  // namespace

const CharModel& TextModel(TextModelId id) {
    static const CharModel models[] = {
        Load(ThaiModelBlob()),
        Load(OtherLanguagesModelBlob()),
        Load(EnglishModelBlob()),
    };
    const size_t i = static_cast<size_t>(id) < 3 ? static_cast<size_t>(id) : 0;
    return models[i];
}

ModelState ModelStart(const CharModel& model) {
    if (!model.data) return {};
    return {NextState(model, 1)};
}

float ModelStep(const CharModel& model, ModelState* state, char32_t c) {
    if (!model.data) return -16.0f;
    uint32_t member;
    const uint32_t symbol = Symbolize(model, c, &member);
    uint32_t found = 0;
    const uint32_t cost = SymbolCost(model, state->context, symbol, &found) + member;
    state->context = NextState(model, found);
    return -static_cast<float>(cost) * model.nats;
}

float ModelEnd(const CharModel& model, ModelState state) {
    if (!model.data) return -16.0f;
    uint32_t found = 0;
    return -static_cast<float>(SymbolCost(model, state.context, 0, &found)) * model.nats;
}

double ModelScore(const CharModel& model, std::u32string_view text, bool wholeLine) {
    ModelState state = wholeLine ? ModelStart(model) : ModelState{};
    double sum = 0;
    for (char32_t c : text) sum += ModelStep(model, &state, c);
    if (wholeLine) sum += ModelEnd(model, state);
    return sum;
}

CharModelInfo ModelInfo(const CharModel& model) {
    return {model.order, model.symbols, model.nodes ? model.nodes - 1 : 0, model.bytes};
}

uint32_t ModelSymbol(const CharModel& model, char32_t c, float* memberLogProbability) {
    uint32_t member = 0;
    const uint32_t symbol = model.data ? Symbolize(model, c, &member) : 0;
    if (memberLogProbability) *memberLogProbability = -static_cast<float>(member) * model.nats;
    return symbol;
}

float ModelSymbolLogProbability(const CharModel& model, ModelState state, uint32_t symbol) {
    if (!model.data || symbol >= model.symbols) return -16.0f;
    uint32_t found = 0;
    return -static_cast<float>(SymbolCost(model, state.context, symbol, &found)) * model.nats;
}
