// Character n-gram models of text: Thai, other languages' text, English.
// Each is compiled in (data/models/*.bin, made by scripts/make_char_model.py)
// and read in place, so nothing is built at start-up. A model scores text one
// character at a time, carrying what it remembers of the last characters in a
// small state, the way a search over candidate readings needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum TextModelId { kThaiModel, kOtherLanguagesModel, kEnglishModel };

struct CharModel;  // the compiled-in data; see char_model.cpp

// The model; never fails (a model whose data has not been made yet is a flat
// stand-in that gives every symbol of its alphabet the same chance).
const CharModel& TextModel(TextModelId id);

// What the model remembers of the last characters: the longest of them it has
// counts after. Two equal states predict the same; ModelState{} remembers
// nothing (no line start either).
struct ModelState {
    uint32_t context = 0;
    friend bool operator==(ModelState, ModelState) = default;
};

// The state at the start of a line.
ModelState ModelStart(const CharModel& model);

// Natural-log probability of `c` after `*state`, and the state moves on past
// `c`. Any char32_t is accepted: a character the alphabet lacks counts as its
// class (ASCII letter, digit, emoji, other letter...) and pays for which member
// of the class it is. Never -infinity.
float ModelStep(const CharModel& model, ModelState* state, char32_t c);

// The most ModelStep can give `c` after any state: the natural-log
// probability of being that member of its class, plus the best its symbol has
// after any context. A scorer that must reach a score can give up on a text
// once its sum so far and these bounds of the rest fall short.
float ModelStepBound(const CharModel& model, char32_t c);

// The most ModelStep can give `c` after any state that a step on `previous`
// leads to: the bound ModelStepBounds gives a character after the one before
// it (the table of every pair of symbols, plus the cost of being that member
// of its class).
float ModelStepBoundAfter(const CharModel& model, char32_t previous, char32_t c);

// ModelStepBoundAfter(model, previous[k], c) for each of `count` characters
// before the same `c`: the same numbers, `c` looked up once.
void ModelStepBoundsAfter(const CharModel& model, const char32_t* previous, size_t count, char32_t c,
                          float* bounds);

// ModelStep, and then ModelPrefetch of the state it leads to: for a walk
// along a text whose next step follows soon.
float ModelStepAhead(const CharModel& model, ModelState* state, char32_t c);

// Natural-log probability that the line ends here.
float ModelEnd(const CharModel& model, ModelState state);

// Sum over a whole text, start and end included when `wholeLine`; otherwise
// the text is scored from ModelState{} (no context: the middle of a line).
double ModelScore(const CharModel& model, std::u32string_view text, bool wholeLine = true);

// What a model is made of, for the tests and the measures.
struct CharModelInfo {
    uint32_t order = 0;        // n of the n-grams
    uint32_t symbols = 0;      // size of the alphabet: the line boundary, the classes, the characters
    uint32_t ngrams = 0;       // n-grams kept, all orders
    size_t bytes = 0;          // size of the compiled-in data
};
CharModelInfo ModelInfo(const CharModel& model);

// The symbol of the alphabet that `c` counts as (0 is the line boundary), and
// the natural-log probability of being that member of its class (0 for a
// character that stands for itself).
uint32_t ModelSymbol(const CharModel& model, char32_t c, float* memberLogProbability);

// Natural-log probability of alphabet symbol `symbol` after `state` (symbol 0:
// the line ends), without moving the state; the symbols' probabilities sum to
// one at every state.
float ModelSymbolLogProbability(const CharModel& model, ModelState state, uint32_t symbol);

// ModelSymbolLogProbability for each of `count` symbols after the same
// `state`, with the state after each (where ModelStep would leave it): one
// walk down the back-off chain serves them all, each state's block read once,
// as a search that weighs every candidate of a place needs. The numbers are
// exactly those of one symbol at a time. A symbol outside the alphabet gets
// -16 and leaves the state as it is.
void ModelSymbolsLogProbabilities(const CharModel& model, ModelState state, const uint32_t* symbols, size_t count,
                                  float* logProbabilities, ModelState* next);

// ModelSymbolsLogProbabilities of symbols[picked[0]], ..., symbols[picked[count
// - 1]]: the same numbers, for a caller that holds the symbols in one order
// and wants some of them in another.
void ModelSymbolsLogProbabilitiesPicked(const CharModel& model, ModelState state, const uint32_t* symbols,
                                        const uint8_t* picked, size_t count, float* logProbabilities,
                                        ModelState* next);

// ModelStep of the same `c` after each of `count` states, each state moved on
// past it as ModelStep moves it: the walks down the back-off chains go level
// by level together, so that the reads of one state's next block overlap
// those of the others instead of each walk waiting in turn. The numbers are
// exactly those of ModelStep.
void ModelStepTogether(const CharModel& model, ModelState* states, size_t count, char32_t c,
                       float* logProbabilities);

// Bounds of ModelStep along `text`, for scorers that give up on a text once
// it cannot reach a score: bounds[i] is at least what ModelStep gives text[i]
// when the text is scored from ModelStart (`lineStart`) or from ModelState{},
// and with `lineEnd`, bounds[text.size()] is at least what ModelEnd gives
// after it (`bounds` holds text.size() + lineEnd values). The first is exact;
// each other holds whatever state the text before led to: it is the least
// cost of its symbol after any state that a step on the symbol before can
// lead to (a table of every pair of symbols, made with the model's data),
// plus the cost of being that member of its class. Returns their sum;
// `bounds` may be null when only the sum is wanted. Gives up once the sum
// falls below `least`, and then returns a value below it (`bounds` is then
// filled only in part).
double ModelStepBounds(const CharModel& model, std::u32string_view text, bool lineStart, bool lineEnd,
                       float* bounds, double least = -1e300);

// The other way: lows[i] is at most what ModelStep gives text[i], and with
// `lineEnd` lows[text.size()] at most what ModelEnd gives after it, from the
// most costs after the character before and, where the two before stand for
// themselves in the alphabet, after those two (-infinity where the model's
// data holds no bound: only the Thai model's data holds them at all). The
// first is exact. Returns their sum.
double ModelStepLows(const CharModel& model, std::u32string_view text, bool lineStart, bool lineEnd, float* lows);

// Starts the reading of the model's data for `state` without waiting for it:
// a caller about to step many states calls it for each first, so that their
// reads overlap instead of each waiting in turn. Changes nothing.
void ModelPrefetch(const CharModel& model, ModelState state);
