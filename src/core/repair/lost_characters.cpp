// The beam search for lost characters. The line is read from its start under
// the Thai model; at a lost place every hypothesis in the beam is weighed
// with each candidate (the model's probability of the candidate where the
// hypothesis stands, without moving on), and only the likeliest go on:
// at most kBeamWidth, none more than kBeamNats behind the best, and one for
// each state (hypotheses the model can no longer tell apart are merged). A
// hypothesis carries its choices as a chain of nodes, so the beam never
// copies text. Then the Thai words' frequencies have a say at each lost
// place (RefineByWords).
#include "lost_characters.h"

#include <algorithm>
#include <cstdint>

#include "char_model.h"
#include "thai_chars.h"
#include "thai_words.h"

namespace {

// Wider beams find likelier lines, at a cost in speed: on the posts, 8
// hypotheses put back 93.2% of the characters, 16 94.5%, 32 94.9% (and the
// words then 95.0%), 48 hardly more. A hypothesis more than kBeamNats behind
// the best is dropped: 8 loses nothing, 6 a little.
constexpr size_t kBeamWidth = 32;
constexpr double kBeamNats = 8.0;

struct Hypothesis {
    ModelState state;
    double score;
    int32_t chain;  // the last choice's node, or -1
};

struct ChoiceNode {
    char32_t c;
    int32_t parent;
};

// An extension of a hypothesis by a candidate, before its state is worked out.
struct Extension {
    double score;
    uint32_t hypothesis;
    uint32_t candidate;
};

// The second thoughts by words: a character outside any word costs
// kOutsideWordNats; a change of a Thai run's reading as words counts
// kWordWeight of its nats; only candidates within kWindowSlack nats of the
// chosen one under the character model, over the kWindow characters from the
// place on, are weighed.
constexpr double kOutsideWordNats = -12.0;
constexpr double kWordWeight = 0.5;
constexpr double kWindowSlack = 4.0;
constexpr size_t kWindow = 6;
constexpr size_t kWordReach = 16;

// How a Thai run reads as words: the best split into words of the Thai words'
// list, each scored by its frequency.
double WordScore(std::u32string_view run) {
    std::vector<double> best(run.size() + 1, -1e300);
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

// The states of the Thai model before each character of `text`, from `from` on.
void StatesOf(const std::u32string& text, size_t from, std::vector<ModelState>* states) {
    const CharModel& thai = TextModel(kThaiModel);
    states->resize(text.size() + 1);
    if (from == 0) (*states)[0] = ModelStart(thai);
    for (size_t i = from; i < text.size(); ++i) {
        ModelState s = (*states)[i];
        ModelStep(thai, &s, text[i]);
        (*states)[i + 1] = s;
    }
}

// The log-likelihood of text[at, at + kWindow) from the state before `at`,
// with `c` at `at`.
double WindowScore(const std::u32string& text, size_t at, char32_t c, ModelState state) {
    const CharModel& thai = TextModel(kThaiModel);
    double sum = ModelStep(thai, &state, c);
    for (size_t i = at + 1; i < text.size() && i < at + kWindow; ++i) sum += ModelStep(thai, &state, text[i]);
    return sum;
}

// Second thoughts on each lost place, with the words: a candidate that the
// character model finds nearly as likely where it stands is taken when the
// run of Thai around it then reads better as words.
void RefineByWords(std::u32string* text, const std::vector<LostPlace>& places) {
    std::vector<ModelState> states;
    StatesOf(*text, 0, &states);
    for (const LostPlace& place : places) {
        const size_t at = place.at;
        const char32_t chosen = (*text)[at];
        // The run of Thai around the place, at most kWordReach characters to
        // either side (long runs of Thai without a space are common).
        size_t start = at, end = at + 1;
        while (start > 0 && at - start < kWordReach && IsThai((*text)[start - 1])) --start;
        while (end < text->size() && end - at <= kWordReach && IsThai((*text)[end])) ++end;
        if (end - start < 2) continue;
        const double base = WindowScore(*text, at, chosen, states[at]);
        const double baseWords = WordScore(std::u32string_view(*text).substr(start, end - start));
        double bestGain = 0;
        char32_t bestChar = chosen;
        for (char32_t c : place.candidates) {
            if (c == chosen) continue;
            const double charDelta = WindowScore(*text, at, c, states[at]) - base;
            if (charDelta < -kWindowSlack) continue;
            (*text)[at] = c;
            const double gain = charDelta + kWordWeight * (WordScore(std::u32string_view(*text).substr(start, end - start)) - baseWords);
            (*text)[at] = chosen;
            if (gain > bestGain) {
                bestGain = gain;
                bestChar = c;
            }
        }
        if (bestChar != chosen) {
            (*text)[at] = bestChar;
            StatesOf(*text, at, &states);
        }
    }
}

}  // namespace

double ChooseLostCharacters(std::u32string* text, const std::vector<LostPlace>& places) {
    const CharModel& thai = TextModel(kThaiModel);
    std::vector<ChoiceNode> nodes;
    nodes.reserve(places.size() * kBeamWidth);
    std::vector<Hypothesis> beam{{ModelStart(thai), 0.0, -1}}, next;
    std::vector<Extension> extensions;
    std::vector<uint32_t> symbols;
    std::vector<float> members;
    size_t place = 0;
    for (size_t i = 0; i < text->size(); ++i) {
        if (place == places.size() || places[place].at != i) {
            const char32_t c = (*text)[i];
            double best = -1e300;
            for (Hypothesis& h : beam) {
                h.score += ModelStep(thai, &h.state, c);
                best = std::max(best, h.score);
            }
            std::erase_if(beam, [&](const Hypothesis& h) { return h.score < best - kBeamNats; });
            continue;
        }
        const std::u32string_view candidates = places[place].candidates;
        symbols.resize(candidates.size());
        members.resize(candidates.size());
        for (size_t k = 0; k < candidates.size(); ++k) symbols[k] = ModelSymbol(thai, candidates[k], &members[k]);
        extensions.clear();
        double best = -1e300;
        for (size_t h = 0; h < beam.size(); ++h) {
            // No candidate makes a hypothesis likelier than it is.
            if (beam[h].score < best - kBeamNats) continue;
            for (size_t k = 0; k < candidates.size(); ++k) {
                const double score =
                    beam[h].score + ModelSymbolLogProbability(thai, beam[h].state, symbols[k]) + members[k];
                if (score < best - kBeamNats) continue;
                best = std::max(best, score);
                extensions.push_back({score, static_cast<uint32_t>(h), static_cast<uint32_t>(k)});
            }
        }
        // The likeliest extensions in order: enough of them sorted for a full
        // beam, the rest only if merges leave it short.
        const auto likelier = [](const Extension& a, const Extension& b) { return a.score > b.score; };
        size_t sorted = std::min(extensions.size(), 2 * kBeamWidth);
        std::partial_sort(extensions.begin(), extensions.begin() + static_cast<ptrdiff_t>(sorted), extensions.end(),
                          likelier);
        next.clear();
        for (size_t x = 0; x < extensions.size(); ++x) {
            if (x == sorted) {
                std::sort(extensions.begin() + static_cast<ptrdiff_t>(x), extensions.end(), likelier);
                sorted = extensions.size();
            }
            const Extension& e = extensions[x];
            if (next.size() == kBeamWidth || e.score < best - kBeamNats) break;
            const Hypothesis& from = beam[e.hypothesis];
            Hypothesis n = from;
            ModelStep(thai, &n.state, candidates[e.candidate]);
            n.score = e.score;
            bool merged = false;
            for (const Hypothesis& kept : next) merged |= kept.state == n.state;
            if (merged) continue;  // a likelier one already stands for that state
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
    RefineByWords(text, places);
    return ModelScore(thai, *text);
}
