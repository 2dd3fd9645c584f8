// relayout --auto over a text of many lines: a doubtful change judged by the
// lines around it (see relayout_document.h).
#include "relayout_document.h"

#include <algorithm>
#include <utility>

namespace {

// The UTF-16 units a held line keeps in all three strings; heldUnits adds this on push and takes
// the same away on hand-on, so the two must stay matched.
size_t UnitsOf(const DocumentLine& line) {
    return line.judged.text.size() + line.judged.original.size() + line.judged.heldBack.size();
}

// Settles the first held line, a doubtful change, by its window: the lines
// handed on before it and those held after it.
void SettleDoubtful(RelayoutDocument* document) {
    JudgedLine& judged = document->held.front().judged;
    const bool heldBack = judged.evidence == kHeldBackChange;
    const RelayoutCounts& change = heldBack ? judged.heldBackCounts : judged.counts;
    // The way of the change is the larger of its counts, with a tie read as to Thai; e.g. 1 run
    // each way counts as toThai.
    const bool toThai = change.toThai >= change.toEnglish;
    size_t sure = 0, forIt = 0, againstIt = 0;
    // A neighbour's word comes from SaysOfDoubtful: with toThai, a kThaiStands neighbour is for it
    // and kOtherStands against; kSureChange is for it either way. Lines handed on still as
    // kDoubtfulChange or kHeldBackChange say nothing.
    auto count = [&](LineEvidence e) {
        const int says = SaysOfDoubtful(e, toThai);
        sure += e == kSureChange;
        forIt += says > 0;
        againstIt += says < 0;
    };
    for (LineEvidence e : document->before) count(e);
    // At most kWindowLines lines after the first, as held[0] is the line being settled.
    const size_t after = std::min(document->held.size(), kWindowLines + 1);
    for (size_t k = 1; k < after; ++k) count(document->held[k].judged.evidence);
    // A held-back line is put back only on enough sure neighbours; otherwise it stays as it was
    // and its counts stay empty.
    if (heldBack) {
        if (!PutBackHeldChange(sure, forIt, againstIt)) return;
        judged.original = std::move(judged.text);
        judged.text = std::move(judged.heldBack);
        judged.heldBack.clear();
        judged.counts = judged.heldBackCounts;
        return;
    }
    // A doubtful change stands on a tie, even 0 for and 0 against; it is undone only when more
    // neighbours are against it, and its counts go to zero.
    if (KeepDoubtfulChange(forIt, againstIt)) return;
    judged.text = std::move(judged.original);
    judged.original.clear();
    judged.counts = RelayoutCounts{};
}

// Hands on the held lines up to the first doubtful change whose window is
// not complete yet; with `end`, all of them.
bool HandOn(RelayoutDocument* document, bool end, const DocumentOutput& out) {
    while (!document->held.empty()) {
        DocumentLine& first = document->held.front();
        if (first.judged.evidence == kDoubtfulChange || first.judged.evidence == kHeldBackChange) {
            // The window is complete once kWindowLines lines follow the first, or the held text
            // passes kWindowUnits.
            const bool waiting = document->held.size() <= kWindowLines && document->heldUnits <= kWindowUnits;
            if (waiting && !end) return true;
            SettleDoubtful(document);
        }
        // Counted after settling, so the totals hold only the changes that stand.
        document->counts.toThai += first.judged.counts.toThai;
        document->counts.toEnglish += first.judged.counts.toEnglish;
        document->before.push_back(first.judged.evidence);
        if (document->before.size() > kWindowLines) document->before.pop_front();
        document->heldUnits -= UnitsOf(first);
        // first refers into held, so it is written before pop_front; the line leaves held even
        // when writing fails.
        const bool written = out(first.judged.text, first.end);
        document->held.pop_front();
        if (!written) return false;
    }
    return true;
}

}  // namespace

bool KeepDoubtfulChange(size_t forIt, size_t againstIt) {
    return againstIt <= forIt;
}

bool PutBackHeldChange(size_t sureChanges, size_t forIt, size_t againstIt) {
    // e.g. if kMostAgainstPerFor were 2, 4 for and 2 against would pass and 3 against would not.
    return sureChanges >= kLeastSureToPutBack && againstIt * kMostAgainstPerFor <= forIt;
}

int SaysOfDoubtful(LineEvidence neighbour, bool toThai) {
    switch (neighbour) {
    case kSureChange: return 1;
    case kThaiStands: return toThai ? 1 : -1;
    case kOtherStands: return toThai ? -1 : 1;
    default: return 0;
    }
}

bool RelayoutDocumentLine(RelayoutDocument* document, std::u16string_view line, std::string end,
                          const DocumentOutput& out) {
    return RelayoutDocumentJudged(document, JudgeLineAuto(line, document->layout), std::move(end), out);
}

bool RelayoutDocumentJudged(RelayoutDocument* document, JudgedLine judged, std::string end,
                            const DocumentOutput& out) {
    // Every line waits in held, even a sure one, so lines reach out in input order.
    document->held.push_back({std::move(judged), std::move(end)});
    document->heldUnits += UnitsOf(document->held.back());
    return HandOn(document, false, out);
}

bool RelayoutDocumentEnd(RelayoutDocument* document, const DocumentOutput& out) {
    return HandOn(document, true, out);
}

std::vector<std::u16string> RelayoutLinesAuto(const std::vector<std::u16string>& lines, RelayoutCounts* counts,
                                              KeyLayout layout) {
    RelayoutDocument document;
    document.layout = layout;
    std::vector<std::u16string> out;
    out.reserve(lines.size());
    // Never fails, so one line comes out for each line in, in order.
    const DocumentOutput keep = [&](const std::u16string& text, const std::string&) {
        out.push_back(text);
        return true;
    };
    for (const std::u16string& line : lines) RelayoutDocumentLine(&document, line, std::string(), keep);
    RelayoutDocumentEnd(&document, keep);
    counts->toThai += document.counts.toThai;
    counts->toEnglish += document.counts.toEnglish;
    return out;
}
