// The repair engine. Each way of going wrong is a reading of the whole line:
// its characters turned back into the bytes one code page gave them, and
// those bytes read the right way; characters the page lacks stand as they
// are. A reading is judged only when it explains every character beyond
// ASCII (read through the page, or Thai that stands) and makes Thai. Then one
// function decides: the words a reading changes are scored under the Thai
// model, the same words of the line as they stand under whichever model
// explains each best (Thai, other languages, English), and the reading that
// gains most is taken when it gains kMargin nats.
#include "repair.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "char_model.h"
#include "code_pages.h"
#include "cp874_table.h"
#include "lost_characters.h"
#include "thai_chars.h"
#include "thai_words.h"
#include "utf8.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Where a character cannot be turned back into a byte of the code page.
constexpr int kBarrier = -2;
// Where the decoder put U+FFFD for a byte it did not know.
constexpr int kLostByte = -3;

// How much likelier, in nats, a reading must be under the Thai model than the
// line as it stands under its best model, word by word. Tuned on half the
// training posts garbled through Windows-1252 and Windows-1251, and the
// catalogues: 11 leaves 24 and 59 of 9,187 posts garbled and changes 4 lines
// of other languages; 14 leaves 35 and 72 and changes 1; 17 leaves 55 and 85
// and changes none.
constexpr double kMargin = 14.0;


// A reading through a single-byte page must read a run of at least
// kLeastLongestRun characters in a row, not all the same: Thai garbled that
// way is runs of letters, a sign or an accented letter now and then («%s»,
// canción, ¡¡¡) is not.
// Beside Thai that stands as it is, every run must have kLeastRunBesideThai
// characters, one of them kLeastLongestRunBesideThai: a lone sign next to
// Thai (£20, «ดี», ¡¡¡) is a sign, not garbled letters.
constexpr size_t kLeastLongestRun = 3;
constexpr size_t kLeastRunBesideThai = 2;
constexpr size_t kLeastLongestRunBesideThai = 5;

// Which Thai offsets (c - U+0E00) are assigned characters.
constexpr bool IsAssignedThai(char32_t c) {
    return c >= 0x0E01 && c <= 0x0E5B && !(c >= 0x0E3B && c <= 0x0E3E);
}

// A reading of the line: its text, and what the decision needs to know of it.
struct Reading {
    RepairKind kind = kRepairNone;
    GarbleCodePage page = kPageWindows874;
    std::u32string text;            // kLostMark where a character is still to be chosen
    std::vector<LostPlace> lost;    // the places of the kLostMarks, in order
    std::vector<uint8_t> made;      // for each character of `text`: the reading made it
    size_t unexplained = 0;         // characters beyond ASCII it neither reads nor keeps as Thai
                                    // (the reading stops at the first)
    size_t thaiMade = 0;            // Thai characters it reads (lost ones not included)
    bool shortRun = false;          // the runs read through the page are too short (kinds 1 and 2)
    bool capitalsOnly = false;      // through a Cyrillic or Greek page, only what capitals give
    bool thaiStands = false;        // the line holds Thai that the reading keeps as it is

    // A reading of nothing yet, keeping the room its text had.
    void Reset(RepairKind newKind, GarbleCodePage newPage) {
        kind = newKind;
        page = newPage;
        text.clear();
        lost.clear();
        made.clear();
        unexplained = thaiMade = 0;
        shortRun = capitalsOnly = thaiStands = false;
    }
};

// The readings of a line, kept from line to line so that their texts keep
// their room.
struct Readings {
    std::vector<Reading> pool;
    size_t count = 0;
    // A new reading; the one before stays where it is until the next Add.
    Reading* Add() {
        if (count == pool.size()) pool.emplace_back();
        return &pool[count++];
    }
};

const char* PageName(GarbleCodePage page) { return CodePageTableOf(page).name; }

// The Thai characters a lost third byte of E0 B8 xx (`second` 0xB8) or
// E0 B9 xx may have stood for, read through `page`: those whose third byte
// the page leaves undefined.
std::u32string Utf8LostCandidates(GarbleCodePage page, int second) {
    const CodePageTable& table = CodePageTableOf(page);
    std::u32string candidates;
    for (int b = 0x80; b <= 0xBF; ++b) {
        const char32_t c = static_cast<char32_t>(((second & 0x03) << 6 | (b & 0x3F)) + 0x0E00);
        if (table.undefined[b] && IsAssignedThai(c)) candidates.push_back(c);
    }
    return candidates;
}

// The Thai characters a U+FFFD in a reading through `page` may stand for:
// those whose code page 874 byte the page leaves undefined (0xA1 read as
// Windows-1257, for one). Worked out once for every page.
std::u32string_view PageLostCandidates(GarbleCodePage page) {
    static const std::array<std::u32string, kPageCount> all = [] {
        std::array<std::u32string, kPageCount> candidates;
        for (int p = 0; p < kPageCount; ++p) {
            const CodePageTable& table = CodePageTableOf(static_cast<GarbleCodePage>(p));
            for (int b = 0xA1; b <= 0xFB; ++b) {
                if (table.undefined[b] && IsThai(kCp874ToUtf16[b])) candidates[p].push_back(kCp874ToUtf16[b]);
            }
        }
        return candidates;
    }();
    return all[page];
}

bool IsLatinPage(GarbleCodePage page) { return page == kPageWindows1252 || page == kPageLatin1; }

// Kinds 1 and 2: each character beyond ASCII is the byte `page` gave it, read
// as code page 874. Thai stands as it is; a U+FFFD where the page leaves a
// Thai letter's byte undefined is a lost character.
void ReadCp874ThroughPage(const std::u32string& line, GarbleCodePage page, Reading* reading) {
    Reading& r = *reading;
    r.Reset(IsLatinPage(page) ? kRepairCp874AsLatin1 : kRepairCp874AsOtherPage, page);
    r.text = line;
    r.made.assign(line.size(), 0);
    const CodePageTable& table = CodePageTableOf(page);
    const CodePageTable& cp874 = CodePageTableOf(kPageWindows874);
    const std::u32string_view lostCandidates = PageLostCandidates(page);
    bool thaiStands = false, oneCharacter = true;
    size_t run = 0, shortestRun = SIZE_MAX, longestRun = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        const char32_t c = i < line.size() ? line[i] : 0;
        bool read = false;
        if (c >= 0x80 && IsThai(c)) {
            thaiStands = true;
        } else if (c == kReplacement && !lostCandidates.empty()) {
            r.text[i] = kLostMark;
            r.lost.push_back({i, lostCandidates});
            read = true;
        } else if (c >= 0x80) {
            const int b = ByteOf(table, c);
            // Bytes code page 874 leaves undefined explain nothing, whether
            // shown as themselves or as the platform's private-use units.
            const char32_t thai = b >= 0x80 ? cp874.toUnicode[b] : 0;
            if (b >= 0x80 && !cp874.undefined[b] && !(thai >= 0xE000 && thai <= 0xF8FF)) {
                r.text[i] = thai;
                r.thaiMade += IsThai(r.text[i]);
                read = true;
            } else {
                ++r.unexplained;
                return;  // a reading that leaves a character unexplained is not taken
            }
        }
        if (read) {
            r.made[i] = 1;
            if (run > 0 && r.text[i] != r.text[i - 1]) oneCharacter = false;
            ++run;
        } else if (run > 0) {
            shortestRun = std::min(shortestRun, run);
            if (!oneCharacter) longestRun = std::max(longestRun, run);
            run = 0;
            oneCharacter = true;
        }
    }
    // Through a Cyrillic or Greek page, Thai shows as a mix of signs (ก to ฟ),
    // capitals (ภ to ฺ) and small letters (เ to ๎): capitals alone are a word
    // in capitals, which the model of other languages knows less well.
    if (page == kPageWindows1251 || page == kPageWindows1253) {
        bool mixed = false;
        for (size_t i = 0; i < r.text.size() && !mixed; ++i) {
            const char32_t c = r.text[i];
            mixed = r.made[i] && ((c >= 0x0E01 && c <= 0x0E1F) || (c >= 0x0E40 && c <= 0x0E4E));
        }
        r.capitalsOnly = !mixed;
    }
    r.thaiStands = thaiStands;
    r.shortRun = longestRun < kLeastLongestRun ||
                 (thaiStands && (shortestRun < kLeastRunBesideThai || longestRun < kLeastLongestRunBesideThai));
}

bool IsContinuation(int b) { return b >= 0x80 && b <= 0xBF; }

// Kinds 3, 4, 6 and 7: the characters are the bytes `page` gave them, and runs of
// those bytes that make UTF-8 are read as UTF-8. With `lossy`, a Thai
// character whose last byte is U+FFFD or missing is lost, its candidates the
// characters whose last byte the page leaves undefined.
void ReadUtf8ThroughPage(const std::u32string& line, GarbleCodePage page, bool lossy, Reading* reading) {
    static const std::array<std::u32string, kPageCount * 2> candidates = [] {
        std::array<std::u32string, kPageCount * 2> all;
        for (int p = 0; p < kPageCount; ++p) {
            all[2 * p] = Utf8LostCandidates(static_cast<GarbleCodePage>(p), 0xB8);
            all[2 * p + 1] = Utf8LostCandidates(static_cast<GarbleCodePage>(p), 0xB9);
        }
        return all;
    }();
    Reading& r = *reading;
    r.Reset(page == kPageWindows874 ? kRepairUtf8AsCp874 : kRepairUtf8AsLatin1, page);
    const CodePageTable& table = CodePageTableOf(page);
    // The byte the page gave line[j], looked up as the reading gets there: a
    // reading that stops at a character it cannot explain looks no further.
    const auto byteAt = [&](size_t j) {
        const int b = ByteOf(table, line[j]);
        return b != kNoPageByte ? b : lossy && line[j] == kReplacement ? kLostByte : kBarrier;
    };
    r.text.reserve(line.size());
    size_t i = 0;
    while (i < line.size()) {
        const int b = byteAt(i);
        size_t n = 0;
        char32_t cp = 0, least = 0;
        if (b >= 0xC2 && b <= 0xDF) { n = 2; cp = b & 0x1F; least = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { n = 3; cp = b & 0x0F; least = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { n = 4; cp = b & 0x07; least = 0x10000; }
        size_t k = 1;
        for (; n && k < n && i + k < line.size() && IsContinuation(byteAt(i + k)); ++k) {
            cp = cp << 6 | (byteAt(i + k) & 0x3F);
        }
        if (n && k == n && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            r.made.push_back(true);
            r.text.push_back(cp);
            r.thaiMade += IsThai(cp);
            i += n;
            continue;
        }
        if (lossy && b == 0xE0 && k == 2 && (byteAt(i + 1) == 0xB8 || byteAt(i + 1) == 0xB9)) {
            // E0 B8 or E0 B9 and then no continuation byte: the third was
            // lost. U+FFFD stood in its place, or nothing did.
            r.lost.push_back({r.text.size(), candidates[2 * page + (byteAt(i + 1) == 0xB9)]});
            r.made.push_back(true);
            r.text.push_back(kLostMark);
            r.kind = page == kPageWindows874 ? kRepairUtf8AsCp874Lossy : kRepairUtf8AsLatin1Lossy;
            i += i + 2 < line.size() && byteAt(i + 2) == kLostByte ? 3 : 2;
            continue;
        }
        if (lossy && n) {
            // Another character (an emoji, a dash) with a byte lost: its
            // lead, then continuation bytes and U+FFFD, holding a U+FFFD or
            // cut short after one continuation byte at least. It cannot be
            // chosen, and stays U+FFFD.
            size_t m = 1;
            bool replaced = false;
            for (; m < n && i + m < line.size(); ++m) {
                if (byteAt(i + m) == kLostByte) replaced = true;
                else if (!IsContinuation(byteAt(i + m))) break;
            }
            if (replaced || (m < n && m >= 2)) {
                r.made.push_back(false);
                r.text.push_back(kReplacement);
                i += m;
                continue;
            }
        }
        const char32_t c = line[i];
        if (c >= 0x80 && !IsThai(c) && !(lossy && c == kReplacement)) {
            ++r.unexplained;
            return;  // a reading that leaves a character unexplained is not taken
        }
        r.made.push_back(false);
        r.text.push_back(c);
        ++i;
    }
}

// Kind 5: UTF-8 read through `page`, and what that gave read through it again.
void ReadUtf8ThroughPageTwice(const std::u32string& line, GarbleCodePage page, Reading* twice) {
    thread_local Reading once;
    ReadUtf8ThroughPage(line, page, false, &once);
    ReadUtf8ThroughPage(once.text, page, false, twice);
    twice->kind = kRepairUtf8AsLatin1Twice;
    twice->unexplained += once.unexplained;
}

// A reading must read as Thai at all: on average, each Thai character it
// makes at least this likely under the Thai model where it stands. Tuned on
// the training posts and the catalogues: -4.6 leaves 251 of the Thai
// catalogues' 6,986 lines garbled through Windows-1252 (code page 874 bytes or
// UTF-8), -5.0 158, and -5.5 128 but changes a line of another language.
constexpr double kLeastNatsPerCharacter = -5.0;

// A text cut into words at ASCII spaces, each word with the spaces before it.
// Every reading keeps the line's spaces, so its words pair with the line's.
void WordsOf(std::u32string_view text, std::vector<std::u32string_view>* words) {
    words->clear();
    size_t start = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] != U' ') continue;
        if (text[i - 1] != U' ') {
            words->push_back(text.substr(start, i - start));
            start = i;
        }
    }
    if (!text.empty()) words->push_back(text.substr(start));
}

// The natural-log likelihood of a word under `model`: from the line's start
// for the first word (the others start with their spaces), to the line's end
// for the last. Stops once below `least`.
double WordScore(const CharModel& model, std::u32string_view word, bool first, bool last, double least = -1e300) {
    ModelState state = first ? ModelStart(model) : ModelState{};
    double sum = 0;
    for (size_t i = 0; i < word.size() && sum >= least; ++i) sum += ModelStep(model, &state, word[i]);
    return last && sum >= least ? sum + ModelEnd(model, state) : sum;
}

// How far below `least` an upper bound of a word's score must fall before
// the word is given up: far more than the rounding of a sum of a few thousand
// steps, so the bound decides only what the whole sum would.
constexpr double kBoundSlack = 1e-6;

// Where a walk through a word under a model has got to: the state and the sum
// after its first `next` characters.
struct WordWalk {
    ModelState state;
    double sum = 0;
    size_t next = 0;
};

// WordScore for a word that must reach `least` to count: every character
// costs at least what ModelStepBounds says, so the word is given up as soon
// as its sum so far and the most the rest can add fall below `least`.
// Returns the whole score, or a value below `least` (as WordScore does). With
// `begun`, the walk goes on from there: the steps it took unchecked end the
// same way, as every step costs at least its bound.
double WordScoreReaching(TextModelId id, std::u32string_view word, bool first, bool last, double least,
                         const WordWalk* begun = nullptr) {
    const CharModel& model = TextModel(id);
    // rest[i]: the most the characters from i on, and the line's end, can add.
    thread_local std::vector<float> bounds;
    thread_local std::vector<double> rest;
    bounds.resize(word.size() + 1);
    rest.resize(word.size() + 1);
    ModelStepBounds(model, word, first, last, bounds.data());
    rest[word.size()] = last ? bounds[word.size()] : 0.0;
    for (size_t i = word.size(); i-- > 0;) rest[i] = rest[i + 1] + bounds[i];
    ModelState state = begun ? begun->state : first ? ModelStart(model) : ModelState{};
    double sum = begun ? begun->sum : 0;
    for (size_t i = begun ? begun->next : 0; i < word.size(); ++i) {
        if (sum + rest[i] < least - kBoundSlack) return sum + rest[i];
        sum += ModelStep(model, &state, word[i]);
        if (sum < least) return sum;
    }
    return last ? sum + ModelEnd(model, state) : sum;
}

// The order in which the models score a word as it stands. The best is the
// same whichever model goes first; the likeliest best goes first so that the
// others give up soonest: Thai for a word with Thai in it, else the model of
// other languages, which knows the letters of Latin-1 and the other pages.
const TextModelId* StandingOrder(std::u32string_view word) {
    bool thai = false;
    for (char32_t c : word) thai = thai || IsThai(c);
    static constexpr TextModelId kThaiFirst[] = {kThaiModel, kOtherLanguagesModel, kEnglishModel};
    static constexpr TextModelId kOtherFirst[] = {kOtherLanguagesModel, kEnglishModel, kThaiModel};
    return thai ? kThaiFirst : kOtherFirst;
}

// StandingScore given the word's whole score under the first model of
// `order`. With `lastBegun`, the walk under the last model has begun.
double StandingScoreAfter(const TextModelId* order, std::u32string_view word, bool first, bool last, double best,
                          const WordWalk* lastBegun = nullptr) {
    for (int k = 1; k < 3; ++k) {
        best = std::max(best, WordScoreReaching(order[k], word, first, last, best, k == 2 ? lastBegun : nullptr));
    }
    return best;
}

// The natural-log likelihood of a word as it stands under the model that
// explains it best.
double StandingScore(std::u32string_view word, bool first, bool last) {
    const TextModelId* order = StandingOrder(word);
    return StandingScoreAfter(order, word, first, last, WordScore(TextModel(order[0]), word, first, last));
}

// The most a word as it stands can score under any of the models, by their
// ModelStepBounds: at least StandingScore, and found with a table look-up per
// character instead of a walk through each model.
double StandingBound(std::u32string_view word, bool first, bool last) {
    const TextModelId* order = StandingOrder(word);
    double best = -1e300;
    for (int k = 0; k < 3; ++k) best = std::max(best, ModelStepBounds(TextModel(order[k]), word, first, last, nullptr, best));
    return best;
}

// The line as it stands, word by word, each word's score worked out when a
// reading first changes it.
struct Standing {
    std::u32string_view line;
    bool cut = false;  // the words are found when a reading is first judged
    void Reset(std::u32string_view newLine) {
        line = newLine;
        cut = false;
    }
    std::vector<std::u32string_view> words;
    std::vector<double> scores;
    std::vector<bool> scored;
    void Cut() {
        if (cut) return;
        WordsOf(line, &words);
        scores.resize(words.size());
        scored.assign(words.size(), false);
        cut = true;
    }
    void Set(size_t i, double score) {
        scores[i] = score;
        scored[i] = true;
    }
    double Score(size_t i) {
        if (!scored[i]) scores[i] = StandingScore(words[i], i == 0, i + 1 == words.size());
        scored[i] = true;
        return scores[i];
    }
};

// How much likelier, in nats, a reading is than the line as it stands: for each
// word the reading changes, its likelihood under the Thai model less that of
// the line's word under the model that explains it best (words it leaves alone
// count nothing, so English beside garbled Thai weighs on neither side). Also
// whether the Thai characters the reading makes read as Thai at all.
struct Gain {
    double nats = 0;
    bool readsAsThai = false;
};

// A word read through Windows-1251 that stands as a word of Cyrillic letters,
// written in small letters or with a capital first (аїзі, Київ), must gain
// kCyrillicWordMargin more than other words: Thai garbled that way is almost
// never so, as its vowels above and below and half its consonants read as
// capitals, or as signs. Short words (вґи) are left to the models: three
// training posts garbled through Windows-1251 are such words, and no
// catalogue line is. Tuned on the catalogues and the training posts: a
// Ukrainian аїзі read as เฟ็ณ gained between 14 and 17 nats; at 10 for words
// of 4 letters or more no garbled training post is left that was repaired.
constexpr double kCyrillicWordMargin = 10.0;
constexpr size_t kLeastCyrillicWord = 4;

bool IsCyrillicSmall(char32_t c) { return (c >= 0x0430 && c <= 0x045F) || c == 0x0491; }
bool IsCyrillicCapital(char32_t c) { return (c >= 0x0400 && c <= 0x042F) || c == 0x0490; }

bool StandsAsCyrillicWord(std::u32string_view word) {
    size_t start = 0, end = word.size();
    auto isAsciiMark = [](char32_t c) { return c < 0x80 && !((c | 0x20) >= U'a' && (c | 0x20) <= U'z') && !(c >= U'0' && c <= U'9'); };
    while (start < end && isAsciiMark(word[start])) ++start;
    while (end > start && isAsciiMark(word[end - 1])) --end;
    if (end - start < kLeastCyrillicWord) return false;
    for (size_t i = start; i < end; ++i) {
        const char32_t c = word[i];
        const bool apostrophe = (c == U'\'' || c == 0x2019) && i > start && i + 1 < end;
        if (!(IsCyrillicSmall(c) || (i == start && IsCyrillicCapital(c)) || apostrophe)) return false;
    }
    return true;
}

Gain GainOf(const Reading& r, Standing& standing) {
    const CharModel& thai = TextModel(kThaiModel);
    thread_local std::vector<std::u32string_view> words;
    WordsOf(r.text, &words);
    standing.Cut();
    const std::vector<std::u32string_view>& lineWords = standing.words;
    if (words.size() != lineWords.size()) return {};  // never so: a reading keeps the spaces
    Gain gain;
    double made = 0;
    size_t madeCount = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == lineWords[i]) continue;
        const size_t at = static_cast<size_t>(words[i].data() - r.text.data());
        const std::u32string_view word = words[i], lineWord = lineWords[i];
        const bool first = i == 0, last = i + 1 == words.size();
        // The line's word, when not scored yet, goes under its likeliest
        // model step by step with the reading's word under the Thai model:
        // the two walks through the models' tables are independent, so the
        // processor overlaps their look-ups.
        const bool scoreLine = !standing.scored[i];
        const TextModelId* order = scoreLine ? StandingOrder(lineWord) : nullptr;
        const CharModel& lineModel = TextModel(scoreLine ? order[0] : kThaiModel);
        ModelState lineState = first ? ModelStart(lineModel) : ModelState{};
        double lineSum = 0;
        const size_t together = scoreLine ? std::min(word.size(), lineWord.size()) : 0;
        // A word without Thai goes under the Thai model last, and most often
        // gives up half way: it walks along with the two others meanwhile.
        const bool thaiLast = scoreLine && order[2] == kThaiModel;
        WordWalk lineThai{first ? ModelStart(thai) : ModelState{}, 0, thaiLast ? together : 0};
        ModelState state = first ? ModelStart(thai) : ModelState{};
        double sum = 0;
        for (size_t j = 0; j < word.size(); ++j) {
            const double step = ModelStep(thai, &state, word[j]);
            if (j < together) lineSum += ModelStep(lineModel, &lineState, lineWord[j]);
            if (j < lineThai.next) lineThai.sum += ModelStep(thai, &lineThai.state, lineWord[j]);
            sum += step;
            if (r.made[at + j] && IsThai(word[j])) {
                made += step;
                ++madeCount;
            }
        }
        if (last) sum += ModelEnd(thai, state);
        if (scoreLine) {
            for (size_t j = together; j < lineWord.size(); ++j) lineSum += ModelStep(lineModel, &lineState, lineWord[j]);
            if (last) lineSum += ModelEnd(lineModel, lineState);
            standing.Set(i, StandingScoreAfter(order, lineWord, first, last, lineSum, thaiLast ? &lineThai : nullptr));
        }
        gain.nats += sum - standing.Score(i);
        if (r.page == kPageWindows1251 && StandsAsCyrillicWord(lineWords[i])) gain.nats -= kCyrillicWordMargin;
    }
    gain.readsAsThai = madeCount > 0 && made >= kLeastNatsPerCharacter * static_cast<double>(madeCount);
    return gain;
}

// GainOf with each word of the line that has no score yet counted by
// StandingBound: at most the true gain, and the same readsAsThai. The words
// the reading changes walk under the Thai model, and the walk stops as soon
// as the steps so far and the least the rest can give (ModelStepLows) already
// gain `least` and read as Thai: the gain returned is then that much, no more.
Gain LeastGainOf(const Reading& r, Standing& standing, double least) {
    const CharModel& thai = TextModel(kThaiModel);
    thread_local std::vector<std::u32string_view> words;
    thread_local std::vector<size_t> changed;
    thread_local std::vector<float> lows;
    WordsOf(r.text, &words);
    standing.Cut();
    const std::vector<std::u32string_view>& lineWords = standing.words;
    if (words.size() != lineWords.size()) return {};  // never so: a reading keeps the spaces
    // What the line's words count, and the lows of the reading's words (each
    // word's with one more for the line's end), the infinite ones counted
    // apart. Every cost is a whole number of 1/1024 nat: the sums are exact.
    double standingSum = 0, rest = 0, madeRest = 0;
    size_t unbounded = 0, madeCount = 0;
    changed.clear();
    lows.clear();
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == lineWords[i]) continue;
        const std::u32string_view word = words[i];
        const bool first = i == 0, last = i + 1 == words.size();
        changed.push_back(i);
        standingSum += standing.scored[i] ? standing.scores[i] : StandingBound(lineWords[i], first, last);
        if (r.page == kPageWindows1251 && StandsAsCyrillicWord(lineWords[i])) standingSum += kCyrillicWordMargin;
        const size_t at = lows.size();
        lows.resize(at + word.size() + 1);
        ModelStepLows(thai, word, first, true, lows.data() + at);
        const uint8_t* madeHere = r.made.data() + (word.data() - r.text.data());
        for (size_t j = 0; j <= word.size(); ++j) {
            if (j == word.size() && !last) break;
            const float low = lows[at + j];
            const bool isMade = j < word.size() && madeHere[j] && IsThai(word[j]);
            madeCount += isMade;
            if (low == -std::numeric_limits<float>::infinity()) {
                ++unbounded;
            } else {
                rest += low;
                if (isMade) madeRest += low;
            }
        }
    }
    // The walk: each step takes the place of its low.
    const double leastMade = kLeastNatsPerCharacter * static_cast<double>(madeCount);
    double sum = 0, made = 0;
    size_t at = 0;
    for (size_t i : changed) {
        const std::u32string_view word = words[i];
        const bool first = i == 0, last = i + 1 == words.size();
        const uint8_t* madeHere = r.made.data() + (word.data() - r.text.data());
        ModelState state = first ? ModelStart(thai) : ModelState{};
        for (size_t j = 0; j <= word.size(); ++j, ++at) {
            if (j == word.size() && !last) break;
            const double step = j < word.size() ? ModelStep(thai, &state, word[j]) : ModelEnd(thai, state);
            const float low = lows[at];
            const bool isMade = j < word.size() && madeHere[j] && IsThai(word[j]);
            sum += step;
            if (isMade) made += step;
            if (low == -std::numeric_limits<float>::infinity()) {
                --unbounded;
            } else {
                rest -= low;
                if (isMade) madeRest -= low;
            }
            if (unbounded == 0 && madeCount > 0 && sum + rest - standingSum >= least &&
                made + madeRest >= leastMade) {
                return {sum + rest - standingSum, true};
            }
        }
        if (!last) ++at;  // the line's end is not this word's
    }
    return {sum - standingSum, madeCount > 0 && made >= leastMade};
}

// Whether every run of Thai in `text` that holds a character the reading made
// is a string of the Thai words, each of two characters at least and with a
// log-probability of kLeastWordLogProbability or more, once each row of three
// or more of one character is taken as one (หิววววว is หิว drawn out).
// Tuned on the training posts garbled through Windows-1251 and the
// catalogues: with words of any frequency two Bulgarian words in capitals
// (ИЗРАЗ, ИЗТОЧНИК) read as Thai words, the rarest of them at -17.3; from -17
// on no catalogue line does. -16 puts back 99.54% of those posts, -15 99.52%
// and keeps a margin.
constexpr double kLeastWordLogProbability = -15.0;
bool ThaiRunsAreWords(const std::u32string& text, const std::vector<uint8_t>& made) {
    size_t i = 0;
    while (i < text.size()) {
        if (!IsThai(text[i])) {
            ++i;
            continue;
        }
        std::u32string run;
        bool anyMade = false;
        size_t end = i;
        while (end < text.size() && IsThai(text[end])) {
            size_t row = end;
            while (row < text.size() && text[row] == text[end]) anyMade |= made[row++] != 0;
            run.append(row - end >= 3 ? 1 : row - end, text[end]);
            end = row;
        }
        i = end;
        if (!anyMade) continue;
        std::vector<bool> reach(run.size() + 1, false);
        reach[0] = true;
        ThaiWordMatch words[24];
        for (size_t k = 0; k < run.size(); ++k) {
            if (!reach[k]) continue;
            const size_t n = FindThaiWords(run, k, words, 24);
            for (size_t w = 0; w < n; ++w) {
                if (words[w].length >= 2 && words[w].logProbability >= kLeastWordLogProbability) {
                    reach[k + words[w].length] = true;
                }
            }
        }
        if (!reach[run.size()]) return false;
    }
    return true;
}

// Through Windows-1251, a few letters of Thai read as a word in capitals (หิว
// as ЛФЗ, หิววววว as ЛФЗЗЗЗЗ) or as a letter beside a sign (ไป as д», จน as
// Ё№), which the guards against short runs and capitals alone hold back. Such
// a reading is judged all the same when the line holds no Thai of its own,
// nothing is lost, and each run of Thai it makes is common Thai words: no
// Cyrillic abbreviation of the catalogues reads so.
bool ShortThaiWordsThrough1251(const Reading& r) {
    return r.page == kPageWindows1251 && !r.thaiStands && r.lost.empty() && ThaiRunsAreWords(r.text, r.made);
}

// The one decision: of the readings that explain the line, make Thai and read
// as Thai, the one that gains most on the line as it stands, if it gains
// kMargin; else none.
Reading* Decide(const std::u32string& line, Readings& all) {
    Reading* readings = all.pool.data();
    thread_local Standing standing;
    standing.Reset(line);
    Reading* best = nullptr;
    double bestGain = kMargin;
    // The readings with nothing lost first: when one of them is taken, no
    // search for lost characters is needed.
    thread_local std::vector<Reading*> candidates;
    for (int pass = 0; pass < 2 && best == nullptr; ++pass) {
        candidates.clear();
        for (size_t k = 0; k < all.count; ++k) {
            Reading& r = readings[k];
            if (r.lost.empty() != (pass == 0)) continue;
            if (r.unexplained > 0 || r.thaiMade == 0 || r.text == line) continue;
            if ((r.shortRun || r.capitalsOnly) && !ShortThaiWordsThrough1251(r)) continue;
            // Several pages often give the same reading: it is judged once.
            bool seen = false;
            // A reading that stopped at a character it could not explain holds
            // only part of its text, and is no reading of the line.
            for (size_t j = 0; j < k && !seen; ++j) {
                seen = readings[j].kind != kRepairNone && readings[j].unexplained == 0 && readings[j].text == r.text;
            }
            if (seen) {
                r.kind = kRepairNone;
                continue;
            }
            if (!r.lost.empty()) ChooseLostCharacters(&r.text, r.lost);
            candidates.push_back(&r);
        }
        if (candidates.size() == 1) {
            // The one reading of the pass is taken if it gains enough even
            // against the most the line's words could score as they stand,
            // and dropped if it does not read as Thai: either way the line's
            // own words need no walk through the models. Else it is weighed
            // as every reading is.
            const Gain least = LeastGainOf(*candidates[0], standing, bestGain);
            if (!least.readsAsThai) continue;
            if (least.nats >= bestGain) {
                best = candidates[0];
                break;
            }
        }
        for (Reading* r : candidates) {
            const Gain gain = GainOf(*r, standing);
            if (!gain.readsAsThai || gain.nats < bestGain) continue;
            bestGain = gain.nats;
            best = r;
        }
    }
    return best;
}

constexpr GarbleCodePage kSingleBytePages[] = {kPageWindows1252, kPageLatin1,      kPageWindows1250,
                                               kPageIso8859_2,   kPageWindows1251, kPageWindows1257,
                                               kPageWindows1253, kPageWindows1254};
constexpr int kSingleBytePageCount = sizeof kSingleBytePages / sizeof kSingleBytePages[0];

// What a character beyond ASCII and Thai does in ReadCp874ThroughPage's
// reading through a page, for each byte code page 874 gives it.
enum PageCharacter : uint8_t { kPageLeavesUnexplained, kPageMakesOther, kPageMakesThai };

// The single-byte pages' tables, looked up once.
struct SingleBytePageView {
    const CodePageTable* table;
    bool lostPossible;  // a U+FFFD may be a lost Thai character
};
struct SingleBytePageViews {
    SingleBytePageView pages[kSingleBytePageCount];
    PageCharacter byCp874Byte[256];  // what code page 874 makes of a byte at or above 0x80
};
const SingleBytePageViews& PageViews() {
    static const SingleBytePageViews views = [] {
        SingleBytePageViews v{};
        for (int k = 0; k < kSingleBytePageCount; ++k) {
            v.pages[k] = {&CodePageTableOf(kSingleBytePages[k]), !PageLostCandidates(kSingleBytePages[k]).empty()};
        }
        const CodePageTable& cp874 = CodePageTableOf(kPageWindows874);
        for (int b = 0x80; b < 256; ++b) {
            const char32_t thai = cp874.toUnicode[b];
            v.byCp874Byte[b] = cp874.undefined[b] || (thai >= 0xE000 && thai <= 0xF8FF) ? kPageLeavesUnexplained
                               : IsThai(thai)                                           ? kPageMakesThai
                                                                                        : kPageMakesOther;
        }
        return v;
    }();
    return views;
}

PageCharacter ReadThroughPage(char32_t c, const SingleBytePageViews& views, int k) {
    if (c == kReplacement && views.pages[k].lostPossible) return kPageMakesOther;  // a lost character
    const int b = ByteOf(*views.pages[k].table, c);
    return b < 0x80 ? kPageLeavesUnexplained : views.byCp874Byte[b];
}

// What the line holds, so that only the readings that could apply are tried.
struct LineTraits {
    bool pageCharacter = false;  // a character a single-byte page gives (or U+FFFD)
    bool thaiLead = false;       // เธ or เน: UTF-8's E0 B8, E0 B9 read as code page 874
    bool aGrave = false;         // à¸ or à¹: the same read as Windows-1252 or Latin-1
    bool aTilde = false;         // Ã and a no-break space: E0 read that way twice
    // Bit k for kSingleBytePages[k]: reading through the page explains every
    // character beyond ASCII; it makes Thai of one at least. A reading that
    // leaves a character unexplained or makes no Thai is never taken, and is
    // not built: most lines with a sign such as … “ ” – fail on that sign.
    unsigned pagesExplain = (1u << kSingleBytePageCount) - 1;
    unsigned pagesMakeThai = 0;
    // Byte k, bit j (j < k): kSingleBytePages[k] gives every character of
    // the line the byte kSingleBytePages[j] gives it (U+FFFD aside, whose
    // lost character each page chooses): Windows-1252 and Latin-1, or
    // Windows-1254, most often. Its reading, when both are built, is then the
    // same as the other's, which is judged first: it is not built.
    uint64_t pagesSame = ~uint64_t{0};
};

// What a character does through all the single-byte pages at once: bit k
// for kSingleBytePages[k].
struct PageMasks {
    uint8_t explain = 0;   // the page reads it (ReadThroughPage: not kPageLeavesUnexplained)
    uint8_t makeThai = 0;  // the page reads it as Thai
    uint64_t same = 0;     // byte k, bit j (j < k): page k gives it the byte page j gives it
};

// PageMasks::same of a character whose byte through page k is bytes[k].
uint64_t SameBytes(const int* bytes) {
    uint64_t same = 0;
    for (int k = 1; k < kSingleBytePageCount; ++k) {
        for (int j = 0; j < k; ++j) {
            if (bytes[j] == bytes[k]) same |= uint64_t{1} << (8 * k + j);
        }
    }
    return same;
}

// PageMasks of the characters that the pages hold, below U+0500 and from
// U+2000 to U+21FF, worked out once (a few kilobytes); nullptr for others.
constexpr char32_t kMaskedLowEnd = 0x0500, kMaskedHighStart = 0x2000, kMaskedHighEnd = 0x2200;
const PageMasks* PageMasksOf(char32_t c) {
    static const std::vector<PageMasks> masks = [] {
        const SingleBytePageViews& views = PageViews();
        std::vector<PageMasks> all(kMaskedLowEnd - 0x80 + kMaskedHighEnd - kMaskedHighStart);
        for (size_t i = 0; i < all.size(); ++i) {
            const char32_t c = static_cast<char32_t>(i < kMaskedLowEnd - 0x80 ? 0x80 + i
                                                                              : kMaskedHighStart + i - (kMaskedLowEnd - 0x80));
            int bytes[kSingleBytePageCount];
            for (int k = 0; k < kSingleBytePageCount; ++k) {
                bytes[k] = ByteOf(*views.pages[k].table, c);
                const PageCharacter read = ReadThroughPage(c, views, k);
                if (read != kPageLeavesUnexplained) all[i].explain |= 1u << k;
                if (read == kPageMakesThai) all[i].makeThai |= 1u << k;
            }
            all[i].same = SameBytes(bytes);
        }
        return all;
    }();
    if (c >= 0x80 && c < kMaskedLowEnd) return &masks[c - 0x80];
    if (c >= kMaskedHighStart && c < kMaskedHighEnd) return &masks[c - kMaskedHighStart + (kMaskedLowEnd - 0x80)];
    return nullptr;
}

LineTraits TraitsOf(const std::u32string& line) {
    LineTraits t;
    const SingleBytePageViews& views = PageViews();
    for (size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        if (c < 0x80) continue;
        const char32_t next = i + 1 < line.size() ? line[i + 1] : 0;
        if (IsThai(c)) {
            if (c == U'เ' && (next == U'ธ' || next == U'น')) t.thaiLead = true;
            continue;
        }
        if ((c < 0x0500 && c != 0xA0) || (c >= 0x2000 && c <= 0x2122) || c == kReplacement) t.pageCharacter = true;
        if (c == 0x00E0 && (next == 0x00B8 || next == 0x00B9)) t.aGrave = true;
        if (c == 0x00C3 && next == 0x00A0) t.aTilde = true;
        if (t.pagesExplain == 0) continue;
        if (const PageMasks* masks = PageMasksOf(c)) {
            // As the loop below does, all pages at once.
            t.pagesMakeThai |= masks->makeThai & t.pagesExplain;
            t.pagesExplain &= masks->explain;
            t.pagesSame &= masks->same;
        } else {
            int bytes[kSingleBytePageCount];
            for (int k = 0; k < kSingleBytePageCount; ++k) bytes[k] = ByteOf(*views.pages[k].table, c);
            for (unsigned m = t.pagesExplain; m != 0; m &= m - 1) {
                const int k = __builtin_ctz(m);
                switch (ReadThroughPage(c, views, k)) {
                    case kPageLeavesUnexplained: t.pagesExplain &= ~(1u << k); break;
                    case kPageMakesThai: t.pagesMakeThai |= 1u << k; break;
                    case kPageMakesOther: break;
                }
            }
            t.pagesSame &= c == kReplacement ? 0 : SameBytes(bytes);
        }
    }
    return t;
}

// Every reading that the line's traits allow.
void ReadingsOf(const std::u32string& line, Readings* readings) {
    const LineTraits traits = TraitsOf(line);
    readings->count = 0;
    if (traits.thaiLead) ReadUtf8ThroughPage(line, kPageWindows874, true, readings->Add());
    if (traits.aGrave || traits.aTilde) {
        for (GarbleCodePage page : {kPageWindows1252, kPageLatin1}) {
            if (traits.aTilde) ReadUtf8ThroughPageTwice(line, page, readings->Add());
            // Windows-1252 leaves five bytes undefined, which a decoder may
            // have lost (kind 7); Latin-1 defines every byte.
            ReadUtf8ThroughPage(line, page, page == kPageWindows1252, readings->Add());
        }
    }
    if (traits.pageCharacter) {
        const unsigned built = traits.pagesExplain & traits.pagesMakeThai;
        for (int k = 0; k < kSingleBytePageCount; ++k) {
            const bool sameAsBefore = (traits.pagesSame >> (8 * k) & built & ((1u << k) - 1)) != 0;
            if ((built >> k & 1) && !sameAsBefore) {
                ReadCp874ThroughPage(line, kSingleBytePages[k], readings->Add());
            }
        }
    }
}

// The code points of well-formed UTF-8, as Utf8ToCodePoints gives them; false
// at anything else, which Utf8ToCodePoints then judges.
bool DecodeWellFormedUtf8(std::string_view utf8, std::u32string* out) {
    // As many characters as bytes at most.
    out->resize(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* end = p + utf8.size();
    char32_t* o = out->data();
    const auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *o++ = b;
            ++p;
        } else if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && cont(p[1])) {
            *o++ = static_cast<char32_t>((b & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF && end - p >= 3 && cont(p[1]) && cont(p[2]) &&
                   !(b == 0xE0 && p[1] < 0xA0) && !(b == 0xED && p[1] >= 0xA0)) {
            *o++ = static_cast<char32_t>((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else if (b >= 0xF0 && b <= 0xF4 && end - p >= 4 && cont(p[1]) && cont(p[2]) && cont(p[3]) &&
                   !(b == 0xF0 && p[1] < 0x90) && !(b == 0xF4 && p[1] >= 0x90)) {
            *o++ = static_cast<char32_t>((b & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F));
            p += 4;
        } else {
            return false;
        }
    }
    out->resize(static_cast<size_t>(o - out->data()));
    return true;
}

// `text` as UTF-8 after `out`, as AppendUtf8 writes each character.
void AppendAsUtf8(std::string* out, const std::u32string& text) {
    const size_t start = out->size();
    out->resize(start + 4 * text.size());
    char* o = out->data() + start;
    for (char32_t c : text) {
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | c >> 6);
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000 && !(c >= 0xD800 && c <= 0xDFFF)) {
            *o++ = static_cast<char>(0xE0 | c >> 12);
            *o++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0x10000 && c <= 0x10FFFF) {
            *o++ = static_cast<char>(0xF0 | c >> 18);
            *o++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
            *o++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            std::string odd;
            AppendUtf8(&odd, c);
            for (char b : odd) *o++ = b;
        }
    }
    out->resize(static_cast<size_t>(o - out->data()));
}

}  // namespace

RepairedLine RepairLine(std::string_view line, LostCharacters lost) {
    RepairedLine result;
    if (IsLineCertainlyClean(line)) return result;
    // Kept from line to line, with the room they have taken.
    thread_local std::u32string text;
    thread_local Readings readings;
    if (!DecodeWellFormedUtf8(line, &text) && !Utf8ToCodePoints(line, &text)) {
        result.malformed = true;
        return result;
    }
    ReadingsOf(text, &readings);
    Reading* best = Decide(text, readings);
    if (best == nullptr) return result;
    result.kind = best->kind;
    result.codePage = PageName(best->page);
    std::u32string& repaired = best->text;
    if (lost == kChooseLost) {
        result.chosen = best->lost.size();
    } else {
        for (const LostPlace& place : best->lost) repaired[place.at] = kReplacement;
    }
    for (char32_t c : repaired) result.lost += c == kReplacement;
    AppendAsUtf8(&result.text, repaired);
    return result;
}
