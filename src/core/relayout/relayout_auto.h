// Which runs of a line were typed with the other keyboard layout on, and the
// line put back: Thai typed under US (l;ylfu for สวัสดี) and English typed
// under Kedmanee (้ำสสน for hello), or under Pattachote. Judged by the
// compiled-in character models of Thai, English and other languages' text
// (src/core/model/): platform-free, nothing read at run time. A line judged
// alone may be doubtful; relayout_document.h judges it by its neighbours.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "layout_keys.h"

struct RelayoutCounts {
    size_t toThai = 0;     // runs put back from US keys to Thai
    size_t toEnglish = 0;  // runs put back from Kedmanee keys to English
};

// The line (without its LF; a CR at its end stays where it is) with each run
// between spaces that was clearly typed with the other layout put back, and
// everything else as it was; `layout` is the Thai layout of the keys. Adds
// what it changed to *counts.
std::u16string RelayoutLineAuto(std::u16string_view line, RelayoutCounts* counts, KeyLayout layout = kKedmanee);

// What a judged line says of the text around it.
enum LineEvidence : unsigned char {
    kNoEvidence,       // no word (empty, numbers, signs), or a change judged unsure
    kThaiStands,       // Thai words, and nothing changed
    kOtherStands,      // words of Latin letters or another script, and nothing changed
    kSureChange,       // runs put back that together gain kSureGain or more
    kDoubtfulChange,   // runs put back that gain less: words of another
                       // language (`grupo`) may read as a Thai word that well
    kHeldBackChange,   // left as it was, as its runs alone do not show the
                       // layout clearly (a lone short run, `57'` for ถึง); the
                       // reading is in heldBack
};

// What the runs put back in a line must gain together, in nats, for the
// change to stand on its own. Lone words of other languages typed as they are
// gain up to 9 as Thai (`grupoj=`, `d'abr.`); so do one-word Thai posts typed
// on US keys (`mugff`, 6.8). Those lines take their neighbours' word.
constexpr double kSureGain = 12.0;

struct JudgedLine {
    std::u16string text;      // the line put back (as RelayoutLineAuto gives it)
    std::u16string original;  // the line as it was, where text differs; else empty
    RelayoutCounts counts;    // the runs put back
    LineEvidence evidence = kNoEvidence;
    std::u16string heldBack;        // with kHeldBackChange: the line put back all the same
    RelayoutCounts heldBackCounts;  // and the runs that would put back
};

// RelayoutLineAuto's judgement of one line, and how sure it is.
JudgedLine JudgeLineAuto(std::u16string_view line, KeyLayout layout = kKedmanee);

// The same judgement reached the long way: every run judged by the general
// course alone, and every line put back judged again whole, where
// JudgeLineAuto takes a plain run (all Thai keys, or all US keys) in one pass
// and, judging a line put back again, reuses what the first judging scored.
// The two must agree exactly; tests hold them to it.
JudgedLine JudgeLineAutoGeneral(std::u16string_view line, KeyLayout layout = kKedmanee);

// The judging keeps, on each thread, the judgements of short runs met more
// than once (words come back line after line), and takes them when it meets
// the same run again: the same judgement, found sooner. This forgets them,
// for measures that time the same text again from the start.
void RelayoutForgetKeptRuns();
