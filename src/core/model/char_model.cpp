// Scoring with a compiled-in character n-gram model, read in place.
//
// The data (little-endian, made by scripts/make_char_model.py) is a trie of
// the n-grams in breadth-first order: the root, one node per symbol of the
// alphabet (node 1 + s for symbol s), then each order's n-grams grouped by
// the n-gram they extend, so that a node's children are contiguous and sorted
// by symbol. Each node holds the cost of its last symbol after the others
// (-ln p, interpolated, in 1/1024 nat). The nodes below the top order (the
// "inner" ones, first in the order) also hold where their children start, the
// cost of backing off from them and a link to the longest of their proper
// suffixes that has children. A state is the node of the longest suffix of
// the text so far that has children, so a step looks for the symbol among
// the state's children and backs off along the links until it is there (at
// the latest among the root's, which hold every symbol). The n-grams of the
// top order, most of the nodes, carry no link: the state after one is found
// by looking for the same symbol after the shorter contexts.
#include "char_model.h"

#include <algorithm>
#include <cstring>

#include "model_data.h"

struct CharModel {
    const unsigned char* data = nullptr;
    size_t bytes = 0;
    uint32_t order = 0, symbols = 0, nodes = 0, inner = 0;
    uint32_t selfCount = 0, memberCount = 0, classCount = 0, rangeCount = 0;
    float nats = 0;  // nats per cost unit
    const uint32_t* firstChild = nullptr;
    const uint32_t* backLink = nullptr;
    const uint32_t* selves = nullptr;
    const uint32_t* memberChars = nullptr;
    const uint32_t* rangeStarts = nullptr;
    const uint16_t* nodeSymbol = nullptr;
    const uint16_t* nodeCost = nullptr;
    const uint16_t* backoffCost = nullptr;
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
    if (blob.bytes < kHeaderBytes || std::memcmp(blob.data, "TVCHARM2", 8) != 0) return m;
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
    m.firstChild = Section<uint32_t>(blob.data, &at, m.inner + 1);
    m.backLink = Section<uint32_t>(blob.data, &at, m.inner);
    m.selves = Section<uint32_t>(blob.data, &at, m.selfCount);
    m.memberChars = Section<uint32_t>(blob.data, &at, m.memberCount);
    m.rangeStarts = Section<uint32_t>(blob.data, &at, m.rangeCount);
    m.nodeSymbol = Section<uint16_t>(blob.data, &at, m.nodes);
    m.nodeCost = Section<uint16_t>(blob.data, &at, m.nodes);
    m.backoffCost = Section<uint16_t>(blob.data, &at, m.inner);
    m.memberCost = Section<uint16_t>(blob.data, &at, m.memberCount);
    m.unseenCost = Section<uint16_t>(blob.data, &at, m.classCount);
    m.dense = Section<uint16_t>(blob.data, &at, kDense);
    m.memberClass = Section<uint8_t>(blob.data, &at, m.memberCount);
    m.rangeClass = Section<uint8_t>(blob.data, &at, m.rangeCount);
    if (at > blob.bytes) return CharModel{};
    return m;
}

bool HasChildren(const CharModel& m, uint32_t node) {
    return node < m.inner && m.firstChild[node + 1] > m.firstChild[node];
}

// The child of `node` for `symbol`, or 0.
uint32_t Child(const CharModel& m, uint32_t node, uint32_t symbol) {
    if (node == 0) return 1 + symbol;
    if (node >= m.inner) return 0;
    const uint16_t* begin = m.nodeSymbol + m.firstChild[node];
    const uint16_t* end = m.nodeSymbol + m.firstChild[node + 1];
    const uint16_t* at = std::lower_bound(begin, end, static_cast<uint16_t>(symbol));
    return at != end && *at == symbol ? static_cast<uint32_t>(at - m.nodeSymbol) : 0;
}

// The cost of `symbol` after state node `node`; *found gets the n-gram's
// node, *context the node it was found under.
uint32_t SymbolCost(const CharModel& m, uint32_t node, uint32_t symbol, uint32_t* found, uint32_t* context) {
    uint32_t cost = 0;
    for (;;) {
        const uint32_t child = Child(m, node, symbol);
        if (child) {
            *found = child;
            *context = node;
            return cost + m.nodeCost[child];
        }
        cost += m.backoffCost[node];
        node = m.backLink[node];
    }
}

// The state after `symbol` was found as node `found` under `context`: that
// node if it has children, else the longest shorter context after which the
// symbol's node has children.
uint32_t NextState(const CharModel& m, uint32_t found, uint32_t context, uint32_t symbol) {
    if (HasChildren(m, found)) return found;
    if (found < m.inner) return m.backLink[found];
    while (context != 0) {
        context = m.backLink[context];
        const uint32_t child = Child(m, context, symbol);
        if (child && HasChildren(m, child)) return child;
    }
    return 0;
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
    return {NextState(model, 1, 0, 0)};
}

float ModelStep(const CharModel& model, ModelState* state, char32_t c) {
    if (!model.data) return -16.0f;
    uint32_t member;
    const uint32_t symbol = Symbolize(model, c, &member);
    uint32_t found = 0, context = 0;
    const uint32_t cost = SymbolCost(model, state->context, symbol, &found, &context) + member;
    state->context = NextState(model, found, context, symbol);
    return -static_cast<float>(cost) * model.nats;
}

float ModelEnd(const CharModel& model, ModelState state) {
    if (!model.data) return -16.0f;
    uint32_t found = 0, context = 0;
    return -static_cast<float>(SymbolCost(model, state.context, 0, &found, &context)) * model.nats;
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
    uint32_t found = 0, context = 0;
    return -static_cast<float>(SymbolCost(model, state.context, symbol, &found, &context)) * model.nats;
}
