// The beam search for lost characters. The line is read from its start under
// the Thai model; at a lost place every hypothesis in the beam goes on with
// each candidate, hypotheses the model can no longer tell apart (same state)
// are merged, and only the likeliest kBeamWidth go on. A hypothesis carries
// its choices as a chain of nodes, so the beam never copies text.
#include "lost_characters.h"

#include <algorithm>
#include <cstdint>

#include "char_model.h"

namespace {

constexpr size_t kBeamWidth = 8;

struct Hypothesis {
    ModelState state;
    double score;
    int32_t chain;  // the last choice's node, or -1
};

struct ChoiceNode {
    char32_t c;
    int32_t parent;
};

// Keeps the likeliest hypothesis of each state, then the likeliest kBeamWidth.
void Prune(std::vector<Hypothesis>* beam) {
    std::sort(beam->begin(), beam->end(), [](const Hypothesis& a, const Hypothesis& b) {
        return a.score > b.score;
    });
    size_t kept = 0;
    for (size_t i = 0; i < beam->size() && kept < kBeamWidth; ++i) {
        bool seen = false;
        for (size_t k = 0; k < kept && !seen; ++k) seen = (*beam)[k].state == (*beam)[i].state;
        if (!seen) (*beam)[kept++] = (*beam)[i];
    }
    beam->resize(kept);
}

}  // namespace

double ChooseLostCharacters(std::u32string* text, const std::vector<LostPlace>& places) {
    const CharModel& thai = TextModel(kThaiModel);
    std::vector<ChoiceNode> nodes;
    nodes.reserve(places.size() * kBeamWidth * 4);
    std::vector<Hypothesis> beam{{ModelStart(thai), 0.0, -1}}, next;
    size_t place = 0;
    for (size_t i = 0; i < text->size(); ++i) {
        if (place < places.size() && places[place].at == i) {
            next.clear();
            for (const Hypothesis& h : beam) {
                for (char32_t c : places[place].candidates) {
                    Hypothesis n = h;
                    n.score += ModelStep(thai, &n.state, c);
                    nodes.push_back({c, h.chain});
                    n.chain = static_cast<int32_t>(nodes.size() - 1);
                    next.push_back(n);
                }
            }
            Prune(&next);
            beam.swap(next);
            ++place;
            continue;
        }
        const char32_t c = (*text)[i];
        for (Hypothesis& h : beam) h.score += ModelStep(thai, &h.state, c);
        if (beam.size() > 1) Prune(&beam);
    }
    for (Hypothesis& h : beam) h.score += ModelEnd(thai, h.state);
    const Hypothesis* best = &beam[0];
    for (const Hypothesis& h : beam) {
        if (h.score > best->score) best = &h;
    }
    int32_t node = best->chain;
    for (size_t k = places.size(); k-- > 0 && node >= 0;) {
        (*text)[places[k].at] = nodes[static_cast<size_t>(node)].c;
        node = nodes[static_cast<size_t>(node)].parent;
    }
    return best->score;
}
