// relayout --auto over a text of many lines. Each line is judged alone
// (JudgeLineAuto); then a doubtful change, which a line alone cannot tell
// from a word of another language, takes the word of the lines around it:
// amid lines typed with the wrong layout it stands, amid lines that read as
// they are it does not. Likewise a line that its runs alone do not show
// typed wrong clearly enough (`dbo` for กิน) is put back after all amid lines
// typed wrong, and nowhere else. It streams: past lines leave only what they said,
// and at most kWindowLines lines after a doubtful one (kWindowUnits of text)
// wait for its turn.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "relayout_auto.h"

// How many lines before and after a doubtful change have a say in it.
constexpr size_t kWindowLines = 64;
// How much text (UTF-16 units) waits at most; past that a doubtful change is
// judged by the lines after it that came so far.
constexpr size_t kWindowUnits = size_t{4} << 20;

// Whether a doubtful change stands, where `forIt` of the other lines of its
// window say the text was typed with the wrong layout or is in the language
// the change reads in, and `againstIt` that it is in the language the change
// reads from. With neither (a line alone, or amid lines without words or of
// doubtful changes only) it stands, as judged alone.
bool KeepDoubtfulChange(size_t forIt, size_t againstIt);

// Whether a change held back (a line that its runs alone do not show typed
// wrong clearly enough) is made after all: only where the window holds
// kLeastSureToPutBack changes that stand on their own, and at most one line
// against it for each kMostAgainstPerFor for it. Text typed right holds no
// such changes, so it stays as it is whatever its neighbours.
constexpr size_t kLeastSureToPutBack = 2;
constexpr size_t kMostAgainstPerFor = 4;
bool PutBackHeldChange(size_t sureChanges, size_t forIt, size_t againstIt);

// What a line's neighbour says of a doubtful change to Thai (`toThai`) or to
// English: +1 for it, -1 against, 0 nothing. Changes that stand on their own
// say the typist's layout was wrong; lines of Thai that stand say the text is
// Thai, lines of Latin letters (or another script's) that it is not.
int SaysOfDoubtful(LineEvidence neighbour, bool toThai);

// Hands on one line, in order: its text, and what the caller put after it
// (its line end). Returns false to stop.
using DocumentOutput = std::function<bool(const std::u16string& text, const std::string& end)>;

struct DocumentLine {
    JudgedLine judged;
    std::string end;
};

struct RelayoutDocument {
    KeyLayout layout = kKedmanee;
    std::deque<LineEvidence> before;  // what the last lines handed on said, kWindowLines at most
    std::deque<DocumentLine> held;    // lines judged, not yet handed on; the first a doubtful change
    size_t heldUnits = 0;
    RelayoutCounts counts;            // the runs put back in the lines handed on
};

// Judges the next line (without its line end) and hands on every line whose
// turn has come. Returns false as soon as `out` does.
bool RelayoutDocumentLine(RelayoutDocument* document, std::u16string_view line, std::string end,
                          const DocumentOutput& out);
// The same for a line judged already by JudgeLineAuto (with the document's
// layout), which may run on another thread: the lines must come in order.
bool RelayoutDocumentJudged(RelayoutDocument* document, JudgedLine judged, std::string end,
                            const DocumentOutput& out);
// Hands on the lines still held, at the end of the text.
bool RelayoutDocumentEnd(RelayoutDocument* document, const DocumentOutput& out);

// A whole text given as its lines, in order; adds the runs put back to *counts.
std::vector<std::u16string> RelayoutLinesAuto(const std::vector<std::u16string>& lines, RelayoutCounts* counts,
                                              KeyLayout layout = kKedmanee);
