// The judging of relayout --auto, by likelihood. A line is cut into runs at
// spaces (and tabs). Each run that could have been typed with the other layout
// on gets a gain: the log-likelihood of its best reading in the other layout
// (Thai typed under US by the Thai model, English typed under the Thai layout
// by the English model) less that of the best explanation of the run as it
// stands (Thai, English, or another language). A reading may keep the signs
// around the run as they were typed (`(l;ylfu)` as `(สวัสดี)`), or, to English,
// the signs among the Thai (`--้ำสย` as `--help`). Where a run and its reading
// come far apart on the way, the run is judged there (FarApart).
//
// Then the line decides as a whole: each run is typed right or wrong, and the
// choice of the runs that are wrong is the one that wins most, where a line
// pays a margin to be wrong at all and another each time it switches between
// right and wrong, or between layouts within a wrong stretch. Neighbouring
// runs that the choice reads in one language gain what the model says of
// them side by side (`size of your` against `size นด your`). So a line typed
// wrong as a whole, or from some space on, comes back whole; a run alone
// must win by a wide margin; a one- or two-letter run (`a`, `ๆ`, `fb`)
// brings little gain of its own and goes with the words it reads best
// beside; and the runs around a doubtful run decide it. Last, runs on US
// keys chosen to become Thai must show it together: several that each gain
// little (words of another Latin-script language, `el grupo`), or a few beside
// words, capitals or printf conversions that read as they are, stay.
//
// Never touched: lines that hold letters of other scripts (another
// language's), numbers, URLs, e-mail addresses, hashtags and mentions, runs
// with characters that no key of the other layout types (other scripts, Thai
// and Latin letters mixed), and runs too long to be words. Such runs are
// neutral: they neither gain nor pay.
#include "relayout_auto.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "char_model.h"
#include "layout_keys.h"

namespace {

enum Direction { kKeep, kToThai, kToEnglish };

// Runs longer than this stay as they are: no word is.
constexpr size_t kLongestRun = 1000;

// What a line pays, in nats, for a stretch of runs typed wrong: kWrongLine
// for each stretch, kEnter more where it starts after a right run, and
// kSwitch where it ends before one. So a line wrong as a whole pays least,
// one wrong from some space on or up to it a little more, and a run alone
// amid right runs most.
constexpr double kWrongLine = 6.0;
// More English words and names read as likely Thai through Pattachote's
// keys than through Kedmanee's (`Mro, Mru` as ฮอวะ ฮอด): a line pays more
// to be wrong under it.
constexpr double kWrongLinePattachote = 8.0;
constexpr double kEnter = 4.0;
constexpr double kSwitch = 6.0;
// No run counts against its neighbours by more than this: a run that reads
// right stops a stretch of wrong runs, whatever it weighs.
constexpr double kMostLoss = 24.0;
// Runs of at most this many characters (without the signs around them), and
// runs of US keys without a letter, weigh at most this either way: they are
// no evidence of their own, and follow their neighbours.
constexpr size_t kShortRun = 2;
constexpr double kShortWeight = 1.5;
// A line of a single run this short (of US keys; one more Thai character)
// stays as it is unless it gains this much.
constexpr size_t kLoneShortRun = 3;
constexpr double kLoneShortGain = 8.5;
constexpr double kLoneOptionGain = 16.0;

// How far below the run as it stands, past kMostLoss, a reading is still
// scored out: the units both share may still move the two scores apart.
constexpr double kScoreSlack = 8.0;

// Signs that may stand around a run typed as they are.
constexpr std::u16string_view kEdgeSigns = u"()[]{}<>\"'.,:;!?";
constexpr size_t kMostEdgeSigns = 3;
constexpr std::array<bool, 128> MakeEdgeSigns() {
    std::array<bool, 128> t{};
    for (char16_t c : kEdgeSigns) t[c] = true;
    return t;
}
constexpr std::array<bool, 128> kIsEdgeSign = MakeEdgeSigns();

// How many of the signs at the start of the run, and then at its end, may
// stand around it typed as they are: up to kMostEdgeSigns each.
void CountEdgeSigns(std::u16string_view run, size_t* leading, size_t* trailing) {
    const auto edge = [](char16_t c) { return c < 0x80 && kIsEdgeSign[c]; };
    const size_t length = run.size();
    size_t head = 0, tail = 0;
    while (head < kMostEdgeSigns && head < length && edge(run[head])) ++head;
    while (tail < kMostEdgeSigns && tail + head < length && edge(run[length - 1 - tail])) ++tail;
    *leading = head;
    *trailing = tail;
}

// How much better a reading that turns the signs around a run must read than
// the one that keeps them.
constexpr double kEdgeMargin = 4.0;
// How much better a reading to English that keeps some of the run's signs
// as they are must read than the one that turns them all, in a line whose
// signs were typed with the Thai layout's keys; and how much more for each
// sign kept that stands for a letter or a quotation mark (`)` for X, `.`
// for `"`), there or where it lacks its partner in the line.
constexpr double kKeptSignsMargin = 1.0;
constexpr double kKeptLetterMargin = 8.0;

struct ScoredText;

struct Run {
    size_t start = 0, length = 0;
    Direction direction = kKeep;
    double gain = 0;       // the best reading's log-likelihood less the run's as it stands
    size_t first = 0;      // the reading converts [first, last) of the run
    size_t last = 0;
    bool thaiOnly = false; // to English: only the Thai characters of it
    bool showSigns = false; // to Thai: signs typed for show too
    bool identifier = false; // kept as it is, and counts as a run that reads right
    bool farAhead = false;   // its whole reading came far ahead of it (FarApart)
    bool turnsBack = false;  // its whole reading is known to turn every unit back (TurnsEveryUnit)
    bool plain = false;      // judged in one pass, by the run alone (JudgePlainRun)
    bool weak = false;     // too short, or without a letter, to be evidence of its own
    double ownGain = 0;      // the gain before a short run's is bounded
    // The line's scores of the run as it stands and of its whole reading,
    // where JudgeRun scored them as they are, while the line's scores of
    // age `scoredAge` last.
    ScoredText* scored[2] = {nullptr, nullptr};
    uint32_t scoredAge = 0;
};

bool IsRunSeparator(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }
bool IsThaiUnit(char16_t c) { return c >= 0x0E01 && c <= 0x0E5B; }
bool IsThaiDigit(char16_t c) { return c >= 0x0E50 && c <= 0x0E59; }

// Where the run that starts at `start` ends: at the next separator, or the
// line's end. Four units are looked at together while none of them is a
// space or below (the separators are).
size_t RunEnd(std::u16string_view line, size_t start) {
    size_t end = start;
    for (; end + 4 <= line.size(); end += 4) {
        uint64_t four;
        std::memcpy(&four, line.data() + end, sizeof four);
        // A unit of 0x20 or less sets its top bit here (units of 0x8000 and
        // up may too, and are looked at one by one).
        if (((four - 0x0021002100210021u) & 0x8000800080008000u) != 0) break;
    }
    while (end < line.size() && !IsRunSeparator(line[end])) ++end;
    return end;
}

bool StartsWithNoCase(std::u16string_view run, std::u16string_view prefix) {
    if (run.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = run[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Whether the run is a number (5555, 3.14, 1,000, 12:30, 50%, (1)): a digit,
// and besides digits only the signs a number holds.
bool IsNumber(std::u16string_view run) {
    bool digit = false;
    for (char16_t c : run) {
        if (IsAsciiDigit(c)) {
            digit = true;
        } else if (std::u16string_view(u".,:/%+-()$#").find(c) == std::u16string_view::npos) {
            return false;
        }
    }
    return digit;
}

// Numbers (5555, 3.14, 1,000, 12:30, 50%, (1)), URLs, e-mail addresses,
// hashtags, mentions, printf conversions and escapes: text that means what it
// says in either layout.
bool IsProtectedRun(std::u16string_view run) {
    // Most runs hold none of the signs these start with, nor a digit; and
    // the tests below look for what the run holds.
    bool colon = false, at = false, escape = false, digit = false;
    for (char16_t c : run) {
        colon |= c == u':';
        at |= c == u'@';
        escape |= c == u'\\' || c == u'%';
        digit |= IsAsciiDigit(c);
    }
    if (!(colon || at || escape || digit)) return StartsWithNoCase(run, u"www.") || (run.size() > 1 && run[0] == u'#');
    if ((colon && run.find(u"://") != std::u16string_view::npos) || StartsWithNoCase(run, u"www.")) return true;
    if (at) return true;
    if (run.size() > 1 && run[0] == u'#') return true;
    // A printf conversion (%s, %d, %1$s, %.250s) or an escape (\n).
    for (size_t i = 0; escape && i + 1 < run.size(); ++i) {
        if (run[i] == u'\\' && IsAsciiLetter(run[i + 1])) return true;
        if (run[i] != u'%') continue;
        size_t k = i + 1;
        while (k < run.size() && (IsAsciiDigit(run[k]) || run[k] == u'.' || run[k] == u'$' || run[k] == u'-')) ++k;
        if (k < run.size() && std::u16string_view(u"sdiuxXcfgplz").find(run[k]) != std::u16string_view::npos) return true;
    }
    return digit && IsNumber(run);
}

// Runs that IsProtectedRun protects whatever else they hold, seen at once:
// hashtags and mentions, by their first unit; and numbers.
bool IsPlainlyProtected(std::u16string_view run) {
    if (run.empty()) return false;
    return (run[0] == u'#' && run.size() > 1) || run[0] == u'@' || IsNumber(run);
}

bool IsAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }

// The core of a run of US keys: what stands within the quotation marks,
// brackets and punctuation around it.
std::u16string_view IdentifierCore(std::u16string_view run) {
    size_t first = 0, last = run.size();
    while (first < last && std::u16string_view(u"\"'`(<").find(run[first]) != std::u16string_view::npos) ++first;
    while (last > first && std::u16string_view(u".,:;!?\"'`>").find(run[last - 1]) != std::u16string_view::npos) --last;
    return run.substr(first, last - first);
}

// Whether `core`, with `commas` commas, is a list of short items: as many
// pieces between its commas of two or three letters as it has commas, and
// commas enough for a list.
bool IsShortList(std::u16string_view core, size_t commas) {
    if (commas < 3) return false;
    size_t shortPieces = 0, piece = 0;
    bool pieceOfLetters = true;
    // Of the commas + 1 pieces, one at most may be other than short.
    size_t otherPieces = 0;
    for (char16_t c : core) {
        if (c == u',') {
            const bool isShort = pieceOfLetters && piece >= 2 && piece <= 3;
            shortPieces += isShort;
            otherPieces += !isShort;
            if (otherPieces > 1) return false;
            piece = 0;
            pieceOfLetters = true;
        } else {
            ++piece;
            pieceOfLetters = pieceOfLetters && IsAsciiLetter(c);
        }
    }
    shortPieces += pieceOfLetters && piece >= 2 && piece <= 3;
    return shortPieces >= commas;
}

// Whether `text` holds a letter then a digit, four times in a row, not all
// the same letter (`x8r8g8b8`).
bool TakesTurns(std::u16string_view text) {
    for (size_t i = 0; i + 7 < text.size(); ++i) {
        // Such four pairs from i hold digits at i + 1, + 3, + 5 and + 7:
        // where neither text[i + 6] nor text[i + 7] is a digit, none starts
        // at i to i + 6.
        if (!IsAsciiDigit(text[i + 7]) && !IsAsciiDigit(text[i + 6])) {
            i += 6;
            continue;
        }
        if (!IsAsciiLetter(text[i]) || !IsAsciiDigit(text[i + 1])) continue;
        bool turns = true, differ = false;
        for (size_t k = 0; k < 8; k += 2) {
            turns = turns && IsAsciiLetter(text[i + k]) && IsAsciiDigit(text[i + k + 1]);
            differ = differ || text[i + k] != text[i];
        }
        if (turns && differ) return true;
    }
    return false;
}

// How many pairs of one letter in both cases `text` holds (`gGaAuU`), no two
// sharing a letter.
size_t CasePairs(std::u16string_view text) {
    size_t pairs = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        // Two units that differ in the case bit alone, the first a letter.
        if ((text[i] ^ text[i + 1]) == 0x20 && IsAsciiLetter(text[i])) {
            ++pairs;
            ++i;
        }
    }
    return pairs;
}

// Whether `text` is three or more of one unit, whose key gives `thai`, a tone
// mark or a vowel sign written above or below (`jjjj`).
bool IsRepeatedMark(std::u16string_view text, char16_t thai) {
    if (text.size() < 3 || std::any_of(text.begin(), text.end(), [&](char16_t c) { return c != text[0]; })) return false;
    return (thai >= 0x0E31 && thai <= 0x0E3A && thai != 0x0E32 && thai != 0x0E33) || (thai >= 0x0E47 && thai <= 0x0E4E);
}

// Runs of US keys that read as what they are in text of any language, and
// that no Thai typed on US keys looks like: all capitals (`LABEL`, `ID`),
// letters and digits taken in turn (`x8r8g8b8`, `m68k`), lists of short
// items (`cs,de,es,fr`), options in brackets (`[-t]`, `r[ab][f]`, `[J/n]`),
// calls (`sigqueue()`), patterns (`^[yY]`), bytes in hex (`f9`), and one tone mark or vowel sign over and over
// (`jjjj`). And runs of signs alone (`-`, `:`): no Thai word.
bool IsIdentifierRun(std::u16string_view run, KeyLayout layout) {
    const std::u16string_view core = IdentifierCore(run);
    size_t letters = 0, upper = 0, digits = 0, commas = 0;
    bool onlyAlnum = true;
    for (char16_t c : core) {
        const bool letter = IsAsciiLetter(c), digit = IsAsciiDigit(c);
        letters += letter;
        upper += IsAsciiUpper(c);
        digits += digit;
        commas += c == u',';
        onlyAlnum &= letter | digit;
    }
    if (letters == 0 && digits == 0) {
        // Signs that English writes alone; the others (`,` for ม, `'` for
        // ง, `}` for a comma) follow their neighbours.
        bool punctuation = !core.empty();
        for (char16_t c : core) punctuation = punctuation && std::u16string_view(u"-:!?()<>*&|=").find(c) != std::u16string_view::npos;
        // `=` alone is ช; `>=` and `==` are comparisons.
        if (core == u"=") return false;
        return punctuation;
    }
    if (letters >= 2 && upper == letters) return true;
    if (IsShortList(core, commas)) return true;
    // Letters and digits taken in turn; or a letter or two then digits.
    if (digits >= 4 && TakesTurns(core)) return true;
    if (onlyAlnum && digits >= 2 && letters <= 2 && IsAsciiLetter(core[0])) {
        size_t k = 0;
        while (k < core.size() && IsAsciiLetter(core[k])) ++k;
        const size_t digitsFrom = k;
        while (k < core.size() && IsAsciiDigit(core[k])) ++k;
        if (k - digitsFrom == digits) return true;
    }
    // Quoted with backticks; options of one letter each in both cases
    // (`gGaAuU`).
    if (run[0] == u'`' && run.size() > 1 && IsAsciiLetter(run[1])) return true;
    if (upper >= 3 && CasePairs(core) >= 3) return true;
    // A call, a pattern (`^[yY]`), a byte in hex (`f9`), and options in
    // brackets at the run's end.
    if (run.find(u"()") != std::u16string_view::npos || run.starts_with(u"^[")) return true;
    if (core.size() == 2 && digits == 1 && letters == 1) {
        const char16_t letter = IsAsciiLetter(core[0]) ? core[0] : core[1];
        if (letter >= u'a' && letter <= u'f') return true;
    }
    if (run.size() >= 3 && run[0] == u'[' && run.back() == u']') {
        bool plain = true;
        for (size_t k = 1; k + 1 < run.size(); ++k) {
            plain = plain && (IsAsciiLetter(run[k]) || IsAsciiDigit(run[k]) || run[k] == u'=' || run[k] == u'-');
        }
        if (plain) return true;
    }
    const size_t open = run.rfind(u'[');
    if (open != std::u16string_view::npos) {
        size_t k = open + 1, inner = 0;
        while (k < run.size() && (IsAsciiLetter(run[k]) || run[k] == u'-' || run[k] == u'/')) ++k, ++inner;
        if (inner > 0 && k < run.size() && run[k] == u']') {
            while (k < run.size() && std::u16string_view(u"].,:;").find(run[k]) != std::u16string_view::npos) ++k;
            if (k == run.size() && (open == 0 || run[open - 1] == u']' || IsAsciiLetter(run[open - 1]) || run[open - 1] == u'-')) {
                if (open == 0 || core.size() <= 16) return true;
            }
        }
    }
    // One tone mark or vowel sign over and over.
    return core.size() >= 3 && IsRepeatedMark(core, UsKeyToThai(core[0], layout));
}

// What IsIdentifierRun's tests look at first, summed over a run of ASCII
// units a unit at a time, and what IsProtectedRun looks for: per unit, a
// count of each kind in a field of 10 bits (runs past kLongestRun are never
// judged).
constexpr int kLettersAt = 0, kUpperAt = 10, kDigitsAt = 20, kCommasAt = 30, kParensAt = 40, kProtectAt = 50;
constexpr uint64_t kField = 0x3FF;
constexpr std::array<uint64_t, 128> MakeShapes() {
    std::array<uint64_t, 128> t{};
    for (char16_t c = 0; c < 128; ++c) {
        const bool letter = (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
        t[c] = uint64_t{letter} << kLettersAt | uint64_t{c >= u'A' && c <= u'Z'} << kUpperAt |
               uint64_t{c >= u'0' && c <= u'9'} << kDigitsAt;
        t[c] |= uint64_t{c == u','} << kCommasAt;
        t[c] |= uint64_t{c == u'('} << kParensAt;
        t[c] |= uint64_t{c == u':' || c == u'@' || c == u'\\' || c == u'%'} << kProtectAt;
    }
    return t;
}
constexpr std::array<uint64_t, 128> kShapeOf = MakeShapes();

// Whether IsIdentifierRun might say yes of the run whose units' kShapeOf sum
// to `shape`, by what each of its tests needs: signs alone, capitals, a
// list, letters and digits taken in turn or digits after a letter or two, a
// byte in hex, case pairs, brackets, calls, patterns, backticks, or one
// character over and over. Else it says no, and need not be asked. (The signs
// it takes off a run's ends are none of those counted but commas, and the
// list's own test looks at the core.)
bool MayBeIdentifier(std::u16string_view run, uint64_t shape) {
    const size_t letters = (shape >> kLettersAt) & kField, upper = (shape >> kUpperAt) & kField,
                 digits = (shape >> kDigitsAt) & kField, commas = (shape >> kCommasAt) & kField,
                 parens = (shape >> kParensAt) & kField;
    if ((letters == 0 && digits == 0) || (letters >= 2 && upper == letters) || (digits >= 2 && letters <= 2) ||
        (digits == 1 && letters == 1)) {
        return true;
    }
    // A backtick, pattern or bracket first; a call; options in brackets
    // last, which end in `]` and the punctuation after it.
    if (run[0] == u'`' || run[0] == u'^' || run[0] == u'[' || (parens > 0 && run.find(u"()") != std::u16string_view::npos)) {
        return true;
    }
    for (size_t k = run.size(); k-- > 0 && std::u16string_view(u"].,:;").find(run[k]) != std::u16string_view::npos;) {
        if (run[k] == u']') return true;
    }
    // The signs around the core are no letters or digits: these tests see
    // the same in the run as in its core. Letters and digits in turn take
    // four of each.
    if ((digits >= 4 && letters >= 4 && TakesTurns(run)) || (upper >= 3 && CasePairs(run) >= 3)) return true;
    // Of the tests, only a list's may hold. The core holds the run's commas
    // but those among the signs after it.
    if (commas >= 3) {
        const std::u16string_view core = IdentifierCore(run);
        const auto after = run.begin() + (core.data() - run.data()) + static_cast<std::ptrdiff_t>(core.size());
        if (IsShortList(core, commas - static_cast<size_t>(std::count(after, run.end(), u',')))) return true;
    }
    // One letter or digit over and over: never both, nor both cases.
    if ((letters > 0 && digits > 0) || (upper > 0 && upper != letters)) return false;
    char16_t first = 0;
    for (char16_t c : run) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c)) continue;
        if (first == 0) first = c;
        else if (c != first) return false;
    }
    return true;
}

// Whether IsProtectedRun might say yes of the run whose units' kShapeOf sum
// to `shape`: one with none of the signs its tests start with, neither `#`
// nor `w` first, and a letter or no digit (no number) is none of what it
// protects.
bool MayBeProtected(std::u16string_view run, uint64_t shape) {
    const bool number = ((shape >> kDigitsAt) & kField) != 0 && ((shape >> kLettersAt) & kField) == 0;
    return (shape >> kProtectAt) != 0 || number || run[0] == u'#' || (run[0] | 0x20) == u'w';
}

// Characters that neither layout's keys give and that are no letters: emoji,
// symbols, general punctuation (… “ ”), zero-width and direction marks, and
// '~' past a run's start. A run may hold them and still be typed wrong; they
// stay as they are.
bool IsNeutral(std::u16string_view run, size_t i) {
    const char16_t c = run[i];
    // ASCII and the Thai block first: most text is nothing else.
    if (c < 0x00A0) return c == u'~' && i > 0;
    if (c < 0x2000) return c <= 0x00BF || c == 0x00D7 || c == 0x00F7;
    return c <= 0x2BFF || (c >= 0x3000 && c <= 0x303F) || (c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF;
}

// Whether two texts hold the same units. std::u16string's own == compares a
// unit at a time; whole lines are compared here a block at a time.
bool SameUnits(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// The texts scored while one line is judged, each stepped from the line
// start as far as it was needed. The same texts come back many times: a run
// as it stands and its reading side by side, then each alone; the first
// characters of each where a neighbour joins it; and, where the line put back
// is judged again, the same texts under the same models the other way round.
// A sum over a text's steps in their order is the very number stepping it
// again gives, so each is stepped once and the judging stays the same.
struct ScoredText {
    TextModelId id = kThaiModel;
    const CharModel* model = nullptr;
    uint64_t hash = 0;
    std::u16string_view text;  // in the line's room for texts (LineScores), where it stays
    struct Step {
        float logProbability;
        ModelState after;
    };
    // The steps known, of text[0, stepped), each with the state after it: in
    // the line's blocks of steps, with room for `room` (RoomForSteps).
    Step* steps = nullptr;
    size_t stepped = 0;
    size_t room = 0;
    float end = 0;                   // ModelEnd after the whole text, once `ended`
    bool ended = false;
    double score = 0;                // ScoreOf the whole text, once `scored`
    bool scored = false;
    ModelState after;                // the state after the whole text, once `stated`
    bool stated = false;
    // JoinGain of this text after a neighbour's text that leaves the model
    // in state `first`.
    std::vector<std::pair<uint32_t, double>> joins;
};

// No more than about this many units of text are kept for a line; past
// that (a line of megabytes), what its runs before scored is forgotten.
constexpr size_t kMostScoredUnits = size_t{1} << 16;

// The table of a line's records before the first line: one free slot.
constexpr uint64_t kNoSlots[1] = {0};

// Blocks of room kept from line to line and taken from in turn: the line's
// texts and their steps lie in them, each where it was put, so that a record
// takes a cut of one instead of a string or a vector of its own.
template <typename T>
struct Blocks {
    std::vector<std::pair<std::unique_ptr<T[]>, size_t>> blocks;  // each with its size
    size_t block = 0;  // the block in use
    T* free = nullptr;  // [free, free + left) is what it has free
    size_t left = 0;
};
constexpr size_t kBlock = size_t{1} << 14;

// Texts of up to this many units get room for all their steps when they are
// made; a longer one (a run kept as it is, of any length) only for those it
// takes, as they are taken.
constexpr size_t kStepsAtOnce = 1024;

// Room for `n` more where the block in use lacks it: the next block kept
// that holds them, or a new one.
template <typename T>
[[gnu::noinline]] void MoreRoom(Blocks<T>& b, size_t n) {
    size_t next = b.free ? b.block + 1 : 0;
    while (next < b.blocks.size() && b.blocks[next].second < n) ++next;
    if (next == b.blocks.size()) {
        const size_t size = std::max(kBlock, n);
        b.blocks.emplace_back(std::make_unique_for_overwrite<T[]>(size), size);
    }
    b.block = next;
    b.free = b.blocks[next].first.get();
    b.left = b.blocks[next].second;
}

// Room for n of T, taken from the blocks.
template <typename T>
inline T* TakeRoom(Blocks<T>& b, size_t n) {
    if (n > b.left) MoreRoom(b, n);
    T* const room = b.free;
    b.free += n;
    b.left -= n;
    return room;
}

// All the blocks' room free again; or, with `release`, the blocks gone.
template <typename T>
void FreeRoom(Blocks<T>& b, bool release) {
    if (release) {
        b.blocks.clear();
        b.blocks.shrink_to_fit();
    }
    b.block = 0;
    b.free = b.blocks.empty() ? nullptr : b.blocks[0].first.get();
    b.left = b.blocks.empty() ? 0 : b.blocks[0].second;
}

struct LineScores {
    std::vector<std::unique_ptr<ScoredText>> texts;  // [0, used) hold this line's; each stays in place
    size_t used = 0;
    size_t units = 0;
    uint32_t age = 0;              // one more each time they are forgotten
    // Open addressing by hash: index + 1 in the low half, 0 where free; the
    // high half holds the hash's, so that a probe passes other texts without
    // reading their records.
    std::vector<uint64_t> table;
    const uint64_t* slots = kNoSlots;  // table's, or one free slot before the first line
    size_t mask = 0;                   // table.size() - 1
    Blocks<char16_t> textRoom;
    Blocks<ScoredText::Step> stepRoom;
};
thread_local LineScores tScores;
// tScores reached through a plain pointer: a thread_local with a destructor
// is reached through a call that makes it first where it is not made yet.
thread_local LineScores* tScoresMade = nullptr;
[[gnu::noinline]] LineScores& MakeScores() {
    tScoresMade = &tScores;
    return tScores;
}
inline LineScores& Scores() {
    if (LineScores* scores = tScoresMade) return *scores;
    return MakeScores();
}

// Four units of text as one number.
inline uint64_t FourUnits(const char16_t* p) {
    uint64_t four;
    std::memcpy(&four, p, sizeof four);
    return four;
}

// The hash of a text under a model: its units four at a time, the last four
// (which may overlap those before) as one, and a text of fewer than four as
// its first, middle and last.
inline uint64_t HashOf(TextModelId id, std::u16string_view text) {
    const size_t n = text.size();
    const char16_t* const p = text.data();
    uint64_t h = 0xCBF29CE484222325u ^ (static_cast<uint64_t>(id) << 32) ^ n;
    const auto mix = [&h](uint64_t four) { h = (h ^ four) * 0x9E3779B97F4A7C15u; };
    if (n >= 4) {
        mix(FourUnits(p));
        for (size_t i = 4; i + 4 < n; i += 4) mix(FourUnits(p + i));
        mix(FourUnits(p + n - 4));
    } else if (n > 0) {
        mix(uint64_t{p[0]} | uint64_t{p[n / 2]} << 16 | uint64_t{p[n - 1]} << 32);
    }
    return h ^ (h >> 32);
}

constexpr uint64_t kTagBits = 0xFFFFFFFF00000000u;

// Whether a record's text is `text`, both `n` units long: compared four
// units at a time, in line, as the texts are short.
inline bool SameShortText(const char16_t* a, const char16_t* b, size_t n) {
    if (n < 4) {
        for (size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }
    for (size_t i = 0; i + 4 < n; i += 4) {
        if (FourUnits(a + i) != FourUnits(b + i)) return false;
    }
    return FourUnits(a + n - 4) == FourUnits(b + n - 4);
}

// Forgets the texts of the last line.
void ForgetScores() {
    LineScores& scores = Scores();
    // After a line of much text, its records' room goes too.
    const bool release = scores.units > kMostScoredUnits || scores.texts.size() > 4096;
    if (release) {
        scores.texts.clear();
        scores.texts.shrink_to_fit();
    }
    FreeRoom(scores.textRoom, release);
    FreeRoom(scores.stepRoom, release);
    scores.used = scores.units = 0;
    ++scores.age;
    if (scores.table.size() != 64) scores.table.assign(64, 0);
    else std::fill(scores.table.begin(), scores.table.end(), 0u);
    scores.slots = scores.table.data();
    scores.mask = 63;
}

// The models by id, looked up once.
const CharModel* ModelOf(TextModelId id) {
    static const CharModel* const models[3] = {&TextModel(kThaiModel), &TextModel(kOtherLanguagesModel),
                                               &TextModel(kEnglishModel)};
    return models[static_cast<size_t>(id) < 3 ? static_cast<size_t>(id) : 0];
}

// Room for one more record.
[[gnu::noinline]] void MoreRecords(LineScores& scores) { scores.texts.push_back(std::make_unique<ScoredText>()); }

// The table twice as large, where it would be more than half full.
[[gnu::noinline]] void GrowTable(LineScores& scores) {
    scores.table.assign(std::max<size_t>(64, 2 * scores.table.size()), 0);
    scores.slots = scores.table.data();
    scores.mask = scores.table.size() - 1;
    for (size_t k = 0; k < scores.used; ++k) {
        const uint64_t hash = scores.texts[k]->hash;
        size_t to = hash & scores.mask;
        while (scores.table[to] != 0) to = (to + 1) & scores.mask;
        scores.table[to] = (hash & kTagBits) | (k + 1);
    }
}

// Copies n units to `to`, four at a time (the last four as one, over those
// before where n is no multiple of four): a text is a few words long, too
// short for memcpy's call to pay.
inline void CopyUnits(char16_t* to, const char16_t* from, size_t n) {
    if (n < 4) {
        for (size_t i = 0; i < n; ++i) to[i] = from[i];
        return;
    }
    for (size_t i = 0; i + 4 < n; i += 4) std::memcpy(to + i, from + i, 4 * sizeof(char16_t));
    std::memcpy(to + n - 4, from + n - 4, 4 * sizeof(char16_t));
}

// A new record of `text` for the line, whose hash's probe ended at the free
// slot `at`. Most look-ups make one (a plain run's two texts are new), so
// this is ScoredOf's own path; what seldom happens is out of line.
[[gnu::always_inline]] inline ScoredText& NewScored(TextModelId id, uint64_t hash, std::u16string_view text, size_t at) {
    LineScores& scores = Scores();
    if (scores.used == scores.texts.size()) MoreRecords(scores);
    ScoredText& s = *scores.texts[scores.used++];
    const size_t n = text.size();
    char16_t* const units = TakeRoom(scores.textRoom, n);
    CopyUnits(units, text.data(), n);
    scores.units += n;
    s.id = id;
    s.model = ModelOf(id);
    s.hash = hash;
    s.text = std::u16string_view(units, n);
    s.room = n <= kStepsAtOnce ? n : 0;
    s.steps = TakeRoom(scores.stepRoom, s.room);
    s.stepped = 0;
    s.ended = false;
    s.scored = false;
    s.stated = false;
    s.joins.clear();
    if (2 * scores.used > scores.table.size()) GrowTable(scores);
    else scores.table[at] = (hash & kTagBits) | scores.used;
    return s;
}

// The line's record of `text` (whose hash is `hash`) under model `id`, where
// it has one; else null, and *free is the slot where it would go.
[[gnu::always_inline]] inline ScoredText* LookUpScored(TextModelId id, uint64_t hash, std::u16string_view text,
                                                      size_t* free) {
    LineScores& scores = Scores();
    const uint64_t* const table = scores.slots;
    const size_t mask = scores.mask;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const uint64_t slot = table[at];
        if (slot == 0) {
            *free = at;
            return nullptr;
        }
        if ((slot ^ hash) & kTagBits) continue;
        ScoredText& s = *scores.texts[(slot & ~kTagBits) - 1];
        if (s.hash == hash && s.id == id && s.text.size() == text.size() &&
            SameShortText(s.text.data(), text.data(), text.size())) {
            return &s;
        }
    }
}

// The line's record of `text` under the model, made where there is none.
ScoredText& ScoredOf(TextModelId id, std::u16string_view text) {
    const uint64_t hash = HashOf(id, text);
    size_t free = 0;
    if (ScoredText* s = LookUpScored(id, hash, text, &free)) return *s;
    return NewScored(id, hash, text, free);
}

// The line's record of `text` under model `id`, where it has one.
ScoredText* FindScored(TextModelId id, std::u16string_view text) {
    size_t free = 0;
    return LookUpScored(id, HashOf(id, text), text, &free);
}

// Room for more of s's steps: a new cut of the blocks, which the steps known
// move to.
[[gnu::noinline]] void MoreRoomForSteps(ScoredText& s, size_t count) {
    const size_t room = std::min(std::max(count, 2 * s.room), s.text.size());
    ScoredText::Step* const steps = TakeRoom(Scores().stepRoom, room);
    std::copy(s.steps, s.steps + s.stepped, steps);
    s.steps = steps;
    s.room = room;
}

// Room for s's steps of text[0, count), count at most the text's length.
inline void RoomForSteps(ScoredText& s, size_t count) {
    if (count > s.room) MoreRoomForSteps(s, count);
}

// Gives s the steps of `like`, the same model's record of another text,
// over the start the two texts share (a reading and the same reading with
// the signs around it kept, or some of its units left out): stepping them
// again from the line start would give the very same.
void SeedSteps(ScoredText& s, const ScoredText& like) {
    if (s.model != like.model || s.stepped >= like.stepped) return;
    const size_t n = std::min(s.text.size(), like.stepped);
    size_t shared = 0;
    while (shared < n && s.text[shared] == like.text[shared]) ++shared;
    if (shared > s.stepped) {
        RoomForSteps(s, shared);
        std::copy(like.steps + s.stepped, like.steps + shared, s.steps + s.stepped);
        s.stepped = shared;
    }
}

// The log-probability of s.text[i] after the text before it, from the line start.
[[gnu::noinline]] float StepOn(ScoredText& s, size_t i);
inline float StepOf(ScoredText& s, size_t i) {
    if (i < s.stepped) return s.steps[i].logProbability;
    return StepOn(s, i);
}

// StepOf where the text is not stepped that far yet: out of line, so that
// StepOf itself is as short as a look in the record.
[[gnu::noinline]] float StepOn(ScoredText& s, size_t i) {
    const CharModel& model = *s.model;
    RoomForSteps(s, i + 1);
    ModelState state = s.stepped == 0 ? ModelStart(model) : s.steps[s.stepped - 1].after;
    while (s.stepped <= i) {
        const float p = ModelStep(model, &state, s.text[s.stepped]);
        s.steps[s.stepped++] = {p, state};
    }
    return s.steps[i].logProbability;
}

// The state after s.text[0, n), from the line start.
ModelState StateAfter(ScoredText& s, size_t n) {
    if (n == 0) return ModelStart(*s.model);
    StepOf(s, n - 1);
    return s.steps[n - 1].after;
}

// The log-probability that the line ends after the whole text.
float EndOf(ScoredText& s) {
    if (!s.ended) {
        s.end = ModelEnd(*s.model, StateAfter(s, s.text.size()));
        s.ended = true;
    }
    return s.end;
}

// The log-likelihood of s.text as a line of its own under its model; or,
// once the sum falls below `floor`, the sum so far (log-probabilities are
// never positive, so that is as much as the whole could reach).
double ScoreOf(ScoredText& s, double floor = -1e300) {
    // The sum only falls from step to step: a whole score at or above the
    // floor never fell below it on the way, and the sum comes out the same.
    if (s.scored && s.score >= floor) return s.score;
    double sum = 0;
    const size_t n = s.text.size();
    size_t i = 0;
    for (const size_t known = std::min(n, s.stepped); i < known; ++i) {
        sum += s.steps[i].logProbability;
        if (sum < floor) return sum;
    }
    // The rest is stepped here, as StepOf would, without a call per step.
    if (i < n) {
        const CharModel& model = *s.model;
        RoomForSteps(s, n);
        ScoredText::Step* const steps = s.steps;
        ModelState state = i == 0 ? ModelStart(model) : steps[i - 1].after;
        for (; i < n; ++i) {
            const float p = ModelStep(model, &state, s.text[i]);
            steps[i] = {p, state};
            sum += p;
            if (sum < floor) {
                s.stepped = i + 1;
                return sum;
            }
        }
        s.stepped = n;
    }
    s.score = sum + EndOf(s);
    s.scored = true;
    return s.score;
}

// The same for `text` under model `id`.
double Score(TextModelId id, std::u16string_view text, double floor = -1e300) {
    return ScoreOf(ScoredOf(id, text), floor);
}

// The best explanation of `run` as it stands: Thai, or English or other
// languages' text. It shares its start with `stands`, the line's record of a
// longer run under the model of the language it stands in, whose steps it
// takes over that start.
double ScoreAsItStandsLike(std::u16string_view run, bool thai, ScoredText& stands) {
    ScoredText& first = ScoredOf(thai ? kThaiModel : kEnglishModel, run);
    SeedSteps(first, stands);
    if (thai) return ScoreOf(first);
    const double english = ScoreOf(first);
    ScoredText& other = ScoredOf(kOtherLanguagesModel, run);
    if (const ScoredText* whole = FindScored(kOtherLanguagesModel, stands.text)) SeedSteps(other, *whole);
    return std::max(english, ScoreOf(other, english));
}

// The best explanation of the run as it stands, for the line's record of the
// run under the model of the language it stands in (Thai, or English).
double ScoreAsItStands(ScoredText& stands) {
    if (stands.id == kThaiModel) return ScoreOf(stands);
    const double english = ScoreOf(stands);
    return std::max(english, Score(kOtherLanguagesModel, stands.text, english));
}

// Whether the whole run's reading and the run as it stands, scored side by
// side from the start, come kFarApart apart, so that the rest is most
// unlikely to turn them round: the common cases of right text, whose reading
// falls behind, and of a long run typed wrong, whose reading gets ahead,
// judged without scoring them to their ends. A reading far behind counts as
// losing kMostLoss, as it would at its end; one far ahead as gaining
// kFarAheadGain, about what such runs gain at their ends (of the held-back
// posts typed on US keys, a quarter gain less than 39, half more than 58).
// Where the run has another reading to weigh against the whole one (to
// English of its Thai only), only its falling behind is judged here (`ahead`
// false), and the readings are weighed whole; the reading within the signs
// around a run of US keys is weighed against the whole run's where the two
// differ (JudgeFarApart).
//
// The same distance both ways: a line put back is judged again the other
// way round (JudgeLineAuto), and a run that came far ahead there now comes
// far behind over the very steps already taken. Nearer than kMostLoss, so
// that fewer steps are taken: at 20 no measure of the judging moved; at 18 a
// line of another language's catalogue began to change, at 16 a clean post
// under Pattachote's keys.
constexpr double kFarApart = 20;
constexpr double kFarAheadGain = 2 * kMostLoss;
enum Apart { kClose, kFarBehind, kFarAhead };
//
// Each text is stepped here in place, a character at a time as StepOf would,
// without a call per step. The run as other languages' text is scored
// after, and only where the two stay close (ScoreAsItStands).
[[gnu::always_inline]] inline Apart FarApart(ScoredText& stands, ScoredText& reads, bool ahead) {
    const size_t n = std::min(stands.text.size(), reads.text.size());
    const CharModel& standsModel = *stands.model;
    const CharModel& readsModel = *reads.model;
    // The records get room for every step up front, and the steps taken
    // are put there on the way.
    const size_t standsKnown = stands.stepped, readsKnown = reads.stepped;
    RoomForSteps(stands, n);
    RoomForSteps(reads, n);
    ScoredText::Step* const standsSteps = stands.steps;
    ScoredText::Step* const readsSteps = reads.steps;
    ModelState standsState = standsKnown == 0 ? ModelStart(standsModel) : standsSteps[standsKnown - 1].after;
    ModelState readsState = readsKnown == 0 ? ModelStart(readsModel) : readsSteps[readsKnown - 1].after;
    const char16_t* const standsText = stands.text.data();
    const char16_t* const readsText = reads.text.data();
    double lead = 0;
    // Each text's sum as ScoreOf takes it, step by step from the start.
    double standsSum = 0, readsSum = 0;
    size_t i = 0;
    Apart apart = kClose;
    for (; i < n; ++i) {
        if (i >= standsKnown) {
            const float p = ModelStepAhead(standsModel, &standsState, standsText[i]);
            standsSteps[i] = {p, standsState};
        }
        if (i >= readsKnown) {
            const float p = ModelStepAhead(readsModel, &readsState, readsText[i]);
            readsSteps[i] = {p, readsState};
        }
        const float standsStep = standsSteps[i].logProbability, readsStep = readsSteps[i].logProbability;
        standsSum += standsStep;
        readsSum += readsStep;
        lead += standsStep - readsStep;
        if (lead > kFarApart || (ahead && -lead > kFarApart)) {
            apart = lead > 0 ? kFarBehind : kFarAhead;
            ++i;
            break;
        }
    }
    stands.stepped = std::max(standsKnown, i);
    reads.stepped = std::max(readsKnown, i);
    if (apart != kClose) return apart;
    // The scores of both texts whole come next: their ends, found here one
    // after the other, are read from the model side by side too, and a text
    // summed whole here is scored.
    if (n == stands.text.size() && !stands.scored) {
        stands.score = standsSum + EndOf(stands);
        stands.scored = true;
    }
    if (n == reads.text.size() && !reads.scored) {
        reads.score = readsSum + EndOf(reads);
        reads.scored = true;
    }
    return kClose;
}

// The keys of a layout as tables, for the units the judging meets most:
// ASCII and the Thai block. Other units ask the layout's functions.
struct KeyTable {
    KeyLayout layout = kKedmanee;
    char16_t usToThai[128];          // UsKeyToThai of each ASCII unit
    char16_t thaiToUs[256];          // ThaiKeyToUs of each ASCII unit, then of U+0E00 to U+0E7F
    unsigned char usKey[128];        // IsUsKeyChar of each ASCII unit
    unsigned char thaiKey[256];      // IsThaiKeyChar, as thaiToUs
    unsigned char turnsUs[128];      // usKey, where the key gives another unit
    // Whether the unit's key in the other layout gives it back the other way
    // round: for each ASCII unit a Thai unit, for each Thai one (indexed as
    // thaiToUs) an ASCII letter.
    unsigned char usTurnsBack[128];
    unsigned char thaiTurnsBack[256];
};

KeyTable MakeKeyTable(KeyLayout layout) {
    KeyTable t{};
    t.layout = layout;
    for (char16_t c = 0; c < 0x80; ++c) {
        t.usToThai[c] = UsKeyToThai(c, layout);
        t.usKey[c] = IsUsKeyChar(c, layout);
        t.turnsUs[c] = t.usKey[c] && t.usToThai[c] != c;
        t.thaiToUs[c] = ThaiKeyToUs(c, layout);
        t.thaiKey[c] = IsThaiKeyChar(c, layout);
        const char16_t thai = static_cast<char16_t>(0x0E00 + c);
        t.thaiToUs[0x80 + c] = ThaiKeyToUs(thai, layout);
        t.thaiKey[0x80 + c] = IsThaiKeyChar(thai, layout);
    }
    for (char16_t c = 0; c < 0x80; ++c) {
        const char16_t thai = t.usToThai[c];
        t.usTurnsBack[c] = t.usKey[c] && thai >= 0x0E01 && thai <= 0x0E5B && t.thaiKey[0x80 + (thai - 0x0E00)] &&
                           t.thaiToUs[0x80 + (thai - 0x0E00)] == c;
        const char16_t self = static_cast<char16_t>(0x0E00 + c), us = t.thaiToUs[0x80 + c];
        t.thaiTurnsBack[0x80 + c] =
            t.thaiKey[0x80 + c] && us < 0x80 && IsAsciiLetter(us) && t.usKey[us] && t.usToThai[us] == self;
    }
    return t;
}

const KeyTable& KeysOf(KeyLayout layout) {
    static const KeyTable tables[2] = {MakeKeyTable(kKedmanee), MakeKeyTable(kPattachote)};
    return tables[layout == kPattachote ? 1 : 0];
}

// Where `c` sits in thaiToUs and thaiKey (ASCII, then the Thai block), or -1.
inline int KeyIndex(char16_t c) {
    if (c < 0x80) return c;
    if (c >= 0x0E00 && c < 0x0E80) return 0x80 + (c - 0x0E00);
    return -1;
}
inline char16_t UsToThai(char16_t c, const KeyTable& keys) {
    return c < 0x80 ? keys.usToThai[c] : UsKeyToThai(c, keys.layout);
}
inline char16_t ThaiToUs(char16_t c, const KeyTable& keys) {
    const int k = KeyIndex(c);
    return k >= 0 ? keys.thaiToUs[k] : ThaiKeyToUs(c, keys.layout);
}
inline bool IsUsKey(char16_t c, const KeyTable& keys) {
    return c < 0x80 ? keys.usKey[c] != 0 : IsUsKeyChar(c, keys.layout);
}
inline bool IsThaiKey(char16_t c, const KeyTable& keys) {
    const int k = KeyIndex(c);
    return k >= 0 ? keys.thaiKey[k] != 0 : IsThaiKeyChar(c, keys.layout);
}

// IsIdentifierRun of a run of ASCII letters only, `upper` of them capitals:
// of its tests only those of capitals, of pairs of a letter in both cases,
// and of one tone mark or vowel sign over and over can hold.
bool IsLetterIdentifier(std::u16string_view run, size_t upper, const KeyTable& keys) {
    if (run.size() >= 2 && upper == run.size()) return true;
    if (upper >= 3 && CasePairs(run) >= 3) return true;
    return run.size() >= 3 && IsRepeatedMark(run, keys.usToThai[run[0]]);
}

// Whether run[i] is one of three or more of the same US sign in a row whose
// Thai character is no letter (`*****`, `-----`, `"""` for `...`): signs typed
// for show. They weigh in neither score, and come back only where the Thai
// model likes them better so.
bool IsShowSign(std::u16string_view run, size_t i, const KeyTable& keys) {
    const char16_t c = run[i];
    if (c >= 0x80 || IsAsciiLetter(c)) return false;
    const char16_t thai = keys.usToThai[c];
    if (thai >= 0x0E01 && thai <= 0x0E4F) return false;
    size_t first = i, last = i + 1;
    while (first > 0 && run[first - 1] == c) --first;
    while (last < run.size() && run[last] == c) ++last;
    return last - first >= 3;
}

// The run's units from `first` to `last` put in the other layout, the rest as
// they are, in *out; to English with `thaiOnly`, only its Thai characters; to
// Thai, signs typed for show only with `showSigns`.
void ReadInto(std::u16string* out, std::u16string_view run, Direction direction, size_t first, size_t last,
              bool thaiOnly, bool showSigns, const KeyTable& keys) {
    out->assign(run);
    char16_t* o = out->data();
    if (direction == kToEnglish) {
        for (size_t i = first; i < last; ++i) {
            const char16_t c = run[i];
            if (IsThaiUnit(c)) {
                o[i] = keys.thaiToUs[0x80 + (c - 0x0E00)];
            } else if (!thaiOnly && !IsNeutral(run, i)) {
                o[i] = ThaiToUs(c, keys);
            }
        }
        return;
    }
    for (size_t i = first; i < last; ++i) {
        const char16_t c = run[i];
        if (IsNeutral(run, i)) continue;
        if (showSigns || !IsShowSign(run, i, keys)) o[i] = UsToThai(c, keys);
    }
}

// `text` without the units that `skip` marks, in *out; `text` itself where
// `any` says none is marked.
std::u16string_view Without(std::u16string_view text, const unsigned char* skip, bool any, std::u16string* out) {
    if (!any) return text;
    out->resize(text.size());
    char16_t* const o = out->data();
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        o[n] = text[i];
        n += !skip[i];
    }
    out->resize(n);
    return *out;
}

// The run's direction, if it could have been typed with the other layout: all
// of it US keys, or all of it the Thai layout's keys with some Thai, neutral
// characters aside. In the same look, *shape gets the kShapeOf of its ASCII
// units summed (which MayBeProtected and MayBeIdentifier ask for: no other
// unit counts in their tests), and *letter whether it holds a letter, ASCII
// or Thai (a Thai digit is none).
Direction DirectionOf(std::u16string_view run, const KeyTable& keys, uint64_t* shape, bool* letter) {
    bool us = true, thaiKeys = true, thai = false, thaiLetter = false;
    uint64_t sum = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        const char16_t c = run[i];
        if (c < 0x80) {
            sum += kShapeOf[c];
            // '~' past the run's start is neutral (IsNeutral).
            if (c == u'~' && i > 0) continue;
            us = us && keys.usKey[c];
            // ASCII signs that no key of the layout gives ('!', ':') were typed
            // as they are.
            thaiKeys = thaiKeys && (keys.thaiKey[c] || !IsAsciiLetter(c));
            continue;
        }
        // Then Thai, which is no neutral character.
        if (IsThaiUnit(c)) {
            us = us && IsUsKey(c, keys);
            thaiKeys = thaiKeys && keys.thaiKey[0x80 + (c - 0x0E00)];
            thai = true;
            thaiLetter = thaiLetter || !IsThaiDigit(c);
            continue;
        }
        if (IsNeutral(run, i)) continue;
        us = us && IsUsKey(c, keys);
        thaiKeys = thaiKeys && IsThaiKey(c, keys);
    }
    *shape = sum;
    *letter = ((sum >> kLettersAt) & kField) != 0 || thaiLetter;
    if (us) return kToThai;
    if (thaiKeys && thai) return kToEnglish;
    return kKeep;
}

// Whether the signs around run[first, last) hold one that English writes
// as punctuation and whose key gives no common Thai letter (`:`, `<`, `!`).
bool EdgesArePunctuation(std::u16string_view run, size_t first, size_t last) {
    constexpr std::u16string_view kPunctuation = u":<>!?(){}";
    for (size_t i = 0; i < run.size(); ++i) {
        if ((i < first || i >= last) && kPunctuation.find(run[i]) != std::u16string_view::npos) return true;
    }
    return false;
}

// Whether `c`, a bracket or a quotation mark, lacks its partner in the line.
bool IsUnpaired(std::u16string_view line, char16_t c) {
    if (c == u'"') return std::count(line.begin(), line.end(), u'"') % 2 != 0;
    if (c != u'(' && c != u')') return false;
    return std::count(line.begin(), line.end(), u'(') != std::count(line.begin(), line.end(), u')');
}

// What a reading to English of `run` that keeps some of its signs as typed
// must read better by, in a line whose signs were typed with the Thai
// layout's keys (`signsKeyed`): kKeptSignsMargin. And kKeptLetterMargin more
// for each sign kept that stands for a letter (`)` for X) or a quotation mark
// (`.` for `"`), which English text holds as often as the sign; so too, in
// any line, for a bracket or a quotation mark without its partner (`ฉธ)` for
// CTX). `unpaired` holds whether the line's `"`, and its brackets, lack
// partners, -1 where not known yet; it is filled in as asked.
double KeptSignsMargin(std::u16string_view line, std::u16string_view run, std::u16string_view reading,
                       bool signsKeyed, const KeyTable& keys, int unpaired[2]) {
    double margin = signsKeyed ? kKeptSignsMargin : 0.0;
    for (size_t k = 0; k < run.size(); ++k) {
        const char16_t c = run[k], us = ThaiToUs(c, keys);
        if (reading[k] != c || IsThaiUnit(c) || !(IsAsciiLetter(us) || us == u'"')) continue;
        bool lacksPartner = false;
        if (!signsKeyed && (c == u'"' || c == u'(' || c == u')')) {
            int& known = unpaired[c == u'"' ? 0 : 1];
            if (known < 0) known = IsUnpaired(line, c);
            lacksPartner = known != 0;
        }
        if (signsKeyed || lacksPartner) margin += kKeptLetterMargin;
    }
    return margin;
}

// What JudgeRun works in, kept from run to run.
struct RunScratch {
    std::vector<unsigned char> show, skip;
    std::u16string readings[3], shown, bare, bareRun;
};
thread_local RunScratch tRunScratch;

// Set while JudgeLineAutoGeneral judges: every run is judged the general way,
// by JudgeRun's whole course, with none of the one-pass judgings below.
thread_local bool tGeneralRunsOnly = false;

// Whether the run is two or more capitals, each a US key.
bool IsCapitalsRun(std::u16string_view run, const KeyTable& keys) {
    for (char16_t c : run) {
        if (!IsAsciiUpper(c) || !keys.usKey[c]) return false;
    }
    return run.size() >= 2;
}

// Marks the run weak where its `core` characters (those but the signs
// around it that English writes) are too few, or hold no letter, to be
// evidence of their own; then its gain is bounded.
void BoundIfWeak(size_t core, bool letter, Run* r) {
    r->weak = core <= kShortRun || !letter;
    if (r->weak) r->gain = std::clamp(r->gain, -kShortWeight, kShortWeight);
}

// The characters of the run but the signs among the `leading` and
// `trailing` ones around it that English writes.
size_t CoreLength(std::u16string_view run, size_t leading, size_t trailing) {
    const std::u16string_view english = u":<>!?(){}\"";
    const size_t n = run.size(), head = std::min(leading, n), tail = trailing <= n ? std::max(head, n - trailing) : n;
    size_t core = n;
    for (size_t i = 0; i < head; ++i) core -= english.find(run[i]) != std::u16string_view::npos;
    for (size_t i = tail; i < n; ++i) core -= english.find(run[i]) != std::u16string_view::npos;
    return core;
}

// The model's state after text[0, end), where `end` is more than the model
// remembers (its order less one characters): the state holds no more than
// those, so it is stepped from them alone, from no context. Else false.
bool StateFromLast(const CharModel& model, std::u16string_view text, size_t end, ModelState* state) {
    const size_t remembered = ModelInfo(model).order - 1;
    if (end <= remembered) return false;
    *state = ModelState{};
    for (size_t k = end - remembered; k < end; ++k) ModelStep(model, state, text[k]);
    return true;
}

// The score of `whole` less that of `within`, two readings of a run to
// Thai that differ only in the `leading` and `trailing` units around it
// (the signs there turned, or kept as typed), each scored as a line of its
// own: stepped where they differ, and on until the model's states meet,
// as the units between are scored the same in both.
//
// `whole` is the line's record of the whole reading: its steps known are
// taken, and it is given its end and the state after it, which the choice
// may ask for (EndOf, EndState).
double EdgeReadingsApart(ScoredText& whole, std::u16string_view within, size_t leading, size_t trailing) {
    const CharModel& model = *whole.model;
    const std::u16string_view text = whole.text;
    const size_t n = text.size(), tail = n - trailing;
    ModelState a = ModelStart(model), b = a;
    double apart = 0;
    size_t i = 0;
    for (; i < n && (i < leading || !(a == b)); ++i) {
        float step;
        if (i < whole.stepped) {
            step = whole.steps[i].logProbability;
            a = whole.steps[i].after;
        } else {
            step = ModelStep(model, &a, text[i]);
        }
        apart += step - ModelStep(model, &b, within[i]);
    }
    // Where the states meet well before the trailing units, the state before
    // those comes from the units just before them.
    if (i < tail && StateFromLast(model, text.substr(i), tail - i, &a)) {
        b = a;
        i = tail;
    }
    for (; i < n; ++i) apart += ModelStep(model, &a, text[i]) - ModelStep(model, &b, within[i]);
    if (!whole.stated) {
        whole.after = a;
        whole.stated = true;
    }
    if (!whole.ended) {
        whole.end = ModelEnd(model, a);
        whole.ended = true;
    }
    return apart + whole.end - ModelEnd(model, b);
}

// *r for a run whose whole reading (`reading`, the line's record of it) came
// far apart from it (FarApart), in `direction`. Far behind, the reading loses
// kMostLoss. Far ahead, it gains kFarAheadGain, and *r takes it; or, where
// `within` is given (the reading within the `leading` and `trailing` signs
// around a run of US keys), that one where it reads as well as JudgeRun
// weighs the two (clearly better where a sign is one that English writes).
void JudgeFarApart(Apart apart, Direction direction, std::u16string_view run, ScoredText& reading,
                   std::u16string_view within, size_t leading, size_t trailing, bool letter, Run* r) {
    const size_t length = run.size();
    r->direction = direction;
    r->first = 0;
    r->last = length;
    if (apart == kFarBehind) {
        r->gain = r->ownGain = -kMostLoss;
        return;
    }
    r->gain = r->ownGain = kFarAheadGain;
    r->farAhead = true;
    if (!within.empty()) {
        const double margin = EdgesArePunctuation(run, leading, length - trailing) ? kEdgeMargin : 0.0;
        if (EdgeReadingsApart(reading, within, leading, trailing) < margin) {
            r->first = leading;
            r->last = length - trailing;
        }
    }
    BoundIfWeak(std::min(CoreLength(run, leading, trailing), r->last - r->first), letter, r);
}

// A run with one reading, which leaves no unit of the run out and turns
// every unit, weighed as JudgeRun weighs it: *r (holding the run and its
// records of `stands`, the run as it stands, and `reads`, its reading) gets
// the gain of putting it back in `direction`. With `atMost`, a run to Thai is
// weighed against the run as English only. `letter`: whether the run holds
// a letter; one without is no evidence of its own, nor is a short run.
//
// First, whether the run as it stands and its whole reading come far apart
// (see FarApart); then *r says so.
bool FarApartRun(ScoredText& stands, ScoredText& reads, Direction direction, bool letter, Run* r) {
    const Apart apart = FarApart(stands, reads, true);
    if (apart == kClose) return false;
    JudgeFarApart(apart, direction, stands.text, reads, {}, 0, 0, letter, r);
    return true;
}

// Else the two whole. Where the reading scores nothing at all, the run
// stays as it is (*r untouched).
void WeighSingleReading(ScoredText& stands, ScoredText& reads, Direction direction, size_t length, bool atMost,
                        bool letter, Run* r) {
    const double asItStands = atMost && direction == kToThai ? ScoreOf(stands) : ScoreAsItStands(stands);
    const double floor = asItStands - kMostLoss - kScoreSlack;
    double best = ScoreOf(reads, floor);
    if (best <= -1e300) return;
    best = best < floor ? -kMostLoss : best - asItStands;
    r->direction = direction;
    r->last = length;
    r->gain = r->ownGain = std::max(best, -kMostLoss);
    BoundIfWeak(length, letter, r);
}

// JudgeRun of a plain run, judged in one pass: all of it Thai characters,
// each a key of the layout (which no protected run is), or all of it US
// keys (no protected run, no identifier, no '~' past its start, no sign
// three times in a row); and no unit of it its own reading. Such a run holds
// no neutral character and no sign typed for show, so JudgeRun weighs its
// whole reading against the run as it stands on every unit; and, for US keys
// with signs around them, the reading within the signs too. Fills *r and
// gives true; or false, *r untouched, where the run is not such a one.
bool JudgePlainRun(std::u16string_view run, const KeyTable& keys, bool atMost, RunScratch& scratch, Run* r) {
    const size_t length = run.size();
    if (length == 0) return false;
    std::u16string& reading = scratch.readings[0];
    reading.resize(length);
    char16_t* o = reading.data();
    bool letter = false;
    unsigned char turnsBack = 1;
    Direction direction;
    if (IsThaiUnit(run[0])) {
        direction = kToEnglish;
        for (size_t i = 0; i < length; ++i) {
            const char16_t c = run[i];
            if (!IsThaiUnit(c)) return false;
            const size_t k = 0x80 + (c - 0x0E00);
            if (!keys.thaiKey[k] || keys.thaiToUs[k] == c) return false;
            o[i] = keys.thaiToUs[k];
            letter = letter || !IsThaiDigit(c);
            turnsBack &= keys.thaiTurnsBack[k];
        }
    } else {
        direction = kToThai;
        size_t repeated = 0;
        char16_t previous = 0;  // no unit that turns
        uint64_t shape = 0;
        for (size_t i = 0; i < length; ++i) {
            const char16_t c = run[i];
            if (c >= 0x80 || !keys.turnsUs[c]) return false;
            repeated = c == previous ? repeated + 1 : 1;
            previous = c;
            // A sign three times in a row is typed for show, and '~' past
            // the run's start is neutral: both take the general course.
            const uint64_t unitShape = kShapeOf[c];
            if (((unitShape >> kLettersAt) & kField) == 0 && (repeated >= 3 || (c == u'~' && i > 0))) return false;
            o[i] = keys.usToThai[c];
            shape += unitShape;
            turnsBack &= keys.usTurnsBack[c];
        }
        letter = ((shape >> kLettersAt) & kField) != 0;
        if (MayBeProtected(run, shape) && IsProtectedRun(run)) return false;
        if (MayBeIdentifier(run, shape) && IsIdentifierRun(run, keys.layout)) return false;
    }
    ScoredText& stands = ScoredOf(direction == kToThai ? kEnglishModel : kThaiModel, run);
    ScoredText& reads = ScoredOf(direction == kToThai ? kThaiModel : kEnglishModel, reading);
    r->scored[0] = &stands;
    r->scored[1] = &reads;
    r->scoredAge = Scores().age;
    r->turnsBack = turnsBack != 0;
    r->plain = true;
    // The signs around a run of US keys, as JudgeRun finds them.
    size_t leading = 0, trailing = 0;
    if (direction == kToThai) CountEdgeSigns(run, &leading, &trailing);
    const bool edged = leading + trailing > 0 && leading + trailing < length;
    if (!edged) {
        if (!FarApartRun(stands, reads, direction, letter, r)) {
            WeighSingleReading(stands, reads, direction, length, atMost, letter, r);
        }
        return true;
    }
    // Two readings, each unlike the run and the other on every unit it turns:
    // the whole run's, and that within the signs around it, which must read
    // clearly better where a sign is one that English writes.
    const size_t innerLength = length - leading - trailing;
    std::u16string& within = scratch.readings[1];
    within.assign(run);
    std::copy(reading.begin() + static_cast<std::ptrdiff_t>(leading),
              reading.begin() + static_cast<std::ptrdiff_t>(length - trailing),
              within.begin() + static_cast<std::ptrdiff_t>(leading));
    if (const Apart apart = FarApart(stands, reads, true); apart != kClose) {
        JudgeFarApart(apart, direction, run, reads, within, leading, trailing, letter, r);
        return true;
    }
    const double asItStands = ScoreAsItStands(stands);
    const double floor = asItStands - kMostLoss - kScoreSlack;
    double best = -1e300, bestChoice = -1e300;
    size_t chosen = 0;
    const double wholeScore = ScoreOf(reads, floor);
    const double wholeChoice = wholeScore - (EdgesArePunctuation(run, leading, length - trailing) ? kEdgeMargin : 0.0);
    if (wholeChoice > bestChoice) {
        bestChoice = wholeChoice;
        best = wholeScore;
        r->first = 0;
        r->last = length;
    }
    ScoredText& withinText = ScoredOf(kThaiModel, within);
    SeedSteps(withinText, reads);
    const double withinScore = ScoreOf(withinText, floor);
    if (withinScore > bestChoice) {
        best = withinScore;
        chosen = 1;
        r->first = leading;
        r->last = length - trailing;
    }
    if (best == -1e300) return true;
    if (best < floor) {
        best = -kMostLoss;
    } else if (chosen == 0) {
        best -= asItStands;
    } else {
        // The units the two share, the signs around the run, say nothing.
        ScoredText& reduced = ScoredOf(kThaiModel, std::u16string_view(within).substr(leading, innerLength));
        SeedSteps(reduced, reads);
        const double score = ScoreOf(reduced);
        best = score - ScoreAsItStandsLike(run.substr(leading, innerLength), false, stands);
    }
    r->direction = direction;
    r->gain = r->ownGain = std::max(best, -kMostLoss);
    BoundIfWeak(std::min(CoreLength(run, leading, trailing), r->last - r->first), letter, r);
    return true;
}

// The judgements of short plain runs, kept from line to line. A plain run's
// judgement is the run's own: its units, the layout and `atMost` decide it,
// and its texts' steps are the very numbers stepping them again gives. Words
// come back line after line (the, file, ไม่), so a run met again takes its
// judgement and what its texts' records held, instead of being judged anew.
// Most runs are met once: a run is kept only when met a second time, and
// the first meeting costs a tag in a small table.
constexpr size_t kLongestKeptRun = 12;  // units; most words are shorter
constexpr size_t kKeptRunsBits = 12;    // 4096 runs kept, about 1.6 MB a thread
constexpr size_t kSeenRunsBits = 16;

// What a record of one of the run's texts held once the run was judged.
struct KeptText {
    uint32_t stepped = 0;
    bool ended = false, scored = false, stated = false;
    float end = 0;
    double score = 0;
    ModelState after;
    char16_t units[kLongestKeptRun];
    ScoredText::Step steps[kLongestKeptRun];
};

struct KeptJudgement {
    uint64_t hash = 0;  // 0: none kept here
    uint32_t length = 0;
    TextModelId ids[2] = {kThaiModel, kThaiModel};
    Run judged;
    KeptText texts[2];  // the run as it stands, and its whole reading
};

struct KeptJudgements {
    uint16_t seen[size_t{1} << kSeenRunsBits];  // tags of runs met once
    // The runs kept, made when the first is kept: a short text may have
    // none to keep, and needs none of their room.
    std::unique_ptr<KeptJudgement[]> runs;
};

// The thread's kept runs, made the first time a run is looked for.
thread_local KeptJudgements* tKept = nullptr;
thread_local std::unique_ptr<KeptJudgements> tKeptOwner;

KeptJudgements& KeptOfThread() {
    if (!tKept) {
        tKeptOwner = std::make_unique<KeptJudgements>();
        tKept = tKeptOwner.get();
    }
    return *tKept;
}

void KeepText(KeptText& k, const ScoredText& s) {
    const size_t n = s.text.size();
    std::copy_n(s.text.data(), n, k.units);
    k.stepped = static_cast<uint32_t>(s.stepped);
    std::copy_n(s.steps, s.stepped, k.steps);
    k.ended = s.ended;
    k.end = s.end;
    k.scored = s.scored;
    k.score = s.score;
    k.stated = s.stated;
    k.after = s.after;
}

// Gives the line's record `s` of the same text what `k` knows that it does
// not: the same numbers it would find.
void TakeText(ScoredText& s, const KeptText& k) {
    if (k.stepped > s.stepped) {
        RoomForSteps(s, k.stepped);
        std::copy(k.steps + s.stepped, k.steps + k.stepped, s.steps + s.stepped);
        s.stepped = k.stepped;
    }
    if (k.ended && !s.ended) {
        s.end = k.end;
        s.ended = true;
    }
    if (k.scored && !s.scored) {
        s.score = k.score;
        s.scored = true;
    }
    if (k.stated && !s.stated) {
        s.after = k.after;
        s.stated = true;
    }
}

// JudgePlainRun, or the judgement kept of the same run.
bool JudgePlainRunKept(std::u16string_view run, const KeyTable& keys, bool atMost, RunScratch& scratch, Run* r) {
    const size_t n = run.size();
    if (n > kLongestKeptRun || n == 0) return JudgePlainRun(run, keys, atMost, scratch, r);
    const uint64_t hash =
        (HashOf(atMost ? kEnglishModel : kThaiModel, run) ^ static_cast<uint64_t>(keys.layout) << 40) | 1;
    KeptJudgements& kept = KeptOfThread();
    uint16_t& seen = kept.seen[(hash * 0xC2B2AE3D27D4EB4Fu) >> (64 - kSeenRunsBits)];
    const uint16_t tag = static_cast<uint16_t>(hash) | 1;
    if (seen != tag) {
        seen = tag;
        return JudgePlainRun(run, keys, atMost, scratch, r);
    }
    if (!kept.runs) kept.runs = std::make_unique<KeptJudgement[]>(size_t{1} << kKeptRunsBits);
    KeptJudgement& k = kept.runs[(hash * 0x9E3779B97F4A7C15u) >> (64 - kKeptRunsBits)];
    if (k.hash == hash && k.length == n && SameShortText(k.texts[0].units, run.data(), n)) {
        const size_t start = r->start;
        *r = k.judged;
        r->start = start;
        ScoredText& stands = ScoredOf(k.ids[0], run);
        ScoredText& reads = ScoredOf(k.ids[1], std::u16string_view(k.texts[1].units, n));
        TakeText(stands, k.texts[0]);
        TakeText(reads, k.texts[1]);
        r->scored[0] = &stands;
        r->scored[1] = &reads;
        r->scoredAge = Scores().age;
        return true;
    }
    if (!JudgePlainRun(run, keys, atMost, scratch, r)) return false;
    k.hash = hash;
    k.length = static_cast<uint32_t>(n);
    k.judged = *r;
    k.ids[0] = r->scored[0]->id;
    k.ids[1] = r->scored[1]->id;
    KeepText(k.texts[0], *r->scored[0]);
    KeepText(k.texts[1], *r->scored[1]);
    return true;
}

// With `atMost`, the gain may come out more than it is, never less: where a
// single reading is weighed, the run as it stands is weighed as English only,
// without other languages' text that might read better still. Runs so judged
// show the line holds no run typed wrong where even so none wins.
Run JudgeRun(std::u16string_view line, size_t start, size_t length, KeyLayout layout, bool signsKeyed = false,
             bool atMost = false) {
    Run r;
    r.start = start;
    r.length = length;
    const std::u16string_view run = line.substr(start, length);
    if (length > kLongestRun) return r;
    // A line of megabytes keeps no more than kMostScoredUnits of texts
    // scored; each run needs its own only.
    if (Scores().units > kMostScoredUnits) ForgetScores();
    const KeyTable& keys = KeysOf(layout);
    RunScratch& scratch = tRunScratch;
    if (!tGeneralRunsOnly) {
        // Numbers, hashtags and mentions stay as they are: the commonest
        // runs that are not plain.
        if (IsPlainlyProtected(run)) return r;
        // Nor is a name in capitals of US keys (`VIP`, `ISUZU`): no protected
        // run, and an identifier (IsIdentifierRun), as below.
        if (IsCapitalsRun(run, keys)) {
            r.identifier = true;
            r.gain = length < 4 ? 0.0 : -kMostLoss;
            return r;
        }
        // A plain run is no protected run (JudgePlainRun).
        if (JudgePlainRunKept(run, keys, atMost, scratch, &r)) return r;
    }
    uint64_t shape = 0;
    bool letter = false;
    const Direction direction = DirectionOf(run, keys, &shape, &letter);
    // Most runs hold nothing that IsProtectedRun and IsIdentifierRun look
    // for (MayBeProtected, MayBeIdentifier).
    if ((tGeneralRunsOnly || length == 0 || MayBeProtected(run, shape)) && IsProtectedRun(run)) return r;
    if (direction == kKeep) return r;
    if (direction == kToThai && (tGeneralRunsOnly || MayBeIdentifier(run, shape)) && IsIdentifierRun(run, layout)) {
        // It reads right, and stops a stretch of wrong runs as such a run does.
        // A short one (`ID`, `v6`) is no evidence either way.
        r.identifier = true;
        const bool asciiLetter = ((shape >> kLettersAt) & kField) != 0;
        r.gain = asciiLetter && length < 4 ? 0.0 : -kMostLoss;
        return r;
    }
    // The readings: the whole run, and the run within the signs around it
    // kept as typed; to English, also with only its Thai put back.
    size_t leading = 0, trailing = 0;
    CountEdgeSigns(run, &leading, &trailing);
    const size_t inside = length - trailing;
    struct Candidate {
        size_t first, last;
        bool thaiOnly;
    };
    Candidate candidates[3] = {{0, length, false}};
    size_t count = 1;
    const bool edges = leading + trailing > 0 && leading + trailing < length;
    if (edges) candidates[count++] = {leading, inside, false};
    if (direction == kToEnglish) candidates[count++] = {0, length, true};
    const TextModelId model = direction == kToThai ? kThaiModel : kEnglishModel;
    // What is kept out of both scores: neutral characters (kNeutral), and
    // signs typed for show (kShowSign), which stay as they are in every
    // reading (though the chosen one may turn the latter after all). And, on
    // the way, the whole run's reading (as ReadInto gives it), how many of
    // its units it changes, of Thai and of others, and both texts without
    // the units kept out (as Without gives them). The other readings take
    // the whole one's units in their parts, so those counts tell which of
    // them are the run itself or another reading, and which units a reading
    // leaves as they are.
    constexpr unsigned char kNeutral = 1, kShowSign = 2;
    std::vector<unsigned char>& show = scratch.show;
    show.resize(length);
    unsigned char* const kept = show.data();
    std::u16string* readings = scratch.readings;
    readings[0].resize(length);
    char16_t* const whole = readings[0].data();
    scratch.bareRun.resize(length);
    scratch.bare.resize(length);
    char16_t* const bareRunUnits = scratch.bareRun.data();
    char16_t* const bareUnits = scratch.bare.data();
    size_t bareLength = 0;
    bool anyShow = false, onlyThai = direction == kToEnglish;
    size_t changed[2] = {};  // the whole reading's changes of other units, and of Thai ones
    if (direction == kToThai) {
        for (size_t i = 0; i < length; ++i) {
            const char16_t c = run[i];
            kept[i] = IsNeutral(run, i) ? kNeutral : IsShowSign(run, i, keys) ? kShowSign : 0;
            anyShow = anyShow || kept[i] == kShowSign;
            whole[i] = kept[i] ? c : UsToThai(c, keys);
            changed[0] += whole[i] != c;
            bareRunUnits[bareLength] = c;
            bareUnits[bareLength] = whole[i];
            bareLength += !kept[i];
        }
    } else {
        for (size_t i = 0; i < length; ++i) {
            const char16_t c = run[i];
            const bool thai = IsThaiUnit(c);
            kept[i] = IsNeutral(run, i) ? kNeutral : 0;
            onlyThai = onlyThai && (kept[i] || thai);
            whole[i] = thai ? keys.thaiToUs[0x80 + (c - 0x0E00)] : kept[i] ? c : ThaiToUs(c, keys);
            changed[thai] += whole[i] != c;
            bareRunUnits[bareLength] = c;
            bareUnits[bareLength] = whole[i];
            bareLength += !kept[i];
        }
    }
    scratch.bareRun.resize(bareLength);
    scratch.bare.resize(bareLength);
    const size_t keptCount = length - bareLength;
    const bool anyKept = keptCount > 0;
    // And those among the signs around the run.
    size_t around[2] = {};
    for (size_t k = 0; k < leading; ++k) around[IsThaiUnit(run[k])] += whole[k] != run[k];
    for (size_t k = inside; k < length; ++k) around[IsThaiUnit(run[k])] += whole[k] != run[k];
    // Which readings are the run itself or one before; the others are
    // weighed. Where all but the neutral characters are Thai, the reading of
    // the Thai alone is the whole reading.
    const size_t changedAround = around[0] + around[1], changedWithin = changed[0] + changed[1] - changedAround;
    bool seen[3];
    size_t weighed = 0;
    for (size_t i = 0; i < count; ++i) {
        const Candidate& c = candidates[i];
        if (i == 0) {
            seen[i] = changedWithin + changedAround == 0;
        } else if (!c.thaiOnly) {
            seen[i] = changedWithin == 0 || changedAround == 0;
        } else {
            // Its Thai read, the rest as typed: the run where no Thai unit
            // changes, the whole reading where no other does, and the reading
            // within the signs where the changes within are Thai and those
            // around are not.
            seen[i] = onlyThai || changed[1] == 0 || changed[0] == 0 ||
                      (edges && around[1] == 0 && changed[0] == around[0]);
        }
        weighed += !seen[i];
        if (i == 0 || seen[i]) continue;
        std::u16string& reading = readings[i];
        reading.assign(run);
        for (size_t k = c.first; k < c.last; ++k) {
            if (!c.thaiOnly || IsThaiUnit(run[k])) reading[k] = whole[k];
        }
    }
    // The reading the model likes best is weighed against the run as it
    // stands on the units it changes: what both share says nothing of the
    // layout. Readings far below the run as it stands are not scored out.
    const std::u16string_view bareRun = anyKept ? std::u16string_view(scratch.bareRun) : run;
    // A run with no reading to weigh and nothing left to score once its
    // neutral characters and signs typed for show are kept out (`😂`,
    // `"""`) stays as it is.
    if (!tGeneralRunsOnly && weighed == 0 && anyKept && bareRun.empty()) return r;
    ScoredText& stands = ScoredOf(direction == kToThai ? kEnglishModel : kThaiModel, bareRun);
    ScoredText& reads =
        ScoredOf(direction == kToThai ? kThaiModel : kEnglishModel, anyKept ? scratch.bare : readings[0]);
    if (!anyKept) {
        r.scored[0] = &stands;
        r.scored[1] = &reads;
        r.scoredAge = Scores().age;
    }
    // Where nothing of the run is kept out of the scores, and the whole
    // run's reading is its only one, or its other is that within the signs
    // around a run of US keys, that reading far ahead is taken at once, as
    // JudgePlainRun takes it.
    const bool edged = direction == kToThai && count == 2 && weighed == 2;
    if (const Apart apart = FarApart(stands, reads, !anyKept && !seen[0] && (weighed == 1 || edged)); apart != kClose) {
        JudgeFarApart(apart, direction, run, reads, edged ? std::u16string_view(readings[1]) : std::u16string_view(),
                      leading, trailing, letter, &r);
        return r;
    }
    // Else, with no reading to weigh, it stays as it is.
    if (!tGeneralRunsOnly && weighed == 0) return r;
    // Where one reading alone is weighed, which it is does not hang on the
    // floor below, and a lower floor only lets its score come out higher.
    const bool englishOnly = atMost && weighed <= 1 && direction == kToThai;
    const double asItStands = englishOnly ? ScoreOf(stands) : ScoreAsItStands(stands);
    const double floor = asItStands - kMostLoss - kScoreSlack;
    double best = -1e300, bestChoice = -1e300;
    size_t chosen = 0;
    int unpaired[2] = {-1, -1};  // whether the line's `"`, and its brackets, lack partners; -1 not known yet
    for (size_t i = 0; i < count; ++i) {
        const Candidate& c = candidates[i];
        const std::u16string& reading = readings[i];
        if (seen[i]) continue;
        ScoredText& text = i == 0 ? reads : ScoredOf(model, Without(reading, kept, anyKept, &scratch.bare));
        if (i > 0) SeedSteps(text, reads);
        double score = ScoreOf(text, floor);
        // The signs around the run turn only where that reads clearly
        // better: `:` after Thai is a colon, not ซ. To English, in a line
        // whose signs were typed with the Thai layout's keys, it is the
        // other way round: those keys gave the signs here too (`)` is X,
        // `"` is W), so keeping them must read clearly better.
        double margin = 0.0;
        if (direction == kToThai) {
            margin = i == 0 && count > 1 && !candidates[1].thaiOnly && EdgesArePunctuation(run, candidates[1].first, candidates[1].last) ? kEdgeMargin : 0.0;
        } else if (i > 0) {
            margin = KeptSignsMargin(line, run, reading, signsKeyed, keys, unpaired);
        }
        const double choice = score - margin;
        if (choice <= bestChoice) continue;
        bestChoice = choice;
        best = score;
        chosen = i;
        r.first = c.first;
        r.last = c.last;
        r.thaiOnly = c.thaiOnly;
    }
    if (best == -1e300) return r;
    if (best < floor) {
        best = -kMostLoss;
    } else {
        // Where the chosen reading leaves some units as they are besides
        // those kept out, they say nothing either. It changes those the
        // whole reading changes, within the signs around the run, or of Thai.
        const std::u16string& reading = readings[chosen];
        const size_t changes = chosen == 0                    ? changedWithin + changedAround
                               : candidates[chosen].thaiOnly ? changed[1]
                                                             : changedWithin;
        if (changes == length - keptCount) {
            best -= asItStands;
        } else {
            std::vector<unsigned char>& skip = scratch.skip;
            skip.resize(length);
            for (size_t k = 0; k < length; ++k) skip[k] = kept[k] || reading[k] == run[k];
            ScoredText& reduced = ScoredOf(model, Without(reading, skip.data(), true, &scratch.bare));
            SeedSteps(reduced, reads);
            const double score = ScoreOf(reduced);
            const std::u16string_view bare = Without(run, skip.data(), true, &scratch.bareRun);
            double standsScore;
            if (englishOnly) {
                ScoredText& english = ScoredOf(kEnglishModel, bare);
                SeedSteps(english, stands);
                standsScore = ScoreOf(english);
            } else {
                standsScore = ScoreAsItStandsLike(bare, direction == kToEnglish, stands);
            }
            best = score - standsScore;
        }
    }
    r.direction = direction;
    r.gain = r.ownGain = std::max(best, -kMostLoss);
    if (anyShow) {
        // The chosen reading with its signs typed for show turned too, and as
        // it is: the first need only be scored as far as it stays ahead.
        const std::u16string& reading = readings[chosen];
        std::u16string& turned = scratch.shown;
        turned.assign(reading);
        for (size_t k = r.first; k < r.last; ++k) {
            if (kept[k] == kShowSign) turned[k] = UsToThai(run[k], keys);
        }
        ScoredText& asChosen = ScoredOf(model, reading);
        SeedSteps(asChosen, reads);
        const double chosenScore = ScoreOf(asChosen);
        ScoredText& withSigns = ScoredOf(model, turned);
        SeedSteps(withSigns, asChosen);
        r.showSigns = ScoreOf(withSigns, chosenScore) > chosenScore;
    }
    // A run of one or two characters is no evidence of its own, nor are US
    // keys without a letter (`57'` for ถึง, `*****`, `====`), nor Thai
    // digits (`๒๕๖๐`, which Pattachote's keys give for 2560): a number.
    BoundIfWeak(std::min(CoreLength(run, leading, trailing), r.last - r.first), letter, &r);
    return r;
}

// What run i reads as in each state (0 right, 1 wrong), and by which model:
// the text as it stands, or its reading; runs that stay as they are read the
// same in both. kNoModel for runs without letters (numbers, signs), which
// join neither neighbour.
constexpr int kNoModel = -1;
struct RunText {
    ScoredText* text[2] = {nullptr, nullptr};  // the line's record of each text, where it has a model
    int model[2] = {kNoModel, kNoModel};
    bool weak = false;  // a run of one or two letters, or none
    // No short run, and its reading came far ahead (FarApart), or loses
    // kMostLoss. Not one that gains kFarAheadGain or more weighed whole: a
    // gain at its most (StandsAsPutBack) may reach that where the true one
    // does not, and must not take away what runs side by side gain.
    bool decisive = false;
};

int ModelOfKept(std::u16string_view run) {
    bool thai = false, latin = false;
    for (char16_t c : run) {
        thai = thai || IsThaiUnit(c);
        latin = latin || IsAsciiLetter(c);
    }
    return thai ? kThaiModel : latin ? kEnglishModel : kNoModel;
}

RunText TextOf(std::u16string_view line, const Run& r, KeyLayout layout) {
    RunText t;
    const std::u16string_view run = line.substr(r.start, r.length);
    t.weak = r.weak;
    t.decisive = r.direction != kKeep && !r.weak && (r.farAhead || r.gain <= -kMostLoss);
    if (r.direction == kKeep) {
        t.model[0] = t.model[1] = ModelOfKept(run);
        t.weak = r.length <= kShortRun || t.model[0] == kNoModel;
        if (t.model[0] != kNoModel) t.text[0] = t.text[1] = &ScoredOf(static_cast<TextModelId>(t.model[0]), run);
    } else {
        t.model[0] = r.direction == kToThai ? kEnglishModel : kThaiModel;
        t.model[1] = r.direction == kToThai ? kThaiModel : kEnglishModel;
        const bool known = r.scored[0] && r.scoredAge == Scores().age;
        t.text[0] = known ? r.scored[0] : &ScoredOf(static_cast<TextModelId>(t.model[0]), run);
        if (known && r.first == 0 && r.last == r.length && !r.thaiOnly && !r.showSigns) {
            t.text[1] = r.scored[1];
        } else {
            std::u16string& reading = tRunScratch.readings[0];
            ReadInto(&reading, run, r.direction, r.first, r.last, r.thaiOnly, r.showSigns, KeysOf(layout));
            t.text[1] = &ScoredOf(static_cast<TextModelId>(t.model[1]), reading);
        }
    }
    return t;
}

// The model's state after run text t.text[s], from a line start; found the
// first time the line asks for it, as a choice may never need it.
ModelState EndState(const RunText& t, int s) {
    ScoredText& scored = *t.text[s];
    if (scored.stated) return scored.after;
    // A text scored whole for the line already has it; one stepped nearly
    // to its end is stepped on; a longer one needs only its last characters.
    const size_t n = scored.text.size();
    if (n > 0 && scored.stepped == n) {
        scored.after = scored.steps[n - 1].after;
    } else if (n - scored.stepped < ModelInfo(*scored.model).order - 1 ||
               !StateFromLast(*scored.model, scored.text, n, &scored.after)) {
        scored.after = StateAfter(scored, n);
    }
    scored.stated = true;
    return scored.after;
}

// How much more likely two neighbouring runs' texts are in one line, a space
// apart, than each as a line of its own, where one model reads both: what
// the first says of how the second starts, and the space of a line that goes
// on in place of its end. Words of one language side by side gain; a run read
// in another language than its neighbour's gains nothing from it, and two
// short runs (`ค ว า ม`, `is a`) vouch for no one; nor do two runs that
// each leave no doubt (`decisive`), which are decided by what each gains
// alone, not by what they gain side by side. Never less than nothing: the
// Thai model sees few spaces, and English reads other languages' words side
// by side as unlikely, which says nothing of the layout.
[[gnu::noinline]] double JoinGainOfTexts(const RunText& a, int sa, const RunText& b, int sb);
// Whether the join gains nothing by those rules alone, before its texts
// are looked at.
inline bool JoinGainsNothing(const RunText& a, int sa, const RunText& b, int sb) {
    return a.model[sa] == kNoModel || a.model[sa] != b.model[sb] || (a.weak && b.weak) || (a.decisive && b.decisive);
}
inline double JoinGain(const RunText& a, int sa, const RunText& b, int sb) {
    return JoinGainsNothing(a, sa, b, sb) ? 0.0 : JoinGainOfTexts(a, sa, b, sb);
}

// JoinGain of two texts one model reads, out of line: most joins end at the
// tests above.
double JoinGainOfTexts(const RunText& a, int sa, const RunText& b, int sb) {
    // b's text alone is its steps from the line start.
    ScoredText& alone = *b.text[sb];
    const CharModel& model = *alone.model;
    const ModelState end = EndState(a, sa);
    for (const auto& [after, known] : alone.joins) {
        if (after == end.context) return known;
    }
    ModelState joined = end;
    // The line ending after a's text: what its record holds, once found.
    ScoredText& before = *a.text[sa];
    if (!before.ended) {
        before.end = ModelEnd(model, end);
        before.ended = true;
    }
    double gain = -before.end;
    gain += ModelStep(model, &joined, u' ');
    ModelState aloneState = ModelStart(model);
    const std::u16string_view text = alone.text;
    for (size_t i = 0; i < text.size() && !(joined == aloneState); ++i) {
        gain += ModelStep(model, &joined, text[i]) - StepOf(alone, i);
        aloneState = alone.steps[i].after;
    }
    if (!(joined == aloneState)) gain += ModelEnd(model, joined) - EndOf(alone);
    gain = std::max(gain, 0.0);
    alone.joins.emplace_back(end.context, gain);
    return gain;
}

// The search of ChooseWrongRuns over the runs' two states (0 right, 1
// wrong): most[2 * i + s], the most a choice for runs [0, i] can win with run
// i in state s; back[2 * i + s], the state of run i - 1 on that choice; and
// close[2 * i + s], whether the other state of run i - 1 came within
// `margin` of it. `joinOf(i, from, to)` is what run i in state `to` gains
// beside run i - 1 in state `from`.
template <typename JoinOf>
void SearchChoices(const Run* run, size_t n, KeyLayout layout, double margin, double* most, unsigned char* back,
                   unsigned char* close, JoinOf joinOf) {
    const double wrongLine = layout == kPattachote ? kWrongLinePattachote : kWrongLine;
    for (size_t i = 0; i < n; ++i) {
        const double gain[2] = {0.0, run[i].direction == kKeep && !run[i].identifier ? 0.0 : run[i].gain};
        for (int s = 0; s < 2; ++s) {
            if (i == 0) {
                most[s] = gain[s] - (s ? wrongLine : 0.0);
                back[s] = 0;
                close[s] = 0;
                continue;
            }
            // Two wrong runs side by side typed with different layouts on
            // (แก for cd, then ouh for นี้) mean the layout changed between
            // them: as dear as a switch.
            const bool turned = s == 1 && run[i - 1].direction != kKeep && run[i].direction != kKeep &&
                                run[i - 1].direction != run[i].direction;
            const double stay = most[2 * (i - 1) + s] + joinOf(i, s, s) - (turned ? kSwitch : 0.0);
            const double change = most[2 * (i - 1) + (1 - s)] - (s ? wrongLine + kEnter : kSwitch) +  // 1-s -> s
                                  joinOf(i, 1 - s, s);
            back[2 * i + s] = static_cast<unsigned char>(stay >= change ? s : 1 - s);
            close[2 * i + s] = std::abs(stay - change) <= margin;
            most[2 * i + s] = std::max(stay, change) + gain[s];
        }
    }
}

// By how much a choice must win for ChooseWrongRuns to call it strict where
// it was made without some gains: far more than the rounding of its sums.
constexpr double kClearMargin = 1e-6;

// At least what JoinGain gives the two texts, found without stepping the
// model, from what their records hold: each of the second text's first
// characters gains at most the most the model gives it after the one before
// (ModelStepBounds) less what it has at the line start, and the line's end
// after the first text costs at least the least its last character allows
// (ModelStepLows). Past the model's memory (its order less one characters)
// the two walks of the second text meet, and gain nothing more (as
// StateFromLast relies on). -1 where the records or the model's bounds do
// not tell.
double JoinGainAtMost(const RunText& a, int sa, const RunText& b, int sb) {
    const ScoredText& alone = *b.text[sb];
    const ScoredText& before = *a.text[sa];
    const CharModel& model = *alone.model;
    const std::u16string_view first = before.text, second = alone.text;
    const size_t remembered = ModelInfo(model).order - 1;
    const size_t k = std::min(second.size(), remembered);
    if (first.empty() || second.empty() || alone.stepped < k || (k < remembered && !alone.ended)) return -1;
    float bounds[2];
    const char32_t last = first.back();
    double end = before.end;
    if (!before.ended) {
        ModelStepLows(model, std::u32string_view(&last, 1), false, true, bounds);
        if (bounds[1] == -std::numeric_limits<float>::infinity()) return -1;
        end = bounds[1];
    }
    double gain = ModelStepBoundAfter(model, last, u' ') - end;
    char32_t previous = u' ';
    for (size_t i = 0; i < k; ++i) {
        gain += ModelStepBoundAfter(model, previous, second[i]) - alone.steps[i].logProbability;
        previous = second[i];
    }
    // The walks may not meet within a short second text: then its end too.
    if (k < remembered) {
        ModelStepBounds(model, std::u32string_view(&previous, 1), false, true, bounds);
        gain += bounds[1] - alone.end;
    }
    return std::max(gain, 0.0);
}

// Whether ChooseWrongRuns with `assumed` (and kClearMargin) comes out that
// state for every run, strictly, shown with what runs side by side gain at
// their most (JoinGainAtMost) where their records tell it: a choice that so
// wins over every other wins over it with the true gains too, which are no
// more. Where another choice wins, what its runs gain side by side is found
// exactly and the choice made again, a few times at most.
bool ProveAllLikely(const std::vector<Run>& runs, const std::vector<RunText>& texts, KeyLayout layout, int assumed) {
    const size_t n = runs.size();
    if (n == 0) return false;
    // join[4 * i + 2 * from + to]: what run i in state `to` gains beside run
    // i - 1 in state `from`; exact[...]: whether that is JoinGain's own.
    // Kept from line to line, as ChooseWrongRuns's room is.
    thread_local std::vector<double> join, best;
    thread_local std::vector<unsigned char> exact, from, even;
    join.resize(4 * n);
    exact.resize(4 * n);
    best.resize(2 * n);
    from.resize(2 * n);
    even.resize(2 * n);
    const Run* const run = runs.data();
    const RunText* const text = texts.data();
    for (size_t i = 1; i < n; ++i) {
        for (int sa = 0; sa < 2; ++sa) {
            for (int sb = 0; sb < 2; ++sb) {
                const size_t at = 4 * i + 2 * sa + sb;
                const RunText& a = text[i - 1];
                const RunText& b = text[i];
                if ((sa == assumed && sb == assumed) || JoinGainsNothing(a, sa, b, sb)) {
                    join[at] = 0.0;
                    exact[at] = true;
                    continue;
                }
                const double most = JoinGainAtMost(a, sa, b, sb);
                exact[at] = most < 0;
                join[at] = most < 0 ? JoinGainOfTexts(a, sa, b, sb) : most;
            }
        }
    }
    for (int round = 0;; ++round) {
        // ChooseWrongRuns's search, on these gains.
        double* const most = best.data();
        unsigned char* const back = from.data();
        unsigned char* const close = even.data();
        SearchChoices(run, n, layout, kClearMargin, most, back, close,
                      [&](size_t i, int sa, int sb) { return join[4 * i + 2 * sa + sb]; });
        int s = most[2 * (n - 1) + 1] > most[2 * (n - 1)] ? 1 : 0;
        bool strict = std::abs(most[2 * (n - 1) + 1] - most[2 * (n - 1)]) > kClearMargin;
        bool all = true;
        size_t found = 0;
        for (size_t i = n; i-- > 0;) {
            all = all && s == assumed;
            if (close[2 * i + s]) strict = false;
            const int previous = back[2 * i + s];
            if (i > 0 && !exact[4 * i + 2 * previous + s]) {
                join[4 * i + 2 * previous + s] = JoinGainOfTexts(text[i - 1], previous, text[i], s);
                exact[4 * i + 2 * previous + s] = true;
                ++found;
            }
            s = previous;
        }
        if (all && strict) return true;
        // Not strict, nothing more to find, or another choice round after
        // round: ChooseWrongRuns decides.
        if (all || found == 0 || round == 2) return false;
    }
}

// How many runs' room ChooseWrongRuns keeps for the next line.
constexpr size_t kMostKeptRuns = 4096;

// Which runs were typed wrong: the choice of right and wrong over the runs
// that wins most, less what its stretches of wrong runs pay (a Viterbi
// search over two states), where neighbouring runs read in one language
// gain as much as the model says they belong together. Neutral runs (kKeep)
// gain nothing either way.
// With `strict`, also whether each choice along the one made won by more
// than `margin`: then it is the only choice that wins most. With `assumed`
// (0 or 1), runs side by side both in that state gain nothing from each
// other: where the choice still comes out that state for every run, and
// strictly, it is the choice with their true gains too (no other choice
// holds more of them).
void ChooseWrongRuns(const std::vector<Run>& runs, const std::vector<RunText>& texts, KeyLayout layout,
                     std::vector<unsigned char>* chosen, bool* strict = nullptr, int assumed = -1, double margin = 0.0) {
    const size_t n = runs.size();
    // best[i][s]: the most a choice for runs [0, i] can win with run i in
    // state s (0 right, 1 wrong); from[i][s] the state of run i - 1.
    // Kept from line to line, as most lines need about as much room.
    thread_local std::vector<double> best;
    thread_local std::vector<unsigned char> from, even;
    best.resize(2 * n);
    from.resize(2 * n);
    even.resize(2 * n);
    // Walked through plain pointers, which the compiler need not load again
    // after each store.
    double* const most = best.data();
    unsigned char* const back = from.data();
    unsigned char* const close = even.data();
    const Run* const run = runs.data();
    const RunText* const text = texts.data();
    SearchChoices(run, n, layout, margin, most, back, close, [&](size_t i, int from, int to) {
        return from == assumed && to == assumed ? 0.0 : JoinGain(text[i - 1], from, text[i], to);
    });
    std::vector<unsigned char>& wrong = *chosen;
    wrong.assign(n, false);
    if (n == 0) return;
    int s = best[2 * (n - 1) + 1] > best[2 * (n - 1)] ? 1 : 0;
    if (strict) *strict = std::abs(best[2 * (n - 1) + 1] - best[2 * (n - 1)]) > margin;
    for (size_t i = n; i-- > 0;) {
        wrong[i] = s == 1;
        if (strict && even[2 * i + s]) *strict = false;
        s = from[2 * i + s];
    }
    // After a line of very many runs, their room goes too.
    if (n > kMostKeptRuns) {
        best = {};
        from = {};
        even = {};
    }
}

// ChooseWrongRuns, where the runs' own gains all say one thing (all right,
// or all typed wrong) first tried without what the runs side by side in
// that state gain from each other, which the choice then need not score: a
// line right as a whole (or nearly) first with the other joins at their most
// (ProveAllLikely), then exactly.
void ChooseRunsLikely(const std::vector<Run>& runs, const std::vector<RunText>& texts, KeyLayout layout,
                      std::vector<unsigned char>* wrong) {
    bool anyWrong = false, anyRight = false;
    double wrongGain = 0;
    for (const Run& r : runs) {
        if (r.direction == kKeep && !r.identifier) continue;
        (r.gain > 0 ? anyWrong : anyRight) = true;
        if (r.gain > 0) wrongGain += r.gain;
    }
    const int likely = anyWrong && !anyRight ? 1 : 0;
    // A line right as a whole is shown so with the joins of the runs read
    // the other way at their most; so is one whose runs that gain gain less
    // together than one run alone amid right ones pays. (A line wrong as a
    // whole is read in English as typed, whose model holds no bounds of a
    // line's end: the joins would mostly be found exactly all the same.) The
    // general course makes every choice by ChooseWrongRuns alone.
    const double alone = (layout == kPattachote ? kWrongLinePattachote : kWrongLine) + kEnter + kSwitch;
    if (!tGeneralRunsOnly && likely == 0 && (!anyWrong || wrongGain < alone) && ProveAllLikely(runs, texts, layout, 0)) {
        wrong->assign(runs.size(), false);
        return;
    }
    if (anyWrong != anyRight) {
        bool strict = false;
        ChooseWrongRuns(runs, texts, layout, wrong, &strict, likely, kClearMargin);
        if (strict && std::count(wrong->begin(), wrong->end(), likely == 1) == static_cast<std::ptrdiff_t>(wrong->size())) {
            return;
        }
    }
    ChooseWrongRuns(runs, texts, layout, wrong);
}

// What a line's runs typed on US keys must show before they are put back in
// Thai, beyond winning the choice of ChooseWrongRuns. Real Thai typed on US
// keys reads as Thai run after run: kManyRuns wrong runs or more gain
// kLeastMeanGain each on the whole. Words of another Latin-script language
// (`el grupo`, `zve64d`) may each read a little better as Thai, but seldom
// much better, and seldom many in a row.
constexpr size_t kManyRuns = 3;
constexpr double kLeastMeanGain = 5.0;
// A line that also holds runs that read as Latin-script text as they stand
// (an identifier in capitals, `ID`, a run of kLatinLetters letters or more
// that reads better as it stands by kLatinLoss, a printf conversion) is a
// line of such a language, or a program's message: its runs on US keys must
// gain kNeedAmidLatin together. Not much more: a Thai word typed on US keys
// after an English one (`Facebook wxdbo` for Facebook ไปกิน) may gain no
// more than 17.
constexpr size_t kLatinLetters = 3;
constexpr double kLatinLoss = 5.0;
constexpr double kNeedAmidLatin = 14.0;

// Whether the run holds a printf conversion that starts it or follows a sign
// (`%s:`, `(0.00/%ld/%d)`, `«%s»`): the text of a program's message. A `%`
// after a letter is more likely ู typed on US keys (`f%f` for ดูด).
bool HoldsConversion(std::u16string_view run) {
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        if (run[i] != u'%' || (i > 0 && IsAsciiLetter(run[i - 1]))) continue;
        size_t k = i + 1;
        while (k < run.size() && (IsAsciiDigit(run[k]) || run[k] == u'.' || run[k] == u'$' || run[k] == u'-')) ++k;
        if (k < run.size() && std::u16string_view(u"sdiuxXcfgplz").find(run[k]) != std::u16string_view::npos) return true;
    }
    return false;
}

// Whether the run, kept as it is, reads as text of a Latin-script language,
// or of a program's message.
bool ReadsAsLatin(std::u16string_view line, const Run& r) {
    const std::u16string_view run = line.substr(r.start, r.length);
    size_t letters = 0;
    for (char16_t c : run) letters += IsAsciiLetter(c);
    if (r.identifier) return letters >= 2;
    if (r.direction == kKeep) return HoldsConversion(run);
    return r.direction == kToThai && letters >= kLatinLetters && r.ownGain <= -kLatinLoss;
}

// Takes back the choice of the runs on US keys judged wrong where together
// they do not show it clearly (see kLeastMeanGain); runs typed on the Thai
// layout keep theirs. Whether it took any back.
bool KeepUnclearUsRuns(std::u16string_view line, const std::vector<Run>& runs, std::vector<unsigned char>* wrong) {
    double total = 0;
    size_t count = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        if ((*wrong)[k] && runs[k].direction == kToThai) {
            total += runs[k].gain;
            ++count;
        }
    }
    if (count == 0) return false;
    bool latin = false;
    for (size_t k = 0; k < runs.size() && !latin; ++k) {
        const bool judgedWrong = (*wrong)[k] && runs[k].direction == kToThai;
        latin = !judgedWrong && (!(*wrong)[k] || runs[k].direction == kKeep) && ReadsAsLatin(line, runs[k]);
    }
    const bool unclear = (count >= kManyRuns && total < kLeastMeanGain * static_cast<double>(count)) ||
                         (latin && total < kNeedAmidLatin);
    if (!unclear) return false;
    for (size_t k = 0; k < runs.size(); ++k) {
        if (runs[k].direction == kToThai) (*wrong)[k] = false;
    }
    return true;
}

// Whether the line holds a letter of another script (é, ł, Ж, 日): a line of
// another language, which stays as it is whatever its ASCII words read as.
bool HasOtherScript(std::u16string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c >= 0xC0 && c != 0xD7 && c != 0xF7 && !IsThaiUnit(c) && !IsNeutral(line, i)) return true;
    }
    return false;
}

// Whether every unit of `line` is ASCII, as most lines typed on US keys are.
bool IsAscii(std::u16string_view line) {
    char16_t any = 0;
    for (char16_t c : line) any |= c;
    return any < 0x80;
}

// A line as PutBackLine judged it: its runs, and which of them it put back;
// and the runs' texts (TextOf), found while the line's scores were of age
// `textsAge`.
struct JudgedRuns {
    std::u16string_view line;
    std::vector<Run> runs;
    std::vector<unsigned char> putBack;
    std::vector<RunText> texts;
    uint32_t textsAge = 0;
};

// Whether `reading`, put back from the run `typed` in `direction`, turns
// every unit of it, each back to its typed unit the other way round: then,
// judged again, the run's whole reading is `typed`, and the run's two texts
// are the same the other way round.
bool TurnsEveryUnit(std::u16string_view typed, std::u16string_view reading, Direction direction,
                    const KeyTable& keys) {
    for (size_t i = 0; i < typed.size(); ++i) {
        const char16_t c = reading[i], was = typed[i];
        if (direction == kToThai) {
            if (was >= 0x80 || !IsThaiUnit(c)) return false;
            const size_t k = 0x80 + (c - 0x0E00);
            if (!keys.thaiKey[k] || keys.thaiToUs[k] != was) return false;
        } else if (!IsAsciiLetter(c) || c == was || !keys.usKey[c] || keys.usToThai[c] != was) {
            return false;
        }
    }
    return true;
}

// Whether `reading`, put back from the run `typed` to Thai, turns every unit
// back to its typed key the other way round, where some of its units are the
// ASCII signs that the Thai layout's keys give (`-` for 3, `/` for 2, `.` for
// `"`), beside at least one Thai unit: judged again, its direction is to
// English, and its whole reading is `typed`.
bool TurnsBackWithSigns(std::u16string_view typed, std::u16string_view reading, const KeyTable& keys) {
    bool thai = false;
    for (size_t i = 0; i < typed.size(); ++i) {
        const char16_t c = reading[i], was = typed[i];
        if (was >= 0x80) return false;
        if (IsThaiUnit(c)) {
            const size_t k = 0x80 + (c - 0x0E00);
            if (!keys.thaiKey[k] || keys.thaiToUs[k] != was) return false;
            thai = true;
        } else if (c >= 0x80 || c == was || IsAsciiLetter(c) || IsNeutral(reading, i) || keys.thaiToUs[c] != was) {
            return false;
        }
    }
    return thai;
}

// A line put back is judged again (JudgeLineAuto), and the runs put back in
// it are the texts its judging scored, the other way round: a run of US keys
// read whole as Thai is now that Thai, and its reading to English the run as
// it was typed. Where that leaves JudgeRun a single course to take, the
// functions below take it on the line's records of the two texts, without
// reading, cutting and looking up the run anew. Each gives JudgeRun's Run in
// *r, and true; or false where the run is not such a one. A run whose reading
// came far ahead of it (`before.farAhead`) now comes far behind over the very
// steps FarApart took: the sums over them are the same, each step's sign
// turned.
//
// The run at `start` judged to stay as it is, with the line's records of it
// as it stands and of its reading.
Run KeptRun(size_t start, size_t length, ScoredText& stands, ScoredText& reads) {
    Run r;
    r.start = start;
    r.length = length;
    r.scored[0] = &stands;
    r.scored[1] = &reads;
    r.scoredAge = Scores().age;
    return r;
}

// Whether the first judging found the whole texts of `before` (its records
// `scored`) close all the way, so that judged again the other way round they
// stay close: FarApart walked them both ways (ahead) and came neither far
// behind (which costs kMostLoss) nor far ahead. Each step's lead is the
// other's turned, to the bit, so neither way reaches kFarApart now either.
// JudgePlainRun walks both ways; so does JudgeRun to Thai with nothing kept
// out of the scores (then it holds its records), as such a run's only other
// reading is that within the signs around it.
bool CameClose(const Run& before) {
    return !before.farAhead && before.ownGain > -kMostLoss && (before.plain || before.direction == kToThai);
}

// *r, a run put back from `before` with a single reading, judged again in
// `direction` on the records of its texts the other way round: far behind
// where `before` came far ahead, else as JudgeRun weighs a single reading
// (without the walk of FarApart where it came close before).
void JudgeAgain(const Run& before, ScoredText& stands, ScoredText& reads, Direction direction, bool atMost,
                bool letter, Run* r) {
    if (before.farAhead) {
        JudgeFarApart(kFarBehind, direction, stands.text, reads, {}, 0, 0, letter, r);
    } else if (CameClose(before) || !FarApartRun(stands, reads, direction, letter, r)) {
        WeighSingleReading(stands, reads, direction, r->length, atMost, letter, r);
    }
}

// *r, as JudgeRun judges it, for `run`, read to Thai whole from `typed`,
// whose units are Thai and ASCII signs that the layout's keys give, each
// turning back to the key of `typed` in its place (TurnsBackWithSigns); which
// is no protected run, and whose whole texts came close before (CameClose).
// `stands` is the line's record of the run as it stands (the Thai it was
// read as), `reads` that of its whole reading (the run as typed). So its
// direction is to English; no unit of it is neutral (none is kept out of the
// scores), none reads as itself, and the two stay close. Its readings: the
// whole one, `typed`; that within the signs around it, where it has some;
// and its Thai alone with the signs kept, but where that is the one before
// (all within the signs is Thai: the signs around it are no Thai). Neither
// of the last two is the run or `typed`. With `signsKeyed`, the line's signs
// were typed with the Thai layout's keys (PutBackLine).
void JudgeAgainWithSigns(std::u16string_view line, std::u16string_view run, std::u16string_view typed,
                         ScoredText& stands, ScoredText& reads, bool signsKeyed, const KeyTable& keys, Run* r) {
    const size_t length = run.size();
    size_t leading = 0, trailing = 0;
    CountEdgeSigns(run, &leading, &trailing);
    const bool edged = leading + trailing > 0 && leading + trailing < length;
    RunScratch& scratch = tRunScratch;
    std::u16string& within = scratch.readings[1];
    std::u16string& thaiAlone = scratch.readings[2];
    within.assign(run);
    thaiAlone.assign(run);
    bool insideThai = true, letter = false;
    for (size_t k = 0; k < length; ++k) {
        const bool thai = IsThaiUnit(run[k]);
        if (thai) thaiAlone[k] = typed[k];
        if (k >= leading && k < length - trailing) {
            within[k] = typed[k];
            insideThai = insideThai && thai;
        }
        letter = letter || (thai && !IsThaiDigit(run[k]));
    }
    const double asItStands = ScoreOf(stands);
    const double floor = asItStands - kMostLoss - kScoreSlack;
    double best = ScoreOf(reads, floor), bestChoice = best;
    const std::u16string* chosen = nullptr;  // the whole reading
    r->first = 0;
    r->last = length;
    int unpaired[2] = {-1, -1};
    const auto weigh = [&](const std::u16string& reading, size_t first, size_t last, bool thaiOnly) {
        ScoredText& text = ScoredOf(kEnglishModel, reading);
        SeedSteps(text, reads);
        const double score = ScoreOf(text, floor);
        const double margin = KeptSignsMargin(line, run, reading, signsKeyed, keys, unpaired);
        if (score - margin <= bestChoice) return;
        bestChoice = score - margin;
        best = score;
        chosen = &reading;
        r->first = first;
        r->last = last;
        r->thaiOnly = thaiOnly;
    };
    if (edged) weigh(within, leading, length - trailing, false);
    if (!(edged && insideThai)) weigh(thaiAlone, 0, length, true);
    if (best < floor) {
        best = -kMostLoss;
    } else if (!chosen) {
        best -= asItStands;
    } else {
        // The units the chosen reading keeps say nothing.
        std::u16string& bare = scratch.bare;
        std::u16string& bareRun = scratch.bareRun;
        bare.clear();
        bareRun.clear();
        for (size_t k = 0; k < length; ++k) {
            if ((*chosen)[k] == run[k]) continue;
            bare.push_back((*chosen)[k]);
            bareRun.push_back(run[k]);
        }
        ScoredText& reduced = ScoredOf(kEnglishModel, bare);
        SeedSteps(reduced, reads);
        const double score = ScoreOf(reduced);
        best = score - ScoreAsItStandsLike(bareRun, true, stands);
    }
    r->direction = kToEnglish;
    r->gain = r->ownGain = std::max(best, -kMostLoss);
    BoundIfWeak(std::min(CoreLength(run, leading, trailing), r->last - r->first), letter, r);
}

// A run read to Thai whole (`before`, typed as `typed`) whose reading holds
// Thai units only, each a key of the layout that gives `typed` back: it
// holds no ASCII, so it is no protected run; its direction is to English;
// no unit of it is neutral or a sign around it; and its reading with only its
// Thai put back is the whole reading. So its one reading is `typed`, scored
// as English when `before` was judged, and the run as it stands is the Thai
// that `before` was read as. Or one with some keys read as the Thai layout's
// ASCII signs (TurnsBackWithSigns), where it is no protected run: where its
// whole reading came far ahead, it comes far behind as JudgeRun finds it;
// where it came close, JudgeAgainWithSigns weighs its readings. With
// `signsKeyed`, as JudgeRun judges with it (which only that weighing heeds).
bool JudgePutBackThaiRun(std::u16string_view line, size_t start, size_t length, const Run& before,
                         std::u16string_view typed, const KeyTable& keys, Run* r, bool signsKeyed = false) {
    // before.scored holds records of the whole texts (no unit left out) from
    // this line's judging, while the line's records are kept.
    if (before.direction != kToThai || before.first != 0 || before.last != before.length || before.thaiOnly ||
        before.showSigns || before.length != length || !before.scored[0] || before.scoredAge != Scores().age ||
        Scores().units > kMostScoredUnits) {
        return false;
    }
    const std::u16string_view run = line.substr(start, length);
    ScoredText& stands = *before.scored[1];
    ScoredText& reads = *before.scored[0];
    if (!before.turnsBack && !TurnsEveryUnit(typed, run, kToThai, keys)) {
        // Some keys read as the ASCII signs the Thai layout gives: besides
        // its whole reading the run has another, its Thai alone with the
        // signs kept. But where its whole reading came far ahead, it now
        // comes far behind before the other is weighed.
        if (!(before.farAhead || CameClose(before)) || !TurnsBackWithSigns(typed, run, keys) || IsProtectedRun(run)) {
            return false;
        }
        *r = KeptRun(start, length, stands, reads);
        if (before.farAhead) {
            JudgeFarApart(kFarBehind, kToEnglish, stands.text, reads, {}, 0, 0, true, r);
        } else {
            JudgeAgainWithSigns(line, run, typed, stands, reads, signsKeyed, keys, r);
        }
        return true;
    }
    const bool letter = !std::all_of(run.begin(), run.end(), IsThaiDigit);
    *r = KeptRun(start, length, stands, reads);
    JudgeAgain(before, stands, reads, kToEnglish, false, letter, r);
    return true;
}

// A run read to English whole whose reading holds ASCII letters only, each
// the key of the unit of `typed` in its place and none that unit itself: no
// digit or sign, so it is no protected run; its direction is to Thai; no
// unit of it is neutral, a sign typed for show, or a sign around it. Where it
// is no identifier, its one reading is `typed`, the Thai that `before` stood
// as, and the run as it stands is what `before` was read as. With `atMost`,
// that is weighed as English only, as JudgeRun does for a single reading.
bool JudgePutBackEnglishRun(std::u16string_view line, size_t start, size_t length, const Run& before,
                            std::u16string_view typed, KeyLayout layout, bool atMost, Run* r) {
    if (before.direction != kToEnglish || before.first != 0 || before.last != before.length || before.thaiOnly ||
        before.length != length || !before.scored[0] || before.scoredAge != Scores().age ||
        Scores().units > kMostScoredUnits) {
        return false;
    }
    const KeyTable& keys = KeysOf(layout);
    const std::u16string_view run = line.substr(start, length);
    if (!before.turnsBack && !TurnsEveryUnit(typed, run, kToEnglish, keys)) return false;
    const size_t upper = static_cast<size_t>(std::count_if(run.begin(), run.end(), IsAsciiUpper));
    if (IsLetterIdentifier(run, upper, keys)) return false;
    ScoredText& stands = *before.scored[1];
    ScoredText& reads = *before.scored[0];
    *r = KeptRun(start, length, stands, reads);
    JudgeAgain(before, stands, reads, kToThai, atMost, true, r);
    return true;
}

// JudgeRuns of a line put back from `before`. Such a line has the runs of
// the line it was put back from, in the same places: a reading is as long as
// its run, and no key of either layout gives a space, a tab or a CR, nor is
// one given for them (layout_keys.h). So the runs are taken from `before`
// as they stand, without looking for their ends again. A run left as it
// was keeps its judgement (and a plain one where one at most is asked for,
// as a true gain is no more). `kept`, where given, marks those that keep
// their judgement whole.
void JudgeRunsAgain(std::u16string_view line, KeyLayout layout, std::vector<Run>* judged, bool atMost,
                    const JudgedRuns& before, std::vector<unsigned char>* kept) {
    std::vector<Run>& runs = *judged;
    runs.assign(before.runs.begin(), before.runs.end());
    if (kept) kept->assign(runs.size(), false);
    const KeyTable& keys = KeysOf(layout);
    for (size_t k = 0; k < runs.size(); ++k) {
        const Run& was = before.runs[k];
        const size_t start = was.start, length = was.length;
        if (before.putBack[k]) {
            const std::u16string_view typed = before.line.substr(start, length);
            if (was.direction == kToThai ? JudgePutBackThaiRun(line, start, length, was, typed, keys, &runs[k])
                                         : JudgePutBackEnglishRun(line, start, length, was, typed, layout, atMost, &runs[k])) {
                continue;
            }
        } else if (!atMost && (was.direction != kToEnglish || was.plain)) {
            if (kept) (*kept)[k] = true;
            continue;
        } else if (atMost && was.plain) {
            // Its true judgement, which the line put back would give it too
            // (a plain run's is its own), serves where one at most is asked
            // for: its gain is no more.
            continue;
        }
        runs[k] = JudgeRun(line, start, length, layout, false, atMost);
    }
}

// Every run of the line (what stands between spaces and tabs), judged; with
// `atMost`, each gain is JudgeRun's most. Where the line was put back from
// `before`, its runs put back there are judged on the texts judging them
// scored where JudgePutBackThaiRun or JudgePutBackEnglishRun can; and, without
// `atMost`, the runs left as they were keep their judgement, but for those
// of the Thai layout's keys judged the general way: only for those does
// JudgeRun look beyond the run itself (at whether a bracket or quotation mark
// lacks its partner in the line). See JudgeRunsAgain for `kept`.
void JudgeRuns(std::u16string_view line, KeyLayout layout, std::vector<Run>* judged, bool atMost = false,
               const JudgedRuns* before = nullptr, std::vector<unsigned char>* kept = nullptr) {
    if (before && !tGeneralRunsOnly) {
        JudgeRunsAgain(line, layout, judged, atMost, *before, kept);
        return;
    }
    std::vector<Run>& runs = *judged;
    runs.clear();
    for (size_t i = 0; i < line.size();) {
        if (IsRunSeparator(line[i])) {
            ++i;
            continue;
        }
        const size_t end = RunEnd(line, i);
        runs.push_back(JudgeRun(line, i, end - i, layout, false, atMost));
        i = end;
    }
}

// What PutBackLine and StandsAsPutBack work in, kept from line to line: the
// line's runs, their texts, and the choice. The one never calls the other.
struct LineScratch {
    std::vector<Run> runs;
    std::vector<RunText> texts;
    std::vector<unsigned char> wrong;
    std::vector<unsigned char> kept;  // runs that keep their judgement from the line put back from
};
thread_local LineScratch tLineScratch;

// Whether `text` holds a Thai character whose key gives an ASCII sign other
// than `'` (ใ for '.', ม for ',', ๖ for '(', จ for '0').
bool HoldsKeyedSign(std::u16string_view text, const KeyTable& keys) {
    for (char16_t c : text) {
        if (!IsThaiUnit(c)) continue;
        const char16_t us = keys.thaiToUs[0x80 + (c - 0x0E00)];
        if (us < 0x80 && !IsAsciiLetter(us) && us != u'\'') return true;
    }
    return false;
}

// How PutBackLine treats a line that its runs alone do not show clearly.
struct LineGuards {
    bool bold = false;     // put it back all the same (the lines around it vouch for it)
    bool held = false;     // set where the guards kept runs as they were
};

// The line with the runs judged wrong put back, in *out (which `line` must
// not lie in); adds them to *counts, and what they gain together to *gain
// when given. With `before`, the line is the one PutBackLine made of
// before->line; `judged` is given the line's runs, and which of them it put
// back.
void PutBackLine(std::u16string_view line, std::u16string* out, RelayoutCounts* counts, KeyLayout layout,
                 double* gain = nullptr, LineGuards* guards = nullptr, const JudgedRuns* before = nullptr,
                 JudgedRuns* judged = nullptr) {
    out->assign(line);
    LineGuards none;
    if (!guards) guards = &none;
    LineScratch& scratch = tLineScratch;
    std::vector<Run>& runs = scratch.runs;
    std::vector<unsigned char>& kept = scratch.kept;
    kept.clear();
    // Whether the runs are judged again on what judging `before` scored.
    const bool again = before && !tGeneralRunsOnly;
    JudgeRuns(line, layout, &runs, false, before, &kept);
    // Where a run read as English shows a sign typed with the Thai layout's
    // keys (ใ for '.', ม for ',', ๖ for '(', จ for '0'), the line's signs
    // were all typed so: its runs to English are judged again on that.
    // Elsewhere the typist may have switched for the signs (`(ไนพสก)`).
    bool signsKeyed = false;
    for (const Run& r : runs) {
        if (r.direction != kToEnglish || r.gain <= 0) continue;
        signsKeyed = HoldsKeyedSign(line.substr(r.start + r.first, r.last - r.first), KeysOf(layout));
        if (signsKeyed) break;
    }
    if (signsKeyed) {
        for (size_t k = 0; k < runs.size(); ++k) {
            Run& r = runs[k];
            // Only a reading that keeps signs can lose to the whole run's.
            if (r.direction != kToEnglish || (r.first == 0 && r.last == r.length && !r.thaiOnly)) continue;
            // A run put back to Thai is judged on what judging it scored, as
            // JudgeRunsAgain judges it.
            if (again && before->putBack[k] && before->runs[k].direction == kToThai &&
                JudgePutBackThaiRun(line, r.start, r.length, before->runs[k], before->line.substr(r.start, r.length),
                                    KeysOf(layout), &r, true)) {
                continue;
            }
            r = JudgeRun(line, r.start, r.length, layout, true);
            if (again) kept[k] = false;
        }
    }
    // A line of one short run (`crh`, `Tjk`: codes and names; พนนะ) has
    // nothing around it to show the layout: it must gain clearly.
    if (runs.size() == 1 && runs[0].direction != kKeep &&
        runs[0].length <= (runs[0].direction == kToThai ? kLoneShortRun : kLoneShortRun + 1) &&
        runs[0].gain < kLoneShortGain && !guards->bold) {
        guards->held = guards->held || runs[0].gain > 0;
        return;
    }
    // Nor has a line of one option (`-mdvbf`).
    if (runs.size() == 1 && runs[0].direction == kToThai && line[runs[0].start] == u'-' && runs[0].gain < kLoneOptionGain && !guards->bold) {
        guards->held = guards->held || runs[0].gain > 0;
        return;
    }
    std::vector<RunText>& texts = scratch.texts;
    texts.clear();
    // A run that keeps its judgement from the line this one was put back
    // from stands as it stood there, and its texts are those found for it
    // there: the same records, while the line's scores are the same.
    const bool reuse = again && before->texts.size() == runs.size() && before->textsAge == Scores().age;
    for (size_t k = 0; k < runs.size(); ++k) {
        texts.push_back(reuse && kept[k] ? before->texts[k] : TextOf(line, runs[k], layout));
    }
    std::vector<unsigned char>& wrong = scratch.wrong;
    ChooseRunsLikely(runs, texts, layout, &wrong);
    if (!guards->bold) {
        const bool tookBack = KeepUnclearUsRuns(line, runs, &wrong);
        guards->held = guards->held || tookBack;
    }
    for (size_t k = 0; k < runs.size(); ++k) {
        const Run& r = runs[k];
        if (!wrong[k] || r.direction == kKeep) continue;
        // A reading is as long as its run: it goes in the run's place. It is
        // the text of the run's record in the wrong state (TextOf).
        const std::u16string_view reading = texts[k].text[1]->text;
        std::copy(reading.begin(), reading.end(), out->begin() + static_cast<std::ptrdiff_t>(r.start));
        ++(r.direction == kToThai ? counts->toThai : counts->toEnglish);
        if (gain) *gain += r.gain;
        if (judged) {
            if (judged->putBack.empty()) judged->putBack.assign(runs.size(), false);
            judged->putBack[k] = true;
        }
    }
    // Only a line that changed is judged again.
    if (judged && !judged->putBack.empty()) {
        judged->line = line;
        judged->runs.swap(runs);
        judged->texts.swap(texts);
        judged->textsAge = Scores().age;
    }
}

// Whether the line would come back as it is from PutBackLine, shown
// without scoring other languages' text: with each run's gain at its most
// (JudgeRun's atMost; for a plain run left as it was, its true gain, which
// judging `before` found), the choice of ChooseWrongRuns leaves every run as
// it is, each step of it ahead of the other way. A run's true gain is no
// more, so the true choice is the same. Where that does not show it, false.
bool StandsAsPutBack(std::u16string_view line, KeyLayout layout, const JudgedRuns* before = nullptr) {
    LineScratch& scratch = tLineScratch;
    std::vector<Run>& runs = scratch.runs;
    JudgeRuns(line, layout, &runs, true, before);
    // PutBackLine judges again where signs were typed with the Thai
    // layout's keys; that is not shown here.
    for (const Run& r : runs) {
        if (r.direction != kToEnglish || r.gain <= 0) continue;
        if (HoldsKeyedSign(line.substr(r.start + r.first, r.last - r.first), KeysOf(layout))) return false;
    }
    // PutBackLine's guards for a line of one run hold it as it is.
    if (runs.size() == 1 && runs[0].direction != kKeep &&
        runs[0].length <= (runs[0].direction == kToThai ? kLoneShortRun : kLoneShortRun + 1) &&
        runs[0].gain < kLoneShortGain) {
        return true;
    }
    if (runs.size() == 1 && runs[0].direction == kToThai && line[runs[0].start] == u'-' && runs[0].gain < kLoneOptionGain) {
        return true;
    }
    std::vector<RunText>& texts = scratch.texts;
    texts.clear();
    for (const Run& r : runs) texts.push_back(TextOf(line, r, layout));
    bool strict = false;
    std::vector<unsigned char>& wrong = scratch.wrong;
    ChooseWrongRuns(runs, texts, layout, &wrong, &strict, 0, kClearMargin);
    return strict && std::find(wrong.begin(), wrong.end(), true) == wrong.end();
}

// What the line reads as left as it is: kThaiStands where it holds
// kLettersThatRead Thai letters in a row, else kOtherStands where it holds as
// many Latin letters or another script's, else (numbers, signs) kNoEvidence.
constexpr size_t kLettersThatRead = 3;
LineEvidence WordsOf(std::u16string_view line, bool ascii) {
    size_t thai = 0, other = 0;
    // An ASCII line holds no Thai letters, and its only other letters are
    // Latin ones: it reads as other text where three of them stand in a row.
    if (ascii) {
        for (char16_t c : line) {
            other = IsAsciiLetter(c) ? other + 1 : 0;
            if (other >= kLettersThatRead) return kOtherStands;
        }
        return kNoEvidence;
    }
    bool otherWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        thai = IsThaiUnit(c) && !IsThaiDigit(c) && c != 0x0E3F ? thai + 1 : 0;
        if (thai >= kLettersThatRead) return kThaiStands;
        // Past a word of other letters, only Thai letters in a row change
        // what the line reads as.
        if (otherWord) continue;
        const bool otherLetter = IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && !IsThaiUnit(c) && !IsNeutral(line, i));
        other = otherLetter ? other + 1 : 0;
        otherWord = other >= kLettersThatRead;
        // An ASCII line holds no Thai letters to look for after it.
        if (otherWord && ascii) return kOtherStands;
    }
    return otherWord ? kOtherStands : kNoEvidence;
}

// Where the guards kept a line as it was, what it would read as without them:
// a change the lines around it may vouch for.
void HoldBack(std::u16string_view line, KeyLayout layout, JudgedLine* judged) {
    LineGuards bold;
    bold.bold = true;
    RelayoutCounts counts;
    std::u16string out, twice;
    PutBackLine(line, &out, &counts, layout, nullptr, &bold);
    if (SameUnits(out, line)) return;
    RelayoutCounts again;
    PutBackLine(out, &twice, &again, layout, nullptr, &bold);
    if (!SameUnits(twice, out)) return;
    judged->heldBack = std::move(out);
    judged->heldBackCounts = counts;
    judged->evidence = kHeldBackChange;
}

}  // namespace

namespace {

// JudgeLineAuto's judgement; RelayoutLineAuto asks only for the line put
// back and its counts (`whole` false): then the line as it was, and what a
// line held back would read as, are not kept.
JudgedLine JudgeLine(std::u16string_view line, KeyLayout layout, bool whole) {
    ForgetScores();
    JudgedLine judged;
    const bool ascii = IsAscii(line);
    // What the line reads as says something of its neighbours only.
    if (whole) judged.evidence = WordsOf(line, ascii);
    if (!ascii && HasOtherScript(line)) {
        judged.text = std::u16string(line);
        return judged;
    }
    RelayoutCounts changed;
    double gain = 0;
    LineGuards guards;
    // Kept from line to line, as the scratch of PutBackLine is; after a line
    // of very many runs, their room goes.
    thread_local JudgedRuns judgedRuns;
    judgedRuns.putBack.clear();
    judgedRuns.texts.clear();
    if (judgedRuns.runs.capacity() > kMostKeptRuns || tLineScratch.runs.capacity() > kMostKeptRuns) {
        judgedRuns.runs = {};
        judgedRuns.texts = {};
        tLineScratch = {};
    }
    std::u16string out;
    PutBackLine(line, &out, &changed, layout, &gain, &guards, nullptr, &judgedRuns);
    if (SameUnits(out, line)) {
        judged.text = std::move(out);
        if (guards.held && whole) HoldBack(line, layout, &judged);
        return judged;
    }
    // A line put back must stand as it is when judged again; where it would
    // not (the runs' context moved), the judging is unsure: the line stays.
    // Runs put back in English hold text that other languages' model would
    // score anew; StandsAsPutBack mostly shows the line stands without it.
    // What the runs put back gain alone does not show it: what they gain
    // side by side (JoinGain) may turn the choice round.
    RelayoutCounts again;
    // Both judge the line's runs on what judging them before scored.
    if (!(changed.toEnglish > 0 && StandsAsPutBack(out, layout, &judgedRuns))) {
        thread_local std::u16string twice;
        PutBackLine(out, &twice, &again, layout, nullptr, nullptr, &judgedRuns);
        if (!SameUnits(twice, out)) {
            judged.text = std::u16string(line);
            judged.evidence = kNoEvidence;
            return judged;
        }
    }
    if (whole) judged.original = std::u16string(line);
    judged.text = std::move(out);
    judged.counts = changed;
    judged.evidence = gain < kSureGain ? kDoubtfulChange : kSureChange;
    return judged;
}

}  // namespace

JudgedLine JudgeLineAuto(std::u16string_view line, KeyLayout layout) { return JudgeLine(line, layout, true); }

JudgedLine JudgeLineAutoGeneral(std::u16string_view line, KeyLayout layout) {
    tGeneralRunsOnly = true;
    JudgedLine judged = JudgeLineAuto(line, layout);
    tGeneralRunsOnly = false;
    return judged;
}

void RelayoutForgetKeptRuns() {
    if (!tKept) return;
    std::fill(std::begin(tKept->seen), std::end(tKept->seen), uint16_t{0});
    if (!tKept->runs) return;
    for (size_t i = 0; i < size_t{1} << kKeptRunsBits; ++i) tKept->runs[i].hash = 0;
}

std::u16string RelayoutLineAuto(std::u16string_view line, RelayoutCounts* counts, KeyLayout layout) {
    JudgedLine judged = JudgeLine(line, layout, false);
    counts->toThai += judged.counts.toThai;
    counts->toEnglish += judged.counts.toEnglish;
    return std::move(judged.text);
}
