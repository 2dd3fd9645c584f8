// The beam search for lost characters. The line is read from its start under
// the Thai model; at a lost place every hypothesis in the beam is weighed
// with each candidate (the model's probabilities of the candidates where the
// hypothesis stands, with the states they lead to, in one walk of the model),
// and only the likeliest go on: none
// more than kBeamNats behind the best, one for each state (hypotheses the
// model can no longer tell apart are merged, at every step), at most kKeep
// of them, and of those only the kBeamWidth likeliest are extended at the
// next lost place, once the characters between have had their say. A
// hypothesis carries its choices as a chain of nodes, so the beam never
// copies text. Then the Thai words' frequencies have a say at each lost
// place (RefineByWords), and at two lost places close together
// (RefinePairsByWords).
#include "lost_characters.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "char_model.h"
#include "thai_chars.h"
#include "thai_words.h"

namespace {

// Wider beams find likelier lines, at a cost in speed. Measured on a fifth of
// the training posts with a model built from the rest: extending 32
// hypotheses and keeping 64 puts back 94.72% of the characters, 32 and 32
// 94.66%, 16 and 32 94.58%. A hypothesis more than kBeamNats behind the best
// is dropped: 8 loses nothing, 6 a little.
constexpr size_t kBeamWidth = 32;
constexpr size_t kKeep = 64;
constexpr double kBeamNats = 8.0;

// The candidates of a place are tried for a hypothesis in the order the model
// gives them after its last two characters alone, and the search stops
// trying them once that order puts them kShortSlack nats behind its first,
// or behind the beam (kShortRaise: as if the whole context made them that
// much likelier). On those posts they change 4 characters in 100,000 and
// spare a third of the model's look-ups. A slack of 4 nats instead of 6
// leaves the share right as it was (94.60% on a fifth of the training posts,
// with a model built from the rest) and spares a fifth of the search's work.
constexpr double kShortSlack = 4.0;
constexpr double kShortRaise = 0.0;

struct Hypothesis {
    double score;
    ModelState state;
    int32_t chain;       // the last choice's node, or -1
    char32_t recent[2];  // the last two characters, oldest first (0: none)
};
static_assert(sizeof(Hypothesis) == 24, "a hypothesis is copied often");

void Push(Hypothesis* h, char32_t c) {
    h->recent[0] = h->recent[1];
    h->recent[1] = c;
}

struct ChoiceNode {
    char32_t c;
    int32_t parent;
};

// An extension of a hypothesis by a candidate, before its state is worked out.
struct Extension {
    double score;
    uint32_t hypothesis;
    uint32_t candidate;
    ModelState next;  // the hypothesis's state after the candidate
};

// An extension's score, for putting them in order: kept as an integer that
// orders as the score does (OrderKey), which is cheaper to compare.
struct ScoredExtension {
    int64_t key;
    uint32_t extension;
};

int64_t OrderKey(double score) {
    const int64_t bits = std::bit_cast<int64_t>(score + 0.0);  // + 0.0: no -0.0
    return bits >= 0 ? bits : bits ^ INT64_MAX;
}

// The extensions within kBeamNats of the best are first sorted into buckets
// by how far behind it they are, an eighth of a nat each, then put in order
// within each bucket. A lower score never lands in an earlier bucket (the
// rounded difference keeps the order of the exact ones), so the order is the
// one a sort of them all would give, at a fraction of the cost: a bucket
// holds a few at most, and the many guesses of a full sort's comparisons go.
constexpr size_t kOrderBuckets = 8 * static_cast<size_t>(kBeamNats) + 1;

size_t OrderBucket(double best, double score) {
    const double behind = (best - score) * 8.0;
    return behind < static_cast<double>(kOrderBuckets - 1) ? static_cast<size_t>(behind) : kOrderBuckets - 1;
}

// The second thoughts by words: a character outside any word costs
// kOutsideWordNats; a change of a Thai run's reading as words counts
// kWordWeight of its nats; only candidates within kWindowSlack nats of the
// chosen one under the character model, over the kWindow characters from the
// place on, are weighed. Two places at most kPairReach apart in a run of Thai
// are also changed together, each to one of its kPairCandidates likeliest
// other candidates over the next kPairRankWindow characters, and weighed over
// the characters up to kPairWindow past the second: on the posts of the
// measure above, 94.72% of the characters right becomes 94.88%.
constexpr double kOutsideWordNats = -12.0;
constexpr double kWordWeight = 0.5;
constexpr double kWindowSlack = 4.0;
constexpr size_t kWindow = 6;
constexpr size_t kWordReach = 16;
constexpr size_t kPairReach = 3;
constexpr size_t kPairCandidates = 8;
constexpr size_t kPairRankWindow = 2;
constexpr size_t kPairWindow = 5;
// What spares most of the words' work: a candidate is weighed over the window
// only when the model finds it at most kStepSlack nats less likely than the
// chosen one where it stands, and a pair only when its two candidates alone
// are at most kPairSlack behind over their kPairRankWindow characters. On
// those posts they cost 0.03% of the characters and spare half the steps.
constexpr double kStepSlack = 6.0;
constexpr double kPairSlack = 8.0;
// What a bound must fall short by before the work it stands for is skipped:
// far more than the rounding of a few floats, so that the skip never depends
// on how a compiler rounds them.
constexpr double kBoundMargin = 1.0 / 64;

// Starts reading `p` without waiting for it.
void Prefetch(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The Thai model, looked up once.
const CharModel& Thai() {
    static const CharModel& thai = TextModel(kThaiModel);
    return thai;
}

// ModelStep under the Thai model, remembered: the search steps the characters
// after a lost place from each candidate's state, and the second thoughts
// step the same characters after the same states again, so the last steps
// are kept in a table of the thread indexed by a hash of the state and the
// character, and overwritten on a collision.
struct RememberedStep {
    uint32_t context = UINT32_MAX;  // the state before (UINT32_MAX: none yet)
    char32_t c = 0;
    uint32_t next = 0;
    float logProbability = 0;
};
constexpr size_t kRememberedSteps = 1 << 15;

RememberedStep& SlotOf(RememberedStep* remembered, ModelState state, char32_t c) {
    const uint32_t h = state.context * 0x9E3779B1u ^ static_cast<uint32_t>(c) * 0x85EBCA77u;
    return remembered[(h ^ h >> 15) & (kRememberedSteps - 1)];
}

float Step(RememberedStep* remembered, ModelState* state, char32_t c) {
    RememberedStep& slot = SlotOf(remembered, *state, c);
    if (slot.context == state->context && slot.c == c) {
        state->context = slot.next;
        return slot.logProbability;
    }
    slot.context = state->context;
    slot.c = c;
    slot.logProbability = ModelStep(Thai(), state, c);
    slot.next = state->context;
    return slot.logProbability;
}

// Step for each of `count` states (at most kStepsTogether), all by the same
// character: those the table remembers at once, the others together
// (ModelStepTogether), then remembered.
constexpr size_t kStepsTogether = 64;

void StepTogether(RememberedStep* remembered, ModelState* states, size_t count, char32_t c, float* logProbabilities) {
    uint8_t missed[kStepsTogether];
    RememberedStep* missedSlots[kStepsTogether];
    ModelState walked[kStepsTogether];
    float walkedSteps[kStepsTogether];
    size_t misses = 0;
    for (size_t k = 0; k < count; ++k) {
        RememberedStep& slot = SlotOf(remembered, states[k], c);
        if (slot.context == states[k].context && slot.c == c) {
            states[k].context = slot.next;
            logProbabilities[k] = slot.logProbability;
        } else {
            missed[misses] = static_cast<uint8_t>(k);
            missedSlots[misses] = &slot;
            walked[misses++] = states[k];
        }
    }
    if (misses == 0) return;
    ModelStepTogether(Thai(), walked, misses, c, walkedSteps);
    // In order, as each was found: where two share a slot, the later stays.
    for (size_t j = 0; j < misses; ++j) {
        const size_t k = missed[j];
        RememberedStep& slot = *missedSlots[j];
        slot.context = states[k].context;
        slot.c = c;
        slot.next = walked[j].context;
        slot.logProbability = walkedSteps[j];
        states[k] = walked[j];
        logProbabilities[k] = walkedSteps[j];
    }
}

RememberedStep* RememberedSteps() {
    thread_local std::unique_ptr<RememberedStep[]> steps(new RememberedStep[kRememberedSteps]);
    return steps.get();
}

// How a Thai run reads as words: the best split into words of the Thai words'
// list, each scored by its frequency.
double WordScore(std::u32string_view run) {
    constexpr size_t kShortRun = 64;
    double shortBest[kShortRun + 1];
    std::vector<double> longBest;
    double* best = shortBest;
    if (run.size() > kShortRun) {
        longBest.resize(run.size() + 1);
        best = longBest.data();
    }
    std::fill_n(best, run.size() + 1, -1e300);
    best[0] = 0;
    ThaiWordMatch words[24];
    for (size_t i = 0; i < run.size(); ++i) {
        if (best[i] == -1e300) continue;
        best[i + 1] = std::max(best[i + 1], best[i] + kOutsideWordNats);
        const size_t n = FindThaiWords(run, i, words, 24);
        for (size_t k = 0; k < n; ++k) {
            best[i + words[k].length] = std::max(best[i + words[k].length], best[i] + words[k].logProbability);
        }
    }
    return best[run.size()];
}

// WordScore of a run kept with what it was worked out from, so that the run
// with a character or two changed is scored again only where the change
// reaches: the best splits of the run's start up to the first change stand,
// and so do the words found from past the last change on (it halves the
// look-ups in the words' list of the second thoughts).
constexpr size_t kKeptRun = 40;  // longer runs are scored whole
constexpr size_t kWordsAt = 24;

struct RunWords {
    bool kept = false;
    double score = 0;
    double best[kKeptRun + 1];            // the best split of run[0, i)
    uint8_t count[kKeptRun];              // the words found from run[i]
    uint8_t read[kKeptRun];               // and the characters looked at to find them
    ThaiWordMatch words[kKeptRun][kWordsAt];
};

// The words that start at each character of the line (FindThaiWords over
// the whole line), found when first needed and kept until a change of the
// line reaches them: the second thoughts weigh runs around each lost place,
// and the runs of places close together overlap. A run's own search from a
// character finds the words no longer than the rest of the run (they come
// shortest first) and reads no further than its end.
struct WordsAt {
    uint16_t count;
    uint16_t read;
    ThaiWordMatch words[kWordsAt];
};

// A line longer than kLineWordsMost characters keeps none (they would take
// too much room): each search is made afresh.
constexpr size_t kLineWordsMost = 4096;

struct LineWords {
    bool keeps = false;          // whether the line's words are kept
    std::vector<uint8_t> known;  // per character: whether `at` holds its words
    std::vector<WordsAt> at;
    size_t mostRead = 0;  // the most characters any kept search read
    WordsAt fresh;        // a search made afresh, when none are kept
};

// Starts the line's words afresh for a line of `size` characters.
void ForgetWords(size_t size, LineWords* line) {
    line->keeps = size <= kLineWordsMost;
    if (!line->keeps) return;
    line->known.assign(size, 0);
    if (line->at.size() < size) line->at.resize(size);
    line->mostRead = 0;
}

// A change of text[x] reaches the words found from x, and from before it by
// the searches that read it.
void ForgetWordsAround(size_t x, LineWords* line) {
    if (!line->keeps) return;
    for (size_t i = x + 1; i-- > 0 && x - i < line->mostRead;) {
        if (line->known[i] && x - i < line->at[i].read) line->known[i] = 0;
    }
}

const WordsAt& WordsFrom(const std::u32string& text, size_t i, LineWords* line) {
    WordsAt& w = line->keeps ? line->at[i] : line->fresh;
    if (!line->keeps || !line->known[i]) {
        size_t read = 0;
        w.count = static_cast<uint16_t>(FindThaiWords(text, i, w.words, kWordsAt, &read));
        w.read = static_cast<uint16_t>(std::min<size_t>(read, UINT16_MAX));
        if (line->keeps) {
            line->known[i] = 1;
            line->mostRead = std::max(line->mostRead, read);
        }
    }
    return w;
}

// The run text[start, end) kept in `r`.
void KeepRunWords(const std::u32string& text, size_t start, size_t end, LineWords* line, RunWords* r) {
    const std::u32string_view run = std::u32string_view(text).substr(start, end - start);
    r->kept = run.size() <= kKeptRun;
    if (!r->kept) {
        r->score = WordScore(run);
        return;
    }
    double* best = r->best;
    std::fill_n(best, run.size() + 1, -1e300);
    best[0] = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        const WordsAt& found = WordsFrom(text, start + i, line);
        const size_t rest = run.size() - i;
        size_t n = found.count;
        while (n > 0 && found.words[n - 1].length > rest) --n;
        std::copy_n(found.words, n, r->words[i]);
        r->count[i] = static_cast<uint8_t>(n);
        r->read[i] = static_cast<uint8_t>(std::min<size_t>(found.read, rest));
        if (best[i] == -1e300) continue;
        best[i + 1] = std::max(best[i + 1], best[i] + kOutsideWordNats);
        for (size_t k = 0; k < n; ++k) {
            const ThaiWordMatch& w = r->words[i][k];
            best[i + w.length] = std::max(best[i + w.length], best[i] + w.logProbability);
        }
    }
    r->score = best[run.size()];
}

// WordScore(run) where `run` is the run kept in `r` with run[first, last]
// changed: the same sums, each worked out the same way.
double WordScoreChanged(const RunWords& r, std::u32string_view run, size_t first, size_t last) {
    if (!r.kept) return WordScore(run);
    double best[kKeptRun + 1];
    std::copy_n(r.best, first + 1, best);
    std::fill(best + first + 1, best + run.size() + 1, -1e300);
    ThaiWordMatch found[kWordsAt];
    for (size_t i = 0; i < run.size(); ++i) {
        // Before the change, a search that stopped short of it finds what it
        // found, and those words' splits stand.
        if (i < first && i + r.read[i] <= first) continue;
        if (best[i] == -1e300) continue;
        best[i + 1] = std::max(best[i + 1], best[i] + kOutsideWordNats);
        const ThaiWordMatch* words = r.words[i];
        size_t n = r.count[i];
        if (i <= last) {
            n = FindThaiWords(run, i, found, kWordsAt);
            words = found;
        }
        for (size_t k = 0; k < n; ++k) {
            best[i + words[k].length] = std::max(best[i + words[k].length], best[i] + words[k].logProbability);
        }
    }
    return best[run.size()];
}

// How the Thai model reads a line: its state before each character, and the
// natural-log probability of each character there.
struct LinePath {
    std::vector<ModelState> states;  // one more than the characters
    std::vector<float> steps;
    RememberedStep* remembered;
    // Per lost place, its candidates walked after the state before it
    // (PlaceSteps): whether they were, the state, and kMaxCandidates steps
    // and states after.
    std::vector<uint8_t> walked;
    std::vector<ModelState> walkedAfter;
    std::vector<float> walkedSteps;
    std::vector<ModelState> walkedNext;
    LineWords words;
};

void PathOf(const std::u32string& text, RememberedStep* remembered, LinePath* line) {
    const CharModel& thai = Thai();
    LinePath& path = *line;
    path.remembered = remembered;
    path.states.resize(text.size() + 1);
    path.steps.resize(text.size());
    path.states[0] = ModelStart(thai);
    for (size_t i = 0; i < text.size(); ++i) {
        ModelState s = path.states[i];
        path.steps[i] = Step(remembered, &s, text[i]);
        path.states[i + 1] = s;
    }
}

// The path again after text[at] changed: only until the states are what they
// were, as the model remembers only the last few characters.
void RepathFrom(const std::u32string& text, size_t at, LinePath* path) {
    ForgetWordsAround(at, &path->words);
    for (size_t i = at; i < text.size(); ++i) {
        ModelState s = path->states[i];
        path->steps[i] = Step(path->remembered, &s, text[i]);
        if (i > at && s == path->states[i + 1]) return;
        path->states[i + 1] = s;
    }
}

constexpr size_t kNowhere = SIZE_MAX;

// How much the log-likelihood of text[a, to) changes with `ca` at `a` (and
// `cb` at `b`, unless b is kNowhere): read from the path's state before `a`,
// and only until the model's state is back on the path.
double ChangeOf(const std::u32string& text, const LinePath& path, size_t a, char32_t ca, size_t b, char32_t cb,
                size_t to) {
    const size_t last = b == kNowhere ? a : b;
    ModelState state = path.states[a];
    double change = 0;
    for (size_t i = a; i < text.size() && i < to; ++i) {
        if (i > last && state == path.states[i]) break;
        const char32_t c = i == a ? ca : i == b ? cb : text[i];
        change += Step(path.remembered, &state, c) - path.steps[i];
    }
    return change;
}

// What ModelStep gives each of `characters` after the same `state`, and
// the state after each, from one walk of the model: false (nothing filled)
// unless each of them stands for itself in the model, as Thai letters do, for
// then it is also what ModelSymbolLogProbability gives them.
constexpr size_t kMaxCandidates = 64;

bool StepsAfter(ModelState state, std::u32string_view characters, float* logProbabilities, ModelState* next) {
    const CharModel& thai = Thai();
    if (characters.size() > kMaxCandidates) return false;
    uint32_t symbols[kMaxCandidates];
    for (size_t k = 0; k < characters.size(); ++k) {
        float member;
        symbols[k] = ModelSymbol(thai, characters[k], &member);
        if (member != 0) return false;
    }
    ModelSymbolsLogProbabilities(thai, state, symbols, characters.size(), logProbabilities, next);
    return true;
}

// The symbols of a place's candidates under the Thai model, with the cost of
// being that member of their class: the same few lists come back at every
// place, so the last ones are kept in a small table of the thread, by the
// list's address (the lists last as long as the program).
struct ListSymbols {
    const char32_t* list = nullptr;
    size_t size = 0;
    bool selves = false;  // every candidate stands for itself in the model
    uint32_t symbols[kMaxCandidates];
    float members[kMaxCandidates];
};

// Null when the list is too long to be kept.
const ListSymbols* SymbolsOf(std::u32string_view candidates) {
    constexpr size_t kLists = 16;
    thread_local ListSymbols lists[kLists];
    if (candidates.size() > kMaxCandidates) return nullptr;
    const uintptr_t address = reinterpret_cast<uintptr_t>(candidates.data());
    ListSymbols& l = lists[(address >> 2 ^ address >> 8) % kLists];
    if (l.list != candidates.data() || l.size != candidates.size()) {
        const CharModel& thai = Thai();
        l.list = candidates.data();
        l.size = candidates.size();
        l.selves = true;
        for (size_t k = 0; k < candidates.size(); ++k) {
            l.symbols[k] = ModelSymbol(thai, candidates[k], &l.members[k]);
            l.selves &= l.members[k] == 0;
        }
    }
    return &l;
}

// StepsAfter for the candidates of a place.
bool StepsAfterPlace(ModelState state, std::u32string_view candidates, float* logProbabilities, ModelState* next) {
    const ListSymbols* l = SymbolsOf(candidates);
    if (!l || !l->selves) return false;
    ModelSymbolsLogProbabilities(Thai(), state, l->symbols, candidates.size(), logProbabilities, next);
    return true;
}

// ChangeOf from text[i] on, after the places changed, for many walks at once:
// walk w (each of the `count` numbers in `walks`, all below kMaxCandidates)
// starts in states[w], the model's state before text[i], with changes[w], the
// change up to i, and reads on until its state is back on the path past
// `last`, the last place changed; changes[w] ends as the change up to there,
// and states[w] where the walk stopped. The walks are stepped together, a
// character at a time (StepTogether): each walk's next state waits on its
// last step, but the walks do not wait on one another.
//
// With `least` (only when i is past `last`, so that the characters read are
// the text's): a caller that wants only the changes not below it lets a walk
// stop as soon as it cannot end there, and that walk's change is then
// -infinity. The most a character still to read can add is the most the
// model can give it (ModelStepBound for the first, ModelStepBoundAfter the
// character before it for the others) less its step on the path, or nothing
// once the walk is back on the path; a walk stops when its change and the
// most of the rest fall short of `least` by more than any rounding.
constexpr size_t kMostWalked = 8;  // the most characters a walk reads when it may stop

// The most the characters of text[first, end) still to read can add, for
// walks from text[first] on that may stop: rest[j - first] for those from
// text[j] to the end. False, with nothing filled, when the walks read too far
// to stop.
bool RestBounds(const std::u32string& text, const LinePath& path, size_t first, size_t end, double* rest) {
    if (!(first < end && end - first <= kMostWalked)) return false;
    const CharModel& thai = Thai();
    rest[end - first] = 0;
    for (size_t j = end; j-- > first;) {
        const float most = j == first ? ModelStepBound(thai, text[j]) : ModelStepBoundAfter(thai, text[j - 1], text[j]);
        rest[j - first] = rest[j + 1 - first] + std::max(0.0, static_cast<double>(most) - path.steps[j]);
    }
    return true;
}

// `knownRest`, when given, is what RestBounds gave for text[i, to) (callers
// that walk from the same place many times work it out once).
void ChangesFrom(const std::u32string& text, const LinePath& path, size_t i, const uint8_t* walks, size_t count,
                 ModelState* states, double* changes, size_t last, size_t to,
                 double least = -std::numeric_limits<double>::infinity(), const double* knownRest = nullptr) {
    static_assert(kMaxCandidates <= kStepsTogether);
    uint8_t going[kMaxCandidates];  // the walks still going
    size_t n = std::min(count, kMaxCandidates);
    std::copy_n(walks, n, going);
    ModelState stepped[kMaxCandidates];
    float steps[kMaxCandidates];
    // rest[j - first]: the most the characters from text[j] to the end can add.
    const size_t first = i, end = std::min(text.size(), to);
    const bool stops = least > -std::numeric_limits<double>::infinity() && i < end && end - i <= kMostWalked;
    double ownRest[kMostWalked + 1];
    const double* rest = knownRest ? knownRest : ownRest;
    if (stops && !knownRest) RestBounds(text, path, first, end, ownRest);
    for (; i < end && n > 0; ++i) {
        size_t stay = 0;
        for (size_t g = 0; g < n; ++g) {
            const uint8_t w = going[g];
            if (i > last && states[w] == path.states[i]) continue;
            if (stops && changes[w] + rest[i - first] < least - kBoundMargin) {
                changes[w] = -std::numeric_limits<double>::infinity();
                continue;
            }
            stepped[stay] = states[w];
            going[stay++] = w;
        }
        n = stay;
        StepTogether(path.remembered, stepped, n, text[i], steps);
        for (size_t g = 0; g < n; ++g) {
            const uint8_t w = going[g];
            states[w] = stepped[g];
            changes[w] += steps[g] - path.steps[i];
        }
    }
}

// StepsAfterPlace for lost place number `p` (at `place.at`) after the path's
// state there, remembered for as long as that state stays: the words' second
// thoughts weigh a place's candidates once alone and again for pairs.
bool PlaceSteps(LinePath* path, size_t p, const LostPlace& place, const float** steps, const ModelState** next) {
    const ModelState state = path->states[place.at];
    float* const placeSteps = &path->walkedSteps[p * kMaxCandidates];
    ModelState* const placeNext = &path->walkedNext[p * kMaxCandidates];
    if (!path->walked[p] || !(path->walkedAfter[p] == state)) {
        if (!StepsAfterPlace(state, place.candidates, placeSteps, placeNext)) return false;
        path->walked[p] = 1;
        path->walkedAfter[p] = state;
    }
    *steps = placeSteps;
    *next = placeNext;
    return true;
}

// The natural-log probability of `c` after `state`.
double StepLogProbability(ModelState state, char32_t c) {
    const CharModel& thai = Thai();
    float member;
    const uint32_t symbol = ModelSymbol(thai, c, &member);
    return ModelSymbolLogProbability(thai, state, symbol) + member;
}

// The run of Thai around text[from, to], at most `reach` characters to either
// side (long runs of Thai without a space are common).
std::pair<size_t, size_t> ThaiRunAround(const std::u32string& text, size_t from, size_t to, size_t reach) {
    size_t start = from, end = to + 1;
    while (start > 0 && from - start < reach && IsThai(text[start - 1])) --start;
    while (end < text.size() && end - to <= reach && IsThai(text[end])) ++end;
    return {start, end};
}

// Second thoughts on each lost place, with the words: a candidate that the
// character model finds nearly as likely where it stands is taken when the
// run of Thai around it then reads better as words.
void RefineByWords(std::u32string* text, const std::vector<LostPlace>& places, LinePath* line) {
    LinePath& path = *line;
    RunWords runWords;
    for (size_t p = 0; p < places.size(); ++p) {
        const LostPlace& place = places[p];
        const size_t at = place.at;
        const char32_t chosen = (*text)[at];
        const auto [start, end] = ThaiRunAround(*text, at, at, kWordReach);
        if (end - start < 2) continue;
        bool kept = false;  // runWords is worked out when first needed
        double bestGain = 0;
        char32_t bestChar = chosen;
        const double chosenStep = path.steps[at];
        const float* steps = nullptr;
        const ModelState* after = nullptr;
        const bool walked = PlaceSteps(&path, p, place, &steps, &after);
        // The changes over the window of the candidates the loop below
        // weighs, walked together.
        ModelState states[kMaxCandidates];
        double deltas[kMaxCandidates];
        if (walked) {
            uint8_t weighed[kMaxCandidates];
            size_t count = 0;
            for (size_t k = 0; k < place.candidates.size(); ++k) {
                if (place.candidates[k] == chosen || steps[k] < chosenStep - kStepSlack) continue;
                weighed[count++] = static_cast<uint8_t>(k);
                states[k] = after[k];
                deltas[k] = steps[k] - path.steps[at];
            }
            ChangesFrom(*text, path, at + 1, weighed, count, states, deltas, at, at + kWindow, -kWindowSlack);
        }
        for (size_t k = 0; k < place.candidates.size(); ++k) {
            const char32_t c = place.candidates[k];
            if (c == chosen) continue;
            const double step = walked ? steps[k] : StepLogProbability(path.states[at], c);
            if (step < chosenStep - kStepSlack) continue;
            const double charDelta = walked ? deltas[k] : ChangeOf(*text, path, at, c, kNowhere, 0, at + kWindow);
            if (charDelta < -kWindowSlack) continue;
            const std::u32string_view run = std::u32string_view(*text).substr(start, end - start);
            if (!kept) KeepRunWords(*text, start, end, &path.words, &runWords);
            kept = true;
            (*text)[at] = c;
            const double gain =
                charDelta + kWordWeight * (WordScoreChanged(runWords, run, at - start, at - start) - runWords.score);
            (*text)[at] = chosen;
            if (gain > bestGain) {
                bestGain = gain;
                bestChar = c;
            }
        }
        if (bestChar != chosen) {
            (*text)[at] = bestChar;
            RepathFrom(*text, at, &path);
        }
    }
}

// The candidates of the place at `at` other than the one chosen, at most
// kPairCandidates of them, likeliest first over kPairRankWindow characters,
// with how much likelier than the chosen one they are there.
size_t LikeliestOthers(const std::u32string& text, LinePath* line, size_t p, const LostPlace& place, char32_t* out,
                       double* outChanges) {
    const LinePath& path = *line;
    const size_t at = place.at;
    const std::u32string_view candidates = place.candidates;
    const float* steps = nullptr;
    const ModelState* after = nullptr;
    const bool walked = PlaceSteps(line, p, place, &steps, &after);
    // Each candidate's change over the window, the candidates walked together.
    ModelState states[kMaxCandidates];
    double changes[kMaxCandidates];
    if (walked) {
        uint8_t others[kMaxCandidates];
        size_t count = 0;
        for (size_t k = 0; k < candidates.size(); ++k) {
            if (candidates[k] == text[at]) continue;
            others[count++] = static_cast<uint8_t>(k);
            states[k] = after[k];
            changes[k] = steps[k] - path.steps[at];
        }
        ChangesFrom(text, path, at + 1, others, count, states, changes, at, at + kPairRankWindow);
    }
    // The likeliest so far in order, kept as they come (the earlier first
    // among equals).
    size_t kept = 0;
    for (size_t k = 0; k < candidates.size(); ++k) {
        const char32_t c = candidates[k];
        if (c == text[at]) continue;
        const double change = walked ? changes[k] : ChangeOf(text, path, at, c, kNowhere, 0, at + kPairRankWindow);
        if (kept == kPairCandidates && !(change > outChanges[kept - 1])) continue;
        size_t i = kept < kPairCandidates ? kept++ : kept - 1;
        for (; i > 0 && change > outChanges[i - 1]; --i) {
            outChanges[i] = outChanges[i - 1];
            out[i] = out[i - 1];
        }
        outChanges[i] = change;
        out[i] = c;
    }
    return kept;
}

// A bound of the first (the likeliest) change LikeliestOthers gives the
// place, never below it (-infinity when it gives none), without walking past
// the place: each candidate's step there, and for the character after it the
// most the model can give it after that candidate (ModelStepBoundAfter), or
// nothing where the walk would be back on the path. Each term is no less
// than its counterpart in the walk, worked out the same way. Infinity when
// the candidates cannot be weighed in one walk.
double LikeliestOtherBound(const std::u32string& text, LinePath* line, size_t p, const LostPlace& place) {
    const LinePath& path = *line;
    const size_t at = place.at;
    const float* steps = nullptr;
    const ModelState* after = nullptr;
    if (!PlaceSteps(line, p, place, &steps, &after)) return std::numeric_limits<double>::infinity();
    static_assert(kPairRankWindow == 2, "the bound reads one character past the place");
    // PlaceSteps walked the candidates: there are at most kMaxCandidates.
    const std::u32string_view candidates = place.candidates;
    float bounds[kMaxCandidates];
    const bool last = at + 1 == text.size();
    if (!last) ModelStepBoundsAfter(Thai(), candidates.data(), candidates.size(), text[at + 1], bounds);
    double most = -std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (candidates[k] == text[at]) continue;
        double change = steps[k] - path.steps[at];
        if (!last) {
            const float next = bounds[k] - path.steps[at + 1];
            change += std::max(next, 0.0f);
        }
        most = std::max(most, change);
    }
    return most;
}

// Second thoughts on two lost places close together in a word, changed at
// once: a word that lost two letters is often read wrong in both, and no
// change of one alone makes it a word.
void RefinePairsByWords(std::u32string* text, const std::vector<LostPlace>& places, LinePath* line) {
    LinePath& path = *line;
    RunWords runWords;
    char32_t nextA[kPairCandidates];
    double nextDeltaA[kPairCandidates];
    size_t nextCountA = 0, nextAFor = SIZE_MAX;
    for (size_t p = 0; p + 1 < places.size(); ++p) {
        const size_t a = places[p].at, b = places[p + 1].at;
        if (b - a > kPairReach) continue;
        bool thai = true;
        for (size_t i = a; i <= b; ++i) thai &= IsThai((*text)[i]);
        if (!thai) continue;
        const auto [start, end] = ThaiRunAround(*text, a, b, kWordReach);
        const std::u32string_view run = std::u32string_view(*text).substr(start, end - start);
        const char32_t chosenA = (*text)[a], chosenB = (*text)[b];
        const size_t to = b + kPairWindow;
        bool kept = false;  // runWords is worked out when first needed
        char32_t listA[kPairCandidates], listB[kPairCandidates];
        double deltaA[kPairCandidates], deltaB[kPairCandidates];
        // The pairs are tried only while the likeliest changes of the two
        // places together stay within kPairSlack; when bounds of them
        // already fall short (by more than any rounding of the floats in
        // between could make up), the lists need not be made. An infinite
        // bound makes the sum infinite or not a number: the lists are made.
        const bool knownA = nextAFor == p;
        const double mostA = !knownA ? LikeliestOtherBound(*text, &path, p, places[p])
                             : nextCountA ? nextDeltaA[0]
                                          : -std::numeric_limits<double>::infinity();
        if (mostA + LikeliestOtherBound(*text, &path, p + 1, places[p + 1]) < -kPairSlack - kBoundMargin) continue;
        size_t countA;
        if (knownA) {
            countA = nextCountA;
            std::copy_n(nextA, countA, listA);
            std::copy_n(nextDeltaA, countA, deltaA);
        } else {
            countA = LikeliestOthers(*text, &path, p, places[p], listA, deltaA);
        }
        const size_t countB = LikeliestOthers(*text, &path, p + 1, places[p + 1], listB, deltaB);
        double bestGain = 0;
        char32_t bestA = chosenA, bestB = chosenB;
        // Every walk below goes on from text[b + 1] to `to`, over the same
        // text: the bounds ahead are worked out at the first.
        double rest[kMostWalked + 1];
        int restKnown = -1;  // -1: not worked out yet
        for (size_t ia = 0; ia < countA && countB > 0 && deltaA[ia] + deltaB[0] >= -kPairSlack; ++ia) {
            // The second place's candidates all follow the same text from
            // the first on: read it once, then weigh them in one walk.
            size_t tried = 0;
            while (tried < countB && deltaA[ia] + deltaB[tried] >= -kPairSlack) ++tried;
            ModelState state = path.states[a];
            double before = 0;
            for (size_t i = a; i < b; ++i) {
                before += Step(path.remembered, &state, i == a ? listA[ia] : (*text)[i]) - path.steps[i];
            }
            float steps[kPairCandidates];
            ModelState after[kPairCandidates];
            double deltas[kPairCandidates];
            const bool walked = StepsAfter(state, std::u32string_view(listB, tried), steps, after);
            if (walked) {
                if (restKnown < 0) restKnown = RestBounds(*text, path, b + 1, std::min(text->size(), to), rest);
                uint8_t walks[kPairCandidates];
                for (size_t ib = 0; ib < tried; ++ib) {
                    walks[ib] = static_cast<uint8_t>(ib);
                    deltas[ib] = before + (steps[ib] - path.steps[b]);
                }
                ChangesFrom(*text, path, b + 1, walks, tried, after, deltas, b, to, -kWindowSlack,
                            restKnown ? rest : nullptr);
            }
            for (size_t ib = 0; ib < tried; ++ib) {
                const double charDelta = walked ? deltas[ib] : ChangeOf(*text, path, a, listA[ia], b, listB[ib], to);
                if (charDelta < -kWindowSlack) continue;
                if (!kept) KeepRunWords(*text, start, end, &path.words, &runWords);
                kept = true;
                (*text)[a] = listA[ia];
                (*text)[b] = listB[ib];
                const double gain =
                    charDelta + kWordWeight * (WordScoreChanged(runWords, run, a - start, b - start) - runWords.score);
                if (gain > bestGain) {
                    bestGain = gain;
                    bestA = listA[ia];
                    bestB = listB[ib];
                }
            }
        }
        (*text)[a] = bestA;
        (*text)[b] = bestB;
        if (bestA != chosenA) RepathFrom(*text, a, &path);
        if (bestB != chosenB) RepathFrom(*text, b, &path);
        if (bestA == chosenA && bestB == chosenB) {
            // The second place's list serves as the first's of the next pair.
            std::copy_n(listB, countB, nextA);
            std::copy_n(deltaB, countB, nextDeltaA);
            nextCountA = countB;
            nextAFor = p + 1;
        }
    }
}

// The candidates of a place ranked by the model after two characters alone,
// likeliest first, with their probabilities there: kept in a table of the
// thread, as the same two characters come back again and again. A hash picks
// a pair of slots; a ranking not in either takes the place of the one of the
// two used less recently.
constexpr size_t kRankSlots = 1 << 14;
constexpr size_t kMaxRanked = 32;
static_assert(kMaxRanked <= kMaxCandidates, "Rank reads the symbols SymbolsOf keeps");

struct alignas(64) RankSlot {
    char32_t recent[2] = {0, 0};
    const char32_t* candidates = nullptr;  // the candidate list, which lasts as long as the program
    uint8_t order[kMaxRanked];             // the candidates' indices, likeliest first
    float logProbabilities[kMaxRanked];    // in that order, so that the likeliest are read together
    uint8_t older = 0;                     // in the first of a pair: which of the two was used less recently
};

uint32_t Mix(uint32_t a, uint32_t b) {
    const uint32_t h = a * 0x9E3779B1u ^ b * 0x85EBCA77u;
    return h ^ h >> 15;
}

RankSlot* RankSlots() {
    thread_local std::unique_ptr<RankSlot[]> slots(new RankSlot[kRankSlots]);
    return slots.get();
}

// The first of the pair of slots for a ranking.
RankSlot* RankSlotsOf(RankSlot* slots, const char32_t* recent, std::u32string_view candidates) {
    const uint32_t key = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(candidates.data()) >> 2);
    return slots + 2 * (Mix(Mix(recent[0], recent[1]), key) & (kRankSlots / 2 - 1));
}

bool Ranks(const RankSlot& slot, const char32_t* recent, std::u32string_view candidates) {
    return slot.recent[0] == recent[0] && slot.recent[1] == recent[1] && slot.candidates == candidates.data();
}

// The ranking in the pair of slots `pair` (RankSlotsOf), made there if neither holds it.
const RankSlot& Rank(const CharModel& model, RankSlot* pair, const char32_t* recent, std::u32string_view candidates) {
    for (uint8_t k = 0; k < 2; ++k) {
        if (Ranks(pair[k], recent, candidates)) {
            pair[0].older = 1 - k;
            return pair[k];
        }
    }
    RankSlot& slot = pair[pair[0].older];
    pair[0].older ^= 1;
    slot.recent[0] = recent[0];
    slot.recent[1] = recent[1];
    slot.candidates = candidates.data();
    ModelState state{};
    if (recent[0]) ModelStep(model, &state, recent[0]);
    if (recent[1]) ModelStep(model, &state, recent[1]);
    const ListSymbols& l = *SymbolsOf(candidates);  // kMaxRanked is less than kMaxCandidates
    const float* members = l.members;
    float logProbabilities[kMaxRanked];
    ModelState after[kMaxRanked];
    ModelSymbolsLogProbabilities(model, state, l.symbols, candidates.size(), logProbabilities, after);
    for (size_t k = 0; k < candidates.size(); ++k) {
        logProbabilities[k] += members[k];
        slot.order[k] = static_cast<uint8_t>(k);
    }
    std::sort(slot.order, slot.order + candidates.size(),
              [&](uint8_t a, uint8_t b) { return logProbabilities[a] > logProbabilities[b]; });
    for (size_t r = 0; r < candidates.size(); ++r) slot.logProbabilities[r] = logProbabilities[slot.order[r]];
    return slot;
}

// The states the hypotheses of the next beam stand for, in an open-addressed
// table with room to spare for kKeep of them, emptied for each place by a
// new generation.
struct StateSet {
    static constexpr size_t kSlots = 4 * kKeep;
    uint32_t generation = 0;
    uint32_t stamps[kSlots] = {};
    uint32_t slots[kSlots];
    void Clear() {
        if (++generation == 0) {
            std::fill_n(stamps, kSlots, 0);
            generation = 1;
        }
    }
    // Adds `state`; false if it was there.
    bool Insert(ModelState state) {
        for (size_t i = Mix(state.context, 0) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            if (stamps[i] != generation) {
                stamps[i] = generation;
                slots[i] = state.context;
                return true;
            }
            if (slots[i] == state.context) return false;
        }
    }
};
static_assert((StateSet::kSlots & (StateSet::kSlots - 1)) == 0);

// Up to kFewHypotheses, the beam finds a hypothesis of the same state by
// looking through those kept; beyond, by this table of the states kept so far
// and where they stand, emptied for each character by a new generation.
constexpr size_t kFewHypotheses = 8;

struct StateIndex {
    static constexpr size_t kSlots = 4 * kKeep;
    uint32_t generation = 0;
    uint32_t stamps[kSlots] = {};
    uint32_t contexts[kSlots];
    uint32_t indices[kSlots];
    void Clear() {
        if (++generation == 0) {
            std::fill_n(stamps, kSlots, 0);
            generation = 1;
        }
    }
    // Where `state` stands; if nowhere yet, it is put at `end`, which is returned.
    uint32_t Find(ModelState state, uint32_t end) {
        for (size_t i = Mix(state.context, 0) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            if (stamps[i] != generation) {
                stamps[i] = generation;
                contexts[i] = state.context;
                indices[i] = end;
                return end;
            }
            if (contexts[i] == state.context) return indices[i];
        }
    }
};
static_assert((StateIndex::kSlots & (StateIndex::kSlots - 1)) == 0);

// Puts the beam in order, likeliest first (the earlier first among equals),
// and keeps the kBeamWidth likeliest; `spare` and `ranks` are room to work in.
void KeepLikeliest(std::vector<Hypothesis>* beam, std::vector<Hypothesis>* spare, std::vector<uint32_t>* ranks) {
    const std::vector<Hypothesis>& b = *beam;
    if (b.size() < 2) return;
    std::vector<uint32_t>& order = *ranks;
    order.resize(b.size());
    // By insertion: the beam is small, and often nearly in order already.
    for (uint32_t i = 0; i < b.size(); ++i) {
        size_t j = i;
        for (; j > 0 && b[order[j - 1]].score < b[i].score; --j) order[j] = order[j - 1];
        order[j] = i;
    }
    spare->clear();
    for (size_t r = 0; r < b.size() && r < kBeamWidth; ++r) spare->push_back(b[order[r]]);
    beam->swap(*spare);
}

// What the search works in, kept by each thread from line to line so that
// nothing is allocated again.
struct Workspace {
    std::vector<ChoiceNode> nodes;
    std::vector<Hypothesis> beam, next;
    std::vector<Extension> extensions;
    std::vector<ScoredExtension> order;
    std::vector<uint8_t> buckets;  // each extension's bucket (UINT8_MAX: too far behind)
    std::vector<uint32_t> longSymbols;  // a list of candidates too long for SymbolsOf
    std::vector<float> longMembers;
    std::vector<float> reachedLogProbabilities;
    std::vector<ModelState> reachedStates;
    StateIndex stateIndex;
    StateSet taken;
    LinePath path;
    std::vector<uint32_t> ranks;
};

}  // namespace

double ChooseLostCharacters(std::u32string* text, const std::vector<LostPlace>& places) {
    const CharModel& thai = Thai();
    RememberedStep* const remembered = RememberedSteps();
    RankSlot* const rankSlots = RankSlots();
    thread_local std::unique_ptr<Workspace> workspace(new Workspace);
    Workspace& w = *workspace;
    std::vector<ChoiceNode>& nodes = w.nodes;
    std::vector<Hypothesis>& beam = w.beam;
    std::vector<Hypothesis>& next = w.next;
    std::vector<Extension>& extensions = w.extensions;
    std::vector<ScoredExtension>& order = w.order;
    std::vector<uint8_t>& buckets = w.buckets;
    std::vector<uint32_t>& longSymbols = w.longSymbols;
    std::vector<float>& longMembers = w.longMembers;
    std::vector<float>& reachedLogProbabilities = w.reachedLogProbabilities;
    std::vector<ModelState>& reachedStates = w.reachedStates;
    StateIndex& stateIndex = w.stateIndex;
    nodes.clear();
    beam.assign(1, {0.0, ModelStart(thai), -1, {0, 0}});
    size_t place = 0;
    for (size_t i = 0; i < text->size(); ++i) {
        if (place == places.size() || places[place].at != i) {
            const char32_t c = (*text)[i];
            // Every hypothesis steps by the same character: together, so
            // that the model's reads overlap. (The beam never holds more
            // than kKeep.)
            static_assert(kKeep <= kStepsTogether);
            double best = -1e300;
            ModelState states[kKeep];
            float steps[kKeep];
            for (size_t k = 0; k < beam.size(); ++k) states[k] = beam[k].state;
            StepTogether(remembered, states, beam.size(), c, steps);
            for (size_t k = 0; k < beam.size(); ++k) {
                Hypothesis& h = beam[k];
                h.state = states[k];
                h.score += steps[k];
                Push(&h, c);
                best = std::max(best, h.score);
            }
            // Drop what falls too far behind, and merge hypotheses the step
            // brought to the same state: the likeliest stands for them all.
            size_t kept = 0;
            const bool many = beam.size() > kFewHypotheses;
            if (many) stateIndex.Clear();
            for (size_t h = 0; h < beam.size(); ++h) {
                if (beam[h].score < best - kBeamNats) continue;
                size_t same = 0;
                if (many) {
                    same = stateIndex.Find(beam[h].state, static_cast<uint32_t>(kept));
                } else {
                    while (same < kept && !(beam[same].state == beam[h].state)) ++same;
                }
                if (same == kept) {
                    beam[kept++] = beam[h];
                } else if (beam[h].score > beam[same].score) {
                    beam[same] = beam[h];
                }
            }
            beam.resize(kept);
            continue;
        }
        const std::u32string_view candidates = places[place].candidates;
        // Room for every candidate (kept from place to place, only ever grown).
        if (reachedLogProbabilities.size() < candidates.size()) {
            reachedLogProbabilities.resize(candidates.size());
            reachedStates.resize(candidates.size());
        }
        const ListSymbols* listSymbols = SymbolsOf(candidates);
        if (!listSymbols) {
            longSymbols.resize(candidates.size());
            longMembers.resize(candidates.size());
            for (size_t k = 0; k < candidates.size(); ++k) {
                longSymbols[k] = ModelSymbol(thai, candidates[k], &longMembers[k]);
            }
        }
        const uint32_t* symbols = listSymbols ? listSymbols->symbols : longSymbols.data();
        const float* members = listSymbols ? listSymbols->members : longMembers.data();
        // The likeliest hypotheses first: no candidate makes a hypothesis
        // likelier than it is, so the first that falls behind ends the loop.
        KeepLikeliest(&beam, &next, &w.ranks);
        // Room for every extension of the hypotheses that may be extended.
        if (extensions.size() < beam.size() * candidates.size()) extensions.resize(beam.size() * candidates.size());
        size_t extended = 0;
        double best = -1e300;
        const bool ranked = candidates.size() <= kMaxRanked;
        // The reads of every hypothesis's ranking and model data are started
        // together before the first is needed, so that they overlap.
        RankSlot* pairs[kBeamWidth];
        for (size_t k = 0; k < beam.size(); ++k) {
            const Hypothesis& h = beam[k];
            if (ranked) {
                // Each slot's first two lines: the first candidates' probabilities.
                RankSlot* const pair = RankSlotsOf(rankSlots, h.recent, candidates);
                pairs[k] = pair;
                Prefetch(pair);
                Prefetch(reinterpret_cast<const char*>(pair) + 64);
                Prefetch(pair + 1);
                Prefetch(reinterpret_cast<const char*>(pair + 1) + 64);
            }
            ModelPrefetch(thai, h.state);
        }
        for (size_t h = 0; h < beam.size() && beam[h].score >= best - kBeamNats; ++h) {
            const RankSlot* rank = ranked ? &Rank(thai, pairs[h], beam[h].recent, candidates) : nullptr;
            // The candidates the loop below may reach: in the order of the
            // ranking, up to where it falls kShortSlack behind its first or
            // behind the beam as it stands now (the beam's best only rises, so
            // the loop stops there at the latest). Their probabilities, and
            // the states after them, come from one walk of the model.
            size_t reach = candidates.size();
            if (ranked) {
                const float first = rank->logProbabilities[0];
                for (reach = 1; reach < candidates.size(); ++reach) {
                    const float shortLogProbability = rank->logProbabilities[reach];
                    if (shortLogProbability < first - kShortSlack ||
                        beam[h].score + shortLogProbability + kShortRaise < best - kBeamNats) {
                        break;
                    }
                }
            }
            if (ranked) {
                ModelSymbolsLogProbabilitiesPicked(thai, beam[h].state, symbols, rank->order, reach,
                                                   reachedLogProbabilities.data(), reachedStates.data());
            } else {
                ModelSymbolsLogProbabilities(thai, beam[h].state, symbols, reach, reachedLogProbabilities.data(),
                                             reachedStates.data());
            }
            for (size_t r = 0; r < reach; ++r) {
                const size_t k = ranked ? rank->order[r] : r;
                if (ranked && r > 0) {
                    const float shortLogProbability = rank->logProbabilities[r];
                    if (beam[h].score + shortLogProbability + kShortRaise < best - kBeamNats) break;
                }
                const double score = beam[h].score + reachedLogProbabilities[r] + members[k];
                if (score < best - kBeamNats) continue;
                best = std::max(best, score);
                extensions[extended++] = {score, static_cast<uint32_t>(h), static_cast<uint32_t>(k), reachedStates[r]};
            }
        }
        // The extensions still within kBeamNats of the best, likeliest first
        // (the earlier first among equals).
        uint32_t bucketEnds[kOrderBuckets + 1] = {};
        if (buckets.size() < extended) buckets.resize(extended);
        for (size_t k = 0; k < extended; ++k) {
            if (extensions[k].score < best - kBeamNats) {
                buckets[k] = UINT8_MAX;
                continue;
            }
            buckets[k] = static_cast<uint8_t>(OrderBucket(best, extensions[k].score));
            ++bucketEnds[buckets[k] + 1];
        }
        for (size_t b = 0; b < kOrderBuckets; ++b) bucketEnds[b + 1] += bucketEnds[b];
        order.resize(bucketEnds[kOrderBuckets]);
        uint32_t filled[kOrderBuckets];
        std::copy_n(bucketEnds, kOrderBuckets, filled);
        for (size_t k = 0; k < extended; ++k) {
            if (buckets[k] != UINT8_MAX) order[filled[buckets[k]]++] = {OrderKey(extensions[k].score), static_cast<uint32_t>(k)};
        }
        // Within a bucket by insertion, which keeps the earlier first among
        // equals; a bucket is put in order only once the beam reaches it.
        next.clear();
        StateSet& taken = w.taken;
        taken.Clear();
        size_t bucket = 0;
        for (size_t r = 0; r < order.size() && next.size() < kKeep; ++r) {
            if (r == bucketEnds[bucket]) {
                while (bucketEnds[bucket + 1] == r) ++bucket;
                for (size_t i = r + 1; i < bucketEnds[bucket + 1]; ++i) {
                    const ScoredExtension o = order[i];
                    size_t j = i;
                    for (; j > r && order[j - 1].key < o.key; --j) order[j] = order[j - 1];
                    order[j] = o;
                }
                ++bucket;
            }
            const ScoredExtension& o = order[r];
            const Extension& e = extensions[o.extension];
            const Hypothesis& from = beam[e.hypothesis];
            Hypothesis n = from;
            n.state = e.next;
            Push(&n, candidates[e.candidate]);
            n.score = e.score;
            if (!taken.Insert(n.state)) continue;  // a likelier one already stands for that state
            nodes.push_back({candidates[e.candidate], from.chain});
            n.chain = static_cast<int32_t>(nodes.size() - 1);
            next.push_back(n);
        }
        beam.swap(next);
        ++place;
    }
    const Hypothesis* best = &beam[0];
    double bestScore = -1e300;
    for (const Hypothesis& h : beam) {
        const double score = h.score + ModelEnd(thai, h.state);
        if (score > bestScore) {
            bestScore = score;
            best = &h;
        }
    }
    int32_t node = best->chain;
    for (size_t k = places.size(); k-- > 0 && node >= 0;) {
        (*text)[places[k].at] = nodes[static_cast<size_t>(node)].c;
        node = nodes[static_cast<size_t>(node)].parent;
    }
    // RefineByWords keeps the path up to date with the changes it makes.
    LinePath& path = w.path;
    PathOf(*text, remembered, &path);
    // Whether each place's candidates were walked; the room for what they
    // gave is kept from line to line, only ever grown.
    path.walked.assign(places.size(), 0);
    ForgetWords(text->size(), &path.words);
    if (path.walkedAfter.size() < places.size()) {
        path.walkedAfter.resize(places.size());
        path.walkedSteps.resize(places.size() * kMaxCandidates);
        path.walkedNext.resize(places.size() * kMaxCandidates);
    }
    RefineByWords(text, places, &path);
    RefinePairsByWords(text, places, &path);
    // The path is the line's reading as it stands: its steps in order, then
    // the line's end, are ModelScore's sum.
    double score = 0;
    for (const float step : path.steps) score += step;
    return score + ModelEnd(thai, path.states.back());
}
