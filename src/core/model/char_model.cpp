// Scoring with a compiled-in character n-gram model, read in place.
//
// The data (little-endian, made by scripts/make_char_model.py) holds the
// model's states: the root (no context) and every n-gram that has n-grams
// extending it. Each state is a block of 32-bit words: the state it backs off
// to, its back-off cost and its number of children, then which children there
// are (their symbols, ascending, or in a block of many children a bitmap of
// the alphabet), then per child its cost and the state after it, side by
// side. Costs are -ln p in 1/1024 nat. A state (ModelState::context) is the
// offset of its block, the root's 0; the root's children are every symbol of
// the alphabet, in order. A step looks for the symbol among the state's
// children (a search of the list, or its bit and a count of the bits below
// it) and backs off until it is there (at the latest at the root): one block
// read while the n-gram is known, one more per back-off, and the state after
// it comes with the child's cost, so nothing else is looked up. After the
// tables of the alphabet come the bounds: per symbol, its least cost after
// any state; per pair of symbols, the least and (in the Thai model) the most
// cost of the second after any state a step on the first leads to, and the
// most after any two of the characters that stand for themselves
// (ModelStepBounds, ModelStepLows).
#include "char_model.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "child_bitmap.h"
#include "find_symbol_sse2.h"
#include "model_data.h"

// The processor's own bit count, where the build is for x86 without it and
// the processor may still have it: a step looks up a symbol in a bitmap of
// children at most states of its walk, and the shift-and-add count of the
// bits below it is most of that lookup's instructions.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && !defined(__POPCNT__)
#define TOLVANE_COUNT_BITS_AT_RUN_TIME 1
#endif
// And a model of a small alphabet is walked by SmallCountedWalk there, which
// compares a list with SSE2.
#if defined(TOLVANE_COUNT_BITS_AT_RUN_TIME) && defined(__SSE2__)
#define TOLVANE_SMALL_WALK 1
#endif

struct CharModel {
    const unsigned char* data = nullptr;
    size_t bytes = 0;
    uint32_t order = 0, symbols = 0, ngrams = 0, states = 0, blockWords = 0, start = 0;
    // Blocks of this many children or more list them as a bitmap of
    // bitmapBytes; the others as their symbols.
    uint32_t bitmapFrom = 0, bitmapBytes = 0;
    uint32_t selfCount = 0, memberCount = 0, classCount = 0, rangeCount = 0;
    float nats = 0;  // nats per cost unit
    const uint32_t* blocks = nullptr;       // the states' blocks
    const unsigned char* rootEntries = nullptr;  // the root's children: per symbol, its cost and next state
    const uint32_t* selves = nullptr;
    const uint32_t* memberChars = nullptr;
    const uint32_t* rangeStarts = nullptr;
    const uint16_t* memberCost = nullptr;
    const uint16_t* unseenCost = nullptr;
    uint32_t denseCount = 0;
    const uint32_t* dense = nullptr;  // code points below denseCount: symbol | member cost << 16
    const uint8_t* memberClass = nullptr;
    const uint8_t* rangeClass = nullptr;
    const uint16_t* leastCost = nullptr;  // per symbol, its least cost after any context
    // Per pair of symbols (row: the one before), the least cost of the second
    // after any state a step on the first leads to, in units of kPairUnit.
    const uint8_t* pairLeast = nullptr;
    // And the most, in units of kPairUnit rounded up; kNoPairMost: no bound.
    // Only the models readings are walked under have them (else null).
    const uint8_t* pairMost = nullptr;
    // And the most cost after two characters that stand for themselves, in
    // whole nats rounded up (kNoTripleMost: no bound), four bits each;
    // index ((p2 - firstSelf) * selfCount + p1 - firstSelf) * selfCount +
    // c - firstSelf. Null with pairMost.
    const uint8_t* tripleMost = nullptr;
    uint32_t firstSelf = 0;
    // Whether the processor counts bits in one instruction (see
    // SymbolCostCounted).
    bool countsBits = false;
    // Whether SmallCountedWalk can walk it: its bitmaps are two words (65
    // to 128 symbols), and one compare of eight symbols covers its lists.
    bool small = false;
    // The walk a step takes (SymbolCostCounted); set by Load with the data.
    uint32_t (*walk)(const CharModel&, uint32_t, uint32_t, uint32_t*) = nullptr;
};

namespace {

constexpr size_t kHeaderBytes = 8 + 13 * 4;
constexpr uint32_t kPairUnit = 64;
constexpr uint8_t kNoPairMost = 255;
constexpr uint32_t kTripleUnit = 1024;
constexpr uint8_t kNoTripleMost = 15;

template <typename T>
const T* Section(const unsigned char* data, size_t* at, size_t count) {
    const T* p = reinterpret_cast<const T*>(data + *at);
    *at += (count * sizeof(T) + 3) / 4 * 4;
    return p;
}

// The walks down a state's back-off chain that a model's steps may take (see
// SymbolCostCounted); Load picks the model's.
uint32_t PlainWalk(const CharModel& m, uint32_t state, uint32_t symbol, uint32_t* next);
#if defined(TOLVANE_COUNT_BITS_AT_RUN_TIME)
uint32_t CountedWalk(const CharModel& m, uint32_t state, uint32_t symbol, uint32_t* next);
#endif
#if defined(TOLVANE_SMALL_WALK)
uint32_t SmallCountedWalk(const CharModel& m, uint32_t state, uint32_t symbol, uint32_t* next);
#endif

CharModel Load(ModelBlob blob) {
    CharModel m;
    uint32_t h[13];
    if (blob.bytes < kHeaderBytes || std::memcmp(blob.data, "TVCHARM7", 8) != 0) return m;
    std::memcpy(h, blob.data + 8, sizeof h);
    m.data = blob.data;
    m.bytes = blob.bytes;
    m.order = h[0];
    m.symbols = h[1];
    m.ngrams = h[2];
    m.states = h[3];
    m.blockWords = h[4];
    m.start = h[5];
    m.selfCount = h[6];
    m.memberCount = h[7];
    m.classCount = h[8];
    m.rangeCount = h[9];
    m.nats = 1.0f / static_cast<float>(h[10]);
    m.denseCount = h[11];
    m.bitmapFrom = h[12];
    m.bitmapBytes = (m.symbols + 63) / 64 * 8;
    size_t at = kHeaderBytes;
    m.blocks = Section<uint32_t>(blob.data, &at, m.blockWords);
    m.selves = Section<uint32_t>(blob.data, &at, m.selfCount);
    m.memberChars = Section<uint32_t>(blob.data, &at, m.memberCount);
    m.rangeStarts = Section<uint32_t>(blob.data, &at, m.rangeCount);
    m.memberCost = Section<uint16_t>(blob.data, &at, m.memberCount);
    m.unseenCost = Section<uint16_t>(blob.data, &at, m.classCount);
    m.dense = Section<uint32_t>(blob.data, &at, m.denseCount);
    m.memberClass = Section<uint8_t>(blob.data, &at, m.memberCount);
    m.rangeClass = Section<uint8_t>(blob.data, &at, m.rangeCount);
    m.leastCost = Section<uint16_t>(blob.data, &at, m.symbols);
    m.pairLeast = Section<uint8_t>(blob.data, &at, static_cast<size_t>(m.symbols) * m.symbols);
    // The most costs come last, in the models the generator was asked for them.
    const size_t triples = (static_cast<size_t>(m.selfCount) * m.selfCount * m.selfCount + 1) / 2;
    if (at + static_cast<size_t>(m.symbols) * m.symbols + triples <= blob.bytes) {
        m.pairMost = Section<uint8_t>(blob.data, &at, static_cast<size_t>(m.symbols) * m.symbols);
        m.tripleMost = Section<uint8_t>(blob.data, &at, triples);
        m.firstSelf = 1 + m.classCount;
    }
    // The root's block holds every symbol, in order, as a bitmap.
    if (at > blob.bytes || m.symbols == 0 || m.symbols < m.bitmapFrom ||
        size_t{m.blockWords} * 4 < 8 + m.bitmapBytes + size_t{6} * m.symbols || m.blocks[1] >> 16 != m.symbols) {
        return CharModel{};
    }
    m.rootEntries = reinterpret_cast<const unsigned char*>(m.blocks + 2) + m.bitmapBytes;
#if defined(TOLVANE_SMALL_WALK)
    m.small = m.bitmapBytes == 16 && m.bitmapFrom <= 8;
#endif
#if defined(TOLVANE_COUNT_BITS_AT_RUN_TIME)
    __builtin_cpu_init();
    m.countsBits = __builtin_cpu_supports("popcnt");
#endif
    m.walk = PlainWalk;
#if defined(TOLVANE_COUNT_BITS_AT_RUN_TIME)
    if (m.countsBits) m.walk = CountedWalk;
#endif
#if defined(TOLVANE_SMALL_WALK)
    if (m.countsBits && m.small) m.walk = SmallCountedWalk;
#endif
    return m;
}

// Starts reading the block of `state` without waiting for it.
inline void PrefetchBlock(const CharModel& m, uint32_t state) {
#if defined(__GNUC__)
    __builtin_prefetch(m.blocks + state);
#else
    (void)m;
    (void)state;
#endif
}

// A state's block: its children, and per child its cost and the state after
// it (six bytes each).
struct Children {
    uint32_t n;
    const unsigned char* list;     // their symbols, or the bitmap
    const unsigned char* entries;  // per child: its cost (16 bits), then the state after it (32 bits)
};

inline Children ChildrenOf(const CharModel& m, const uint32_t* block) {
    const uint32_t n = block[1] >> 16;
    const unsigned char* list = reinterpret_cast<const unsigned char*>(block + 2);
    return {n, list, list + (n >= m.bitmapFrom ? m.bitmapBytes : 2 * n)};
}

// Where `symbol` stands among the children, or n; a bitmap's bits are
// counted by kCount.
template <uint32_t (*kCount)(uint64_t) = CountBits>
[[gnu::always_inline]] inline uint32_t FindChild(const CharModel& m, const Children& c, uint32_t symbol) {
    return c.n >= m.bitmapFrom ? BitmapChildCountedBy<kCount>(c.list, c.n, symbol)
                               : FindSymbol(reinterpret_cast<const uint16_t*>(c.list), c.n, symbol);
}

inline uint32_t EntryCost(const unsigned char* entries, uint32_t k) {
    uint16_t cost;
    std::memcpy(&cost, entries + 6 * k, sizeof cost);
    return cost;
}

inline uint32_t EntryNext(const unsigned char* entries, uint32_t k) {
    uint32_t next;
    std::memcpy(&next, entries + 6 * k + 2, sizeof next);
    return next;
}

inline uint32_t RootCost(const CharModel& m, uint32_t symbol) {
    return EntryCost(m.rootEntries, symbol);
}

// The cost of `symbol` after state `state`; *next gets the state after it.
// The bits of a bitmap are counted by kCount: CountBitsByInstruction only in
// a caller built for the processor's bit count.
template <uint32_t (*kCount)(uint64_t)>
[[gnu::always_inline]] inline uint32_t SymbolCostOf(const CharModel& m, uint32_t state, uint32_t symbol,
                                                    uint32_t* next) {
    uint32_t cost = 0;
    while (state != 0) {
        const uint32_t* block = m.blocks + state;
        const Children children = ChildrenOf(m, block);
        PrefetchBlock(m, block[0]);
        const uint32_t k = FindChild<kCount>(m, children, symbol);
        if (k < children.n) {
            *next = EntryNext(children.entries, k);
            return cost + EntryCost(children.entries, k);
        }
        cost += block[1] & 0xFFFF;
        state = block[0];
    }
    *next = EntryNext(m.rootEntries, symbol);
    return cost + RootCost(m, symbol);
}

// SymbolCostOf with the plain bit count.
inline uint32_t SymbolCost(const CharModel& m, uint32_t state, uint32_t symbol, uint32_t* next) {
    return SymbolCostOf<CountBits>(m, state, symbol, next);
}

#if defined(TOLVANE_SMALL_WALK)
// SymbolCostOf for a model of a small alphabet (m.small), with the
// processor's bit count: what the symbol needs in either kind of block (its
// bit, the masks of the bits below it, the symbol in each lane of a compare)
// is worked out once before the walk, so that a block costs one test of its
// bitmap and a count of two words, or one compare of its list (fewer than
// eight symbols, and the data always has 16 readable bytes past a list). The
// same numbers as SymbolCostOf.
[[gnu::target("popcnt"), gnu::noinline]] uint32_t SmallCountedWalk(const CharModel& m, uint32_t state,
                                                                   uint32_t symbol, uint32_t* next) {
    const bool high = symbol >= 64;
    const uint64_t bit = uint64_t{1} << (symbol % 64);
    const uint64_t lowBelow = high ? ~uint64_t{0} : bit - 1, highBelow = high ? bit - 1 : 0;
    const __m128i key = _mm_set1_epi16(static_cast<short>(symbol));
    const uint32_t bitmapFrom = m.bitmapFrom;
    uint32_t cost = 0;
    while (state != 0) {
        const uint32_t* block = m.blocks + state;
        const uint32_t head = block[1], n = head >> 16;
        const unsigned char* list = reinterpret_cast<const unsigned char*>(block + 2);
        PrefetchBlock(m, block[0]);
        if (n >= bitmapFrom) {
            uint64_t low, highWord;
            std::memcpy(&low, list, sizeof low);
            std::memcpy(&highWord, list + 8, sizeof highWord);
            if ((high ? highWord : low) & bit) {
                const uint32_t k = CountBitsByInstruction(low & lowBelow) + CountBitsByInstruction(highWord & highBelow);
                *next = EntryNext(list + 16, k);
                return cost + EntryCost(list + 16, k);
            }
        } else {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list));
            const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, key))) &
                                  ((1u << (2 * n)) - 1);
            if (mask) {
                const uint32_t k = static_cast<uint32_t>(std::countr_zero(mask)) / 2;
                *next = EntryNext(list + 2 * n, k);
                return cost + EntryCost(list + 2 * n, k);
            }
        }
        cost += head & 0xFFFF;
        state = block[0];
    }
    *next = EntryNext(m.rootEntries, symbol);
    return cost + RootCost(m, symbol);
}
#endif

// The walks a model's steps may take, each giving SymbolCost's numbers: with
// the processor's bit count where it has one (m.countsBits), and then by
// SmallCountedWalk where the model allows it (m.small); else the plain one.
// Out of line, so that a step calls the one Load picked without testing
// which it is.
[[gnu::noinline]] uint32_t PlainWalk(const CharModel& m, uint32_t state, uint32_t symbol, uint32_t* next) {
    return SymbolCost(m, state, symbol, next);
}
#if defined(TOLVANE_COUNT_BITS_AT_RUN_TIME)
[[gnu::target("popcnt"), gnu::noinline]] uint32_t CountedWalk(const CharModel& m, uint32_t state, uint32_t symbol,
                                                              uint32_t* next) {
    return SymbolCostOf<CountBitsByInstruction>(m, state, symbol, next);
}
#endif

// SymbolCost as a step of a walk takes it: by the model's own walk (only a
// model with data has one).
inline uint32_t SymbolCostCounted(const CharModel& m, uint32_t state, uint32_t symbol, uint32_t* next) {
    return m.walk(m, state, symbol, next);
}

uint32_t ClassOf(const CharModel& m, char32_t c) {
    const uint32_t* end = m.rangeStarts + m.rangeCount;
    const uint32_t* at = std::upper_bound(m.rangeStarts, end, static_cast<uint32_t>(c));
    return m.rangeClass[at - m.rangeStarts - 1];
}

// The characters past the dense table: a search among the characters that
// stand for themselves, then among the class members.
uint32_t SymbolizeRare(const CharModel& m, char32_t c, uint32_t* memberCost) {
    const uint32_t* selfEnd = m.selves + m.selfCount;
    const uint32_t* self = std::lower_bound(m.selves, selfEnd, static_cast<uint32_t>(c));
    if (self != selfEnd && *self == c) {
        *memberCost = 0;
        return 1 + m.classCount + static_cast<uint32_t>(self - m.selves);
    }
    const uint32_t cls = ClassOf(m, c);
    const uint32_t* end = m.memberChars + m.memberCount;
    const uint32_t* at = std::lower_bound(m.memberChars, end, static_cast<uint32_t>(c));
    *memberCost = at != end && *at == c ? m.memberCost[at - m.memberChars] : m.unseenCost[cls];
    return 1 + cls;
}

// The symbol of `c` and the cost of being that member of its class.
inline uint32_t Symbolize(const CharModel& m, char32_t c, uint32_t* memberCost) {
    if (c >= m.denseCount) return SymbolizeRare(m, c, memberCost);
    const uint32_t d = m.dense[c];
    *memberCost = d >> 16;
    return d & 0xFFFF;
}

// ModelStep on a model that has its data.
inline float Step(const CharModel& m, ModelState* state, char32_t c) {
    uint32_t member, symbol;
    if (c < m.denseCount) {
        const uint32_t d = m.dense[c];
        member = d >> 16;
        symbol = d & 0xFFFF;
    } else {
        symbol = SymbolizeRare(m, c, &member);
    }
    uint32_t next = 0;
    const uint32_t cost = SymbolCostCounted(m, state->context, symbol, &next) + member;
    state->context = next;
    return -static_cast<float>(cost) * m.nats;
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
    return {model.start};
}

float ModelStep(const CharModel& model, ModelState* state, char32_t c) {
    if (!model.data) return -16.0f;
    return Step(model, state, c);
}

float ModelStepAhead(const CharModel& model, ModelState* state, char32_t c) {
    if (!model.data) return -16.0f;
    const float p = Step(model, state, c);
    if (state->context != 0) PrefetchBlock(model, state->context);
    return p;
}

float ModelEnd(const CharModel& model, ModelState state) {
    if (!model.data) return -16.0f;
    uint32_t next = 0;
    return -static_cast<float>(SymbolCostCounted(model, state.context, 0, &next)) * model.nats;
}

double ModelScore(const CharModel& model, std::u32string_view text, bool wholeLine) {
    ModelState state = wholeLine ? ModelStart(model) : ModelState{};
    double sum = 0;
    if (model.data) {
        for (char32_t c : text) sum += Step(model, &state, c);
    } else {
        for (size_t i = 0; i < text.size(); ++i) sum += -16.0f;
    }
    if (wholeLine) sum += ModelEnd(model, state);
    return sum;
}

CharModelInfo ModelInfo(const CharModel& model) {
    return {model.order, model.symbols, model.ngrams, model.bytes};
}

uint32_t ModelSymbol(const CharModel& model, char32_t c, float* memberLogProbability) {
    uint32_t member = 0;
    const uint32_t symbol = model.data ? Symbolize(model, c, &member) : 0;
    if (memberLogProbability) *memberLogProbability = -static_cast<float>(member) * model.nats;
    return symbol;
}

float ModelStepBound(const CharModel& model, char32_t c) {
    if (!model.data) return -16.0f;
    uint32_t member = 0;
    const uint32_t symbol = Symbolize(model, c, &member);
    return -static_cast<float>(member + model.leastCost[symbol]) * model.nats;
}

float ModelStepBoundAfter(const CharModel& model, char32_t previous, char32_t c) {
    if (!model.data) return -16.0f;
    uint32_t member = 0, unused = 0;
    const uint32_t before = Symbolize(model, previous, &unused);
    const uint32_t symbol = Symbolize(model, c, &member);
    const uint32_t cost = model.pairLeast[before * model.symbols + symbol] * kPairUnit + member;
    return -static_cast<float>(cost) * model.nats;
}

void ModelStepBoundsAfter(const CharModel& model, const char32_t* previous, size_t count, char32_t c,
                          float* bounds) {
    if (!model.data) {
        std::fill_n(bounds, count, -16.0f);
        return;
    }
    uint32_t member = 0, unused = 0;
    const uint32_t symbol = Symbolize(model, c, &member);
    for (size_t k = 0; k < count; ++k) {
        const uint32_t before = Symbolize(model, previous[k], &unused);
        const uint32_t cost = model.pairLeast[before * model.symbols + symbol] * kPairUnit + member;
        bounds[k] = -static_cast<float>(cost) * model.nats;
    }
}

float ModelSymbolLogProbability(const CharModel& model, ModelState state, uint32_t symbol) {
    if (!model.data || symbol >= model.symbols) return -16.0f;
    uint32_t next = 0;
    return -static_cast<float>(SymbolCost(model, state.context, symbol, &next)) * model.nats;
}

// ModelSymbolsLogProbabilities with the symbols as a set, a bitmap of the
// alphabet like the blocks' own: at each state of the chain, those among its
// children are found by one pass over its list, or by one AND with its
// bitmap, and only the children found cost anything more (the symbols of a
// place are mostly found a state or two down the chain, after many lookups
// in vain). `where` maps each symbol back to its place in `symbols`. False,
// with nothing filled, unless every symbol is in the alphabet and comes once,
// and the alphabet fits kSetWords words.
namespace {

constexpr uint32_t kSetWords = 4;

// The k-th symbol is symbolAt(k).
template <typename SymbolAt>
bool SymbolsAsSet(const CharModel& m, ModelState state, SymbolAt symbolAt, size_t count, float* logProbabilities,
                  ModelState* next) {
    if (m.symbols > 64 * kSetWords || m.bitmapBytes > 8 * kSetWords) return false;
    uint64_t waiting[kSetWords] = {};
    uint8_t where[64 * kSetWords];
    for (size_t k = 0; k < count; ++k) {
        const uint32_t symbol = symbolAt(k);
        if (symbol >= m.symbols) return false;
        const uint64_t bit = uint64_t{1} << (symbol % 64);
        if (waiting[symbol / 64] & bit) return false;
        waiting[symbol / 64] |= bit;
        where[symbol] = static_cast<uint8_t>(k);
    }
    const uint32_t words = m.bitmapBytes / 8;
    const auto found = [&](uint32_t symbol, uint32_t cost, const unsigned char* entries, uint32_t i) {
        const uint8_t k = where[symbol];
        logProbabilities[k] = -static_cast<float>(cost + EntryCost(entries, i)) * m.nats;
        next[k] = {EntryNext(entries, i)};
    };
    uint32_t cost = 0, context = state.context;
    while (context != 0) {
        const uint32_t* block = m.blocks + context;
        const Children children = ChildrenOf(m, block);
        PrefetchBlock(m, block[0]);
        if (children.n >= m.bitmapFrom) {
            // The children in the words before a word are counted only for
            // a word that holds some of the set.
            uint32_t before = 0, counted = 0;
            for (uint32_t w = 0; w < words; ++w) {
                uint64_t word;
                std::memcpy(&word, children.list + 8 * w, sizeof word);
                uint64_t hits = word & waiting[w];
                if (!hits) continue;
                waiting[w] &= ~hits;
                for (; counted < w; ++counted) {
                    uint64_t earlier;
                    std::memcpy(&earlier, children.list + 8 * counted, sizeof earlier);
                    before += CountBits(earlier);
                }
                for (; hits; hits &= hits - 1) {
                    const uint32_t b = static_cast<uint32_t>(std::countr_zero(hits));
                    found(64 * w + b, cost, children.entries, before + CountBits(word & ((uint64_t{1} << b) - 1)));
                }
            }
        } else {
            for (uint32_t i = 0; i < children.n; ++i) {
                uint16_t symbol;
                std::memcpy(&symbol, children.list + 2 * i, sizeof symbol);
                if (symbol >= 64 * kSetWords) break;  // ascending: none of the rest is in the set
                const uint64_t bit = uint64_t{1} << (symbol % 64);
                if (!(waiting[symbol / 64] & bit)) continue;
                waiting[symbol / 64] &= ~bit;
                found(symbol, cost, children.entries, i);
            }
        }
        uint64_t left = 0;
        for (uint32_t w = 0; w < kSetWords; ++w) left |= waiting[w];
        if (!left) return true;
        cost += block[1] & 0xFFFF;
        context = block[0];
    }
    for (uint32_t w = 0; w < kSetWords; ++w) {
        for (uint64_t rest = waiting[w]; rest; rest &= rest - 1) {
            const uint32_t symbol = 64 * w + static_cast<uint32_t>(std::countr_zero(rest));
            found(symbol, cost, m.rootEntries, symbol);
        }
    }
    return true;
}

}  // namespace

// Many symbols after one state. The symbols not yet found wait in a list; at
// each state of the chain those among its children get the back-off costs so
// far plus their own, the rest go on down with its back-off cost added, and
// the root has every symbol. The sums are those of SymbolCost, term for term.
void ModelSymbolsLogProbabilities(const CharModel& model, ModelState state, const uint32_t* symbols, size_t count,
                                  float* logProbabilities, ModelState* next) {
    constexpr size_t kChunk = 64;
    constexpr uint32_t kPrefixWords = 4;  // bitmaps of alphabets up to 256 symbols
    if (count > kChunk) {
        for (size_t at = 0; at < count; at += kChunk) {
            ModelSymbolsLogProbabilities(model, state, symbols + at, std::min(kChunk, count - at),
                                         logProbabilities + at, next + at);
        }
        return;
    }
    if (model.data &&
        SymbolsAsSet(model, state, [symbols](size_t k) { return symbols[k]; }, count, logProbabilities, next)) {
        return;
    }
    uint32_t waiting[kChunk];
    size_t waitingCount = 0;
    for (size_t k = 0; k < count; ++k) {
        if (!model.data || symbols[k] >= model.symbols) {
            logProbabilities[k] = -16.0f;
            next[k] = state;
        } else {
            waiting[waitingCount++] = static_cast<uint32_t>(k);
        }
    }
    uint32_t cost = 0, context = state.context;
    while (context != 0 && waitingCount > 0) {
        const uint32_t* block = model.blocks + context;
        const Children children = ChildrenOf(model, block);
        // The block backed off to is read while this one is searched: most
        // walks go on to it.
        PrefetchBlock(model, block[0]);
        size_t stay = 0;
        if (children.n >= model.bitmapFrom && model.bitmapBytes <= 8 * kPrefixWords) {
            // A bitmap: the children in the words before each are counted
            // once for all the waiting symbols.
            uint32_t before[kPrefixWords];
            CountChildrenBefore(children.list, model.bitmapBytes / 8, before);
            for (size_t w = 0; w < waitingCount; ++w) {
                const uint32_t k = waiting[w];
                const uint32_t i = BitmapChildCounted(children.list, before, children.n, symbols[k]);
                if (i < children.n) {
                    logProbabilities[k] = -static_cast<float>(cost + EntryCost(children.entries, i)) * model.nats;
                    next[k] = {EntryNext(children.entries, i)};
                } else {
                    waiting[stay++] = k;
                }
            }
        } else {
            for (size_t w = 0; w < waitingCount; ++w) {
                const uint32_t k = waiting[w];
                const uint32_t i = FindChild(model, children, symbols[k]);
                if (i < children.n) {
                    logProbabilities[k] = -static_cast<float>(cost + EntryCost(children.entries, i)) * model.nats;
                    next[k] = {EntryNext(children.entries, i)};
                } else {
                    waiting[stay++] = k;
                }
            }
        }
        waitingCount = stay;
        cost += block[1] & 0xFFFF;
        context = block[0];
    }
    for (size_t w = 0; w < waitingCount; ++w) {
        const uint32_t k = waiting[w];
        logProbabilities[k] = -static_cast<float>(cost + RootCost(model, symbols[k])) * model.nats;
        next[k] = {EntryNext(model.rootEntries, symbols[k])};
    }
}

void ModelSymbolsLogProbabilitiesPicked(const CharModel& model, ModelState state, const uint32_t* symbols,
                                        const uint8_t* picked, size_t count, float* logProbabilities,
                                        ModelState* next) {
    constexpr size_t kChunk = 64;
    if (count <= kChunk && model.data &&
        SymbolsAsSet(model, state, [symbols, picked](size_t k) { return symbols[picked[k]]; }, count,
                     logProbabilities, next)) {
        return;
    }
    for (size_t at = 0; at < count; at += kChunk) {
        const size_t n = std::min(kChunk, count - at);
        uint32_t chunk[kChunk];
        for (size_t k = 0; k < n; ++k) chunk[k] = symbols[picked[at + k]];
        ModelSymbolsLogProbabilities(model, state, chunk, n, logProbabilities + at, next + at);
    }
}

// The walks that have not found `c` yet wait in a list: at each round, each
// looks in its state's block, and one that finds it there is done; the
// others add the back-off cost, start reading the block backed off to, and
// wait for the next round. The sums are those of SymbolCost, term for term.
void ModelStepTogether(const CharModel& model, ModelState* states, size_t count, char32_t c,
                       float* logProbabilities) {
    if (!model.data) {
        std::fill_n(logProbabilities, count, -16.0f);
        return;
    }
    uint32_t member = 0;
    const uint32_t symbol = Symbolize(model, c, &member);
    constexpr size_t kChunk = 64;
    for (size_t at = 0; at < count; at += kChunk) {
        const size_t n = std::min(kChunk, count - at);
        ModelState* const s = states + at;
        uint32_t cost[kChunk];
        uint8_t waiting[kChunk];
        for (size_t k = 0; k < n; ++k) PrefetchBlock(model, s[k].context);
        for (size_t k = 0; k < n; ++k) {
            cost[k] = member;
            waiting[k] = static_cast<uint8_t>(k);
        }
        size_t waitingCount = n;
        while (waitingCount > 0) {
            size_t stay = 0;
            for (size_t w = 0; w < waitingCount; ++w) {
                const uint8_t k = waiting[w];
                const uint32_t context = s[k].context;
                if (context == 0) {
                    cost[k] += RootCost(model, symbol);
                    s[k].context = EntryNext(model.rootEntries, symbol);
                    continue;
                }
                const uint32_t* block = model.blocks + context;
                const Children children = ChildrenOf(model, block);
                const uint32_t i = FindChild(model, children, symbol);
                if (i < children.n) {
                    cost[k] += EntryCost(children.entries, i);
                    s[k].context = EntryNext(children.entries, i);
                    continue;
                }
                cost[k] += block[1] & 0xFFFF;
                s[k].context = block[0];
                PrefetchBlock(model, block[0]);
                waiting[stay++] = k;
            }
            waitingCount = stay;
        }
        for (size_t k = 0; k < n; ++k) logProbabilities[at + k] = -static_cast<float>(cost[k]) * model.nats;
    }
}

double ModelStepBounds(const CharModel& model, std::u32string_view text, bool lineStart, bool lineEnd,
                       float* bounds, double least) {
    if (!model.data) {
        for (size_t i = 0; i < text.size() + lineEnd; ++i) {
            if (bounds) bounds[i] = -16.0f;
        }
        return -16.0 * static_cast<double>(text.size() + lineEnd);
    }
    // The costs add up as integers: the sum is the same as that of the
    // bounds, each a whole number of cost units.
    uint64_t total = 0;
    // `least` in cost units: the sum falls below it once the total passes it.
    const double most = -least / model.nats;
    const uint64_t stop = most >= 1.8e19 ? UINT64_MAX : most < 0 ? 0 : static_cast<uint64_t>(most);
    uint32_t previous = 0, member = 0, next = 0;
    if (!text.empty()) {
        // The first step's state is known: its cost is exact.
        previous = Symbolize(model, text[0], &member);
        total = (lineStart ? SymbolCost(model, model.start, previous, &next) : RootCost(model, previous)) + member;
        if (bounds) bounds[0] = -static_cast<float>(total) * model.nats;
    }
    const uint8_t* pairs = model.pairLeast;
    for (size_t i = 1; i < text.size(); ++i) {
        if (total > stop) return -static_cast<double>(total) * model.nats;
        const uint32_t symbol = Symbolize(model, text[i], &member);
        const uint32_t cost = pairs[previous * model.symbols + symbol] * kPairUnit + member;
        if (bounds) bounds[i] = -static_cast<float>(cost) * model.nats;
        total += cost;
        previous = symbol;
    }
    if (lineEnd) {
        const uint32_t cost = !text.empty() ? model.pairLeast[previous * model.symbols] * kPairUnit
                              : lineStart   ? SymbolCost(model, model.start, 0, &next)
                                            : RootCost(model, 0);
        if (bounds) bounds[text.size()] = -static_cast<float>(cost) * model.nats;
        total += cost;
    }
    return -static_cast<double>(total) * model.nats;
}

double ModelStepLows(const CharModel& model, std::u32string_view text, bool lineStart, bool lineEnd, float* lows) {
    constexpr float kNone = -std::numeric_limits<float>::infinity();
    if (!model.data) {
        for (size_t i = 0; i < text.size() + lineEnd; ++i) lows[i] = -16.0f;
        return -16.0 * static_cast<double>(text.size() + lineEnd);
    }
    constexpr uint32_t kNoBound = UINT32_MAX;
    // The most cost of `symbol` after `previous` (and `before` it, where
    // both stand for themselves): the lesser of what the tables say.
    const auto most = [&model](uint32_t before, uint32_t previous, uint32_t symbol) {
        if (!model.pairMost) return kNoBound;
        const uint8_t pair = model.pairMost[previous * model.symbols + symbol];
        uint32_t bound = pair == kNoPairMost ? kNoBound : pair * kPairUnit;
        const uint32_t first = model.firstSelf, n = model.selfCount;
        if (before >= first && previous >= first && symbol >= first) {
            const size_t k = ((static_cast<size_t>(before - first) * n + previous - first) * n) + symbol - first;
            const uint32_t triple = model.tripleMost[k / 2] >> (k % 2 * 4) & 0xF;
            if (triple != kNoTripleMost) bound = std::min(bound, triple * kTripleUnit);
        }
        return bound;
    };
    double sum = 0;
    uint32_t before = 0, previous = 0, member = 0, next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t symbol = Symbolize(model, text[i], &member);
        // The first step's state is known: its cost is exact. The second
        // knows one character before, the others two.
        const uint32_t cost = i > 0       ? most(i > 1 ? before : 0, previous, symbol)
                              : lineStart ? SymbolCost(model, model.start, symbol, &next)
                                          : RootCost(model, symbol);
        sum += lows[i] = cost == kNoBound ? kNone : -static_cast<float>(cost + member) * model.nats;
        before = previous;
        previous = symbol;
    }
    if (lineEnd) {
        const uint32_t cost = !text.empty() ? most(0, previous, 0)
                              : lineStart   ? SymbolCost(model, model.start, 0, &next)
                                            : RootCost(model, 0);
        sum += lows[text.size()] = cost == kNoBound ? kNone : -static_cast<float>(cost) * model.nats;
    }
    return sum;
}

void ModelPrefetch(const CharModel& model, ModelState state) {
#if defined(__GNUC__)
    if (model.data && state.context != 0) __builtin_prefetch(model.blocks + state.context);
#else
    (void)model;
    (void)state;
#endif
}
