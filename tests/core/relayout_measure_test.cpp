// relayout --auto measured on text it was not built from: real Thai posts held
// back from the models' training (lines of thai-social.txt whose 0-based
// number % 5 == 4), English msgids of the message catalogues, and every other
// language's catalogues. Each measure prints its figure and holds a floor a
// little under it, so that a change that loses lines shows. Each is taken
// twice: line by line (RelayoutLineAuto), and with the lines in documents, as
// the command line reads a file (RelayoutLinesAuto), where a doubtful line
// takes its neighbours' word. Set
// TOLVANE_RELAYOUT_MISSES to a file name to get the lines it got wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "layout_keys.h"
#include "mo_catalog.h"
#include "relayout_auto.h"
#include "relayout_document.h"
#include "utf_text.h"

namespace {

bool IsThai(char16_t c) { return c >= 0x0E01 && c <= 0x0E5B; }
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The held-back posts, as UTF-16, without empty lines or lines that are not UTF-8.
std::vector<std::u16string> HeldBackPosts() {
    std::vector<std::u16string> posts;
    std::ifstream in(TOLVANE_THAI_POSTS);
    size_t number = 0;
    for (std::string line; std::getline(in, line); ++number) {
        if (number % 5 != 4) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::u16string text = Utf16Of(line);
        if (!text.empty()) posts.push_back(text);
    }
    return posts;
}

// The distinct English msgids of every catalogue on the machine: the text the
// English model was not trained on. Lines with letters, all ASCII.
std::vector<std::u16string> EnglishMsgids() {
    std::set<std::string> seen;
    std::error_code ec;
    for (const auto& dir : std::filesystem::directory_iterator("/usr/share/locale", ec)) {
        for (const CatalogMessage& m : ReadLanguageCatalogs(dir.path().filename().string())) {
            for (std::string& line : SplitLines(m.original)) seen.insert(std::move(line));
        }
        if (seen.size() > 400000) break;
    }
    std::vector<std::u16string> lines;
    for (const std::string& line : seen) {
        bool ascii = true, letter = false;
        for (unsigned char c : line) {
            ascii = ascii && c >= 0x20 && c < 0x7F;
            letter = letter || IsAsciiLetter(c);
        }
        if (ascii && letter) lines.push_back(Utf16Of(line));
    }
    return lines;
}

// Sentences: at least three words, of letters and common punctuation only.
bool IsSentence(const std::u16string& line) {
    size_t spaces = 0;
    for (char16_t c : line) {
        if (c == u' ') {
            ++spaces;
        } else if (!IsAsciiLetter(c) && std::u16string_view(u",.;:!?'\"()-").find(c) == std::u16string_view::npos) {
            return false;
        }
    }
    return spaces >= 2;
}

std::u16string ToUs(const std::u16string& text, KeyLayout layout) {
    std::u16string out(text.size(), u'\0');
    ThaiKeysToUs(text.data(), text.size(), out.data(), layout);
    return out;
}

std::u16string ToThai(const std::u16string& text, KeyLayout layout) {
    std::u16string out(text.size(), u'\0');
    UsKeysToThai(text.data(), text.size(), out.data(), layout);
    return out;
}

// The line typed whole with the wrong layout on, where that is a round trip
// (every character of it a key's in the layout it was meant for), else "".
std::u16string TypedWrong(const std::u16string& line, bool thaiMeant, KeyLayout layout) {
    const std::u16string typed = thaiMeant ? ToUs(line, layout) : ToThai(line, layout);
    const std::u16string back = thaiMeant ? ToThai(typed, layout) : ToUs(typed, layout);
    return back == line && typed != line ? typed : std::u16string();
}

struct Case {
    std::u16string right;  // the line as meant
    std::u16string typed;  // as typed
};

// Lines typed whole with the wrong layout: Thai posts under US, or English
// sentences under the Thai layout.
std::vector<Case> WholeLines(const std::vector<std::u16string>& lines, bool thaiMeant, KeyLayout layout) {
    std::vector<Case> cases;
    for (const std::u16string& line : lines) {
        bool thai = false;
        for (char16_t c : line) thai = thai || IsThai(c);
        if (thai != thaiMeant || (!thaiMeant && !IsSentence(line))) continue;
        std::u16string typed = TypedWrong(line, thaiMeant, layout);
        if (!typed.empty()) cases.push_back({line, typed});
    }
    return cases;
}

// Each line switched at a space: at the space between its middle two words,
// the part after it typed with the wrong layout, or (every other line) the
// part before it.
std::vector<Case> SwitchedLines(const std::vector<Case>& whole) {
    std::vector<Case> cases;
    for (const Case& c : whole) {
        std::vector<size_t> spaces;  // the spaces that end a word
        for (size_t i = 1; i + 1 < c.right.size(); ++i) {
            if (c.right[i] == u' ' && c.right[i - 1] != u' ' && c.right[i + 1] != u' ') spaces.push_back(i);
        }
        if (spaces.empty()) continue;
        const size_t at = spaces[spaces.size() / 2];
        std::u16string typed = c.right;
        if (cases.size() % 2 == 0) {
            typed.replace(at, std::u16string::npos, c.typed.substr(at));
        } else {
            typed.replace(0, at, c.typed.substr(0, at));
        }
        if (typed != c.right && typed != c.typed) cases.push_back({c.right, typed});
    }
    return cases;
}

class RelayoutMeasure : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        posts_ = new std::vector<std::u16string>(HeldBackPosts());
        english_ = new std::vector<std::u16string>(EnglishMsgids());
    }
    static void TearDownTestSuite() {
        delete posts_;
        delete english_;
    }
    void SetUp() override {
        ASSERT_GT(posts_->size(), 4000u) << "the Thai posts are missing: " << TOLVANE_THAI_POSTS;
        ASSERT_GT(english_->size(), 20000u) << "the message catalogues are missing: run scripts/setup.sh";
        const char* path = std::getenv("TOLVANE_RELAYOUT_MISSES");
        if (path && *path) misses_ = std::fopen(path, "a");
    }
    void TearDown() override {
        if (misses_) std::fclose(misses_);
    }

    // The share of cases put back exactly, in percent; prints it.
    double Exact(const char* what, const std::vector<Case>& cases, KeyLayout layout) {
        size_t exact = 0;
        for (const Case& c : cases) {
            RelayoutCounts counts;
            const std::u16string back = RelayoutLineAuto(c.typed, &counts, layout);
            if (back == c.right) {
                ++exact;
            } else if (misses_) {
                std::fprintf(misses_, "MISS %s\n  in %s\n got %s\nwant %s\n", what, Utf8Of(c.typed).c_str(),
                             Utf8Of(back).c_str(), Utf8Of(c.right).c_str());
            }
        }
        const double percent = cases.empty() ? 0 : 100.0 * static_cast<double>(exact) / static_cast<double>(cases.size());
        std::printf("%-58s %6zu lines %6zu exact  %6.2f%%\n", what, cases.size(), exact, percent);
        return percent;
    }

    // The same, with the cases' typed lines in documents of `size` lines
    // each, in their order.
    double ExactInDocuments(const char* what, const std::vector<Case>& cases, KeyLayout layout, size_t size = kDocumentLines) {
        size_t exact = 0;
        for (size_t from = 0; from < cases.size(); from += size) {
            const size_t to = std::min(cases.size(), from + size);
            std::vector<std::u16string> typed;
            for (size_t k = from; k < to; ++k) typed.push_back(cases[k].typed);
            RelayoutCounts counts;
            const std::vector<std::u16string> back = RelayoutLinesAuto(typed, &counts, layout);
            for (size_t k = from; k < to; ++k) {
                if (back[k - from] == cases[k].right) {
                    ++exact;
                } else if (misses_) {
                    std::fprintf(misses_, "MISS %s (document)\n  in %s\n got %s\nwant %s\n", what,
                                 Utf8Of(cases[k].typed).c_str(), Utf8Of(back[k - from]).c_str(),
                                 Utf8Of(cases[k].right).c_str());
                }
            }
        }
        const double percent = cases.empty() ? 0 : 100.0 * static_cast<double>(exact) / static_cast<double>(cases.size());
        std::printf("%-58s %6zu lines %6zu exact  %6.2f%%  (documents of %zu)\n", what, cases.size(), exact, percent, size);
        return percent;
    }

    // How many lines of the documents change; prints it per million.
    size_t ChangedInDocuments(const char* what, const std::vector<std::vector<std::u16string>>& documents,
                              KeyLayout layout = kKedmanee) {
        size_t changed = 0, lines = 0;
        for (const std::vector<std::u16string>& document : documents) {
            RelayoutCounts counts;
            const std::vector<std::u16string> out = RelayoutLinesAuto(document, &counts, layout);
            lines += document.size();
            for (size_t k = 0; k < document.size(); ++k) {
                if (out[k] == document[k]) continue;
                ++changed;
                if (misses_) {
                    std::fprintf(misses_, "FALSE %s (document)\n  %s\n  -> %s\n", what, Utf8Of(document[k]).c_str(),
                                 Utf8Of(out[k]).c_str());
                }
            }
        }
        std::printf("%-58s %7zu lines %5zu changed (%.1f per million, %zu documents)\n", what, lines, changed,
                    lines == 0 ? 0 : 1e6 * static_cast<double>(changed) / static_cast<double>(lines), documents.size());
        return changed;
    }

    // Lines in documents of kDocumentLines.
    static std::vector<std::vector<std::u16string>> InDocuments(const std::vector<std::u16string>& lines) {
        std::vector<std::vector<std::u16string>> documents;
        for (size_t from = 0; from < lines.size(); from += kDocumentLines) {
            documents.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(from),
                                   lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), from + kDocumentLines)));
        }
        return documents;
    }

    // How many lines a document of the recall measures holds: about a page
    // of posts or of a program's messages.
    static constexpr size_t kDocumentLines = 20;

    // How many of `lines` change, as they are; prints it per million.
    size_t Changed(const char* what, const std::vector<std::u16string>& lines, KeyLayout layout = kKedmanee) {
        size_t changed = 0;
        for (const std::u16string& line : lines) {
            RelayoutCounts counts;
            const std::u16string out = RelayoutLineAuto(line, &counts, layout);
            if (out == line) continue;
            ++changed;
            if (misses_) std::fprintf(misses_, "FALSE %s\n  %s\n  -> %s\n", what, Utf8Of(line).c_str(), Utf8Of(out).c_str());
        }
        std::printf("%-58s %7zu lines %5zu changed (%.1f per million)\n", what, lines.size(), changed,
                    lines.empty() ? 0 : 1e6 * static_cast<double>(changed) / static_cast<double>(lines.size()));
        return changed;
    }

    static std::vector<std::u16string>* posts_;
    static std::vector<std::u16string>* english_;
    std::FILE* misses_ = nullptr;
};

std::vector<std::u16string>* RelayoutMeasure::posts_ = nullptr;
std::vector<std::u16string>* RelayoutMeasure::english_ = nullptr;

}  // namespace

TEST_F(RelayoutMeasure, LinesTypedWholeWithTheWrongLayout) {
    for (KeyLayout layout : {kKedmanee, kPattachote}) {
        const bool kedmanee = layout == kKedmanee;
        const std::vector<Case> thai = WholeLines(*posts_, true, layout);
        const std::vector<Case> english = WholeLines(*english_, false, layout);
        const double thaiExact = Exact(kedmanee ? "Thai posts typed on US keys (Kedmanee)" : "Thai posts typed on US keys (Pattachote)", thai, layout);
        const double englishExact = Exact(kedmanee ? "English typed on Kedmanee keys" : "English typed on Pattachote keys", english, layout);
        EXPECT_GT(thai.size(), 500u);
        EXPECT_GT(english.size(), 1000u);
        EXPECT_GE(thaiExact, kedmanee ? 97.8 : 96.8);
        EXPECT_GE(englishExact, kedmanee ? 98.5 : 98.9);
        const double thaiInDocuments = ExactInDocuments(kedmanee ? "Thai posts typed on US keys (Kedmanee)" : "Thai posts typed on US keys (Pattachote)", thai, layout);
        const double englishInDocuments = ExactInDocuments(kedmanee ? "English typed on Kedmanee keys" : "English typed on Pattachote keys", english, layout);
        EXPECT_GE(thaiInDocuments, thaiExact);
        EXPECT_GE(englishInDocuments, englishExact);
    }
}

TEST_F(RelayoutMeasure, LinesSwitchedAtASpace) {
    const std::vector<Case> thai = SwitchedLines(WholeLines(*posts_, true, kKedmanee));
    const std::vector<Case> english = SwitchedLines(WholeLines(*english_, false, kKedmanee));
    EXPECT_GE(Exact("Thai posts switched at a space", thai, kKedmanee), 95.0);
    EXPECT_GE(Exact("English switched at a space", english, kKedmanee), 97.3);
    EXPECT_GE(ExactInDocuments("Thai posts switched at a space", thai, kKedmanee), 95.0);
    EXPECT_GE(ExactInDocuments("English switched at a space", english, kKedmanee), 97.3);
}

TEST_F(RelayoutMeasure, HalfTheLinesWrong) {
    // Every other line typed wrong, the rest as meant.
    std::vector<Case> cases;
    for (const std::vector<Case>& whole : {WholeLines(*posts_, true, kKedmanee), WholeLines(*english_, false, kKedmanee)}) {
        for (size_t i = 0; i < whole.size(); ++i) {
            cases.push_back({whole[i].right, i % 2 ? whole[i].typed : whole[i].right});
        }
    }
    EXPECT_GE(Exact("Half the lines wrong (Thai and English)", cases, kKedmanee), 99.1);
    // In documents, half of whose lines read as they are: a doubtful line
    // there has as many neighbours typed wrong as right.
    EXPECT_GE(ExactInDocuments("Half the lines wrong (Thai and English)", cases, kKedmanee), 99.1);
}

TEST_F(RelayoutMeasure, CleanPostsAndEnglishStay) {
    // The aim is none; these are today's counts, so that more shows.
    EXPECT_EQ(Changed("Clean held-back posts", *posts_), 0u);
    EXPECT_EQ(Changed("Clean English msgids", *english_), 0u);
    EXPECT_EQ(Changed("Clean held-back posts (Pattachote)", *posts_, kPattachote), 0u);
    EXPECT_EQ(Changed("Clean English msgids (Pattachote)", *english_, kPattachote), 0u);
    // In documents a change is only ever taken back.
    EXPECT_EQ(ChangedInDocuments("Clean held-back posts", InDocuments(*posts_)), 0u);
    EXPECT_EQ(ChangedInDocuments("Clean English msgids", InDocuments(*english_)), 0u);
}

TEST_F(RelayoutMeasure, OtherLanguagesStay) {
    // Every catalogue of every language but Thai and English. The aim is at
    // most one line in a million; today's count (lines of one short ASCII
    // word of another language, `grupo`, that reads as a Thai word) is the
    // ceiling, so that more shows.
    std::vector<std::u16string> lines;
    std::set<std::string> languages;
    std::error_code ec;
    for (const auto& dir : std::filesystem::directory_iterator("/usr/share/locale", ec)) {
        const std::string language = dir.path().filename().string();
        if (language.rfind("th", 0) == 0 || language.rfind("en", 0) == 0) continue;
        std::set<std::string> seen;
        for (const CatalogMessage& m : ReadLanguageCatalogs(language)) {
            for (std::string& line : SplitLines(m.translation)) seen.insert(std::move(line));
        }
        if (!seen.empty()) languages.insert(language);
        for (const std::string& line : seen) {
            std::u16string text = Utf16Of(line);
            if (!text.empty()) lines.push_back(std::move(text));
        }
    }
    std::printf("Other languages: %zu languages\n", languages.size());
    EXPECT_GT(languages.size(), 100u);
    const size_t changed = Changed("Other languages' catalogues", lines);
    EXPECT_LE(changed, 9u);
}

TEST_F(RelayoutMeasure, OtherLanguagesStayInTheirCatalogues) {
    // Each catalogue of every language but Thai and English read as the
    // command line reads a file: its translations' lines in their order. A
    // lone word that reads as Thai (`grupo`) has its catalogue's lines of
    // that language around it. The aim: at most one line in a million.
    std::vector<std::vector<std::u16string>> documents;
    std::error_code ec;
    for (const auto& dir : std::filesystem::directory_iterator("/usr/share/locale", ec)) {
        const std::string language = dir.path().filename().string();
        if (language.rfind("th", 0) == 0 || language.rfind("en", 0) == 0) continue;
        for (const auto& file : std::filesystem::directory_iterator(dir.path() / "LC_MESSAGES", ec)) {
            if (file.path().extension() != ".mo") continue;
            std::vector<std::u16string> document;
            for (const CatalogMessage& m : ReadMoCatalog(file.path())) {
                for (const std::string& line : SplitLines(m.translation)) document.push_back(Utf16Of(line));
            }
            if (!document.empty()) documents.push_back(std::move(document));
        }
    }
    EXPECT_GT(documents.size(), 1000u);
    size_t lines = 0;
    for (const auto& document : documents) lines += document.size();
    EXPECT_LE(ChangedInDocuments("Other languages' catalogues", documents), lines / 1000000);
}

TEST_F(RelayoutMeasure, ThaiPostsWithEnglishWords) {
    // Held-back posts that hold both Thai and ASCII letters (brand names,
    // English words), typed with the US layout on: each run that holds Thai
    // typed on US keys, the others as they are. What comes back must be the
    // post. The runs that read as they are weigh against the runs beside them,
    // so these come back less often than lines typed whole.
    std::vector<Case> cases;
    for (const std::u16string& post : *posts_) {
        bool thai = false, latin = false;
        for (char16_t c : post) {
            thai = thai || IsThai(c);
            latin = latin || IsAsciiLetter(c);
        }
        if (!thai || !latin) continue;
        std::u16string typed;
        bool roundTrip = true;
        for (size_t i = 0; i < post.size();) {
            if (post[i] == u' ') {
                typed += post[i++];
                continue;
            }
            size_t end = i;
            bool runThai = false;
            for (; end < post.size() && post[end] != u' '; ++end) runThai = runThai || IsThai(post[end]);
            const std::u16string run = post.substr(i, end - i);
            if (runThai) {
                const std::u16string us = ToUs(run, kKedmanee);
                roundTrip = roundTrip && ToThai(us, kKedmanee) == run;
                typed += us;
            } else {
                typed += run;
            }
            i = end;
        }
        if (roundTrip) cases.push_back({post, typed});
    }
    EXPECT_GT(cases.size(), 500u);
    EXPECT_GE(Exact("Thai posts with English words, Thai typed on US keys", cases, kKedmanee), 51.3);
    EXPECT_GE(ExactInDocuments("Thai posts with English words, Thai typed on US keys", cases, kKedmanee), 51.3);
}

TEST_F(RelayoutMeasure, WhatComesBackStandsWhenRunAgain) {
    // A line put back is one that its judging would leave as it is; run
    // again over what came back, relayout --auto changes nothing. Over lines
    // typed whole or in part with the wrong layout, both ways.
    const std::vector<Case> thai = WholeLines(*posts_, true, kKedmanee);
    const std::vector<Case> english = WholeLines(*english_, false, kKedmanee);
    size_t changed = 0, unstable = 0;
    for (const std::vector<Case>& cases : {thai, english, SwitchedLines(thai), SwitchedLines(english)}) {
        for (const Case& c : cases) {
            RelayoutCounts counts;
            const std::u16string back = RelayoutLineAuto(c.typed, &counts);
            if (back == c.typed) continue;
            ++changed;
            RelayoutCounts again;
            const std::u16string twice = RelayoutLineAuto(back, &again);
            if (twice == back) continue;
            ++unstable;
            ADD_FAILURE() << "put back again: " << Utf8Of(c.typed) << "\n -> " << Utf8Of(back) << "\n -> " << Utf8Of(twice);
            if (unstable > 5) return;
        }
    }
    EXPECT_GT(changed, 50000u);
}

TEST_F(RelayoutMeasure, OnePassJudgingAgreesWithTheGeneralCourse) {
    // Plain runs are judged in one pass, and a line put back is judged again
    // on what its first judging scored, or not at all where its runs show it
    // stands; the general course of each run, judging every line put back
    // again, must come to the very same. Over every fifth line typed whole or in part
    // with the wrong layout, both ways and in both layouts, and those lines
    // as meant.
    auto same = [](const JudgedLine& a, const JudgedLine& b) {
        return a.text == b.text && a.original == b.original && a.counts.toThai == b.counts.toThai &&
               a.counts.toEnglish == b.counts.toEnglish && a.evidence == b.evidence && a.heldBack == b.heldBack &&
               a.heldBackCounts.toThai == b.heldBackCounts.toThai &&
               a.heldBackCounts.toEnglish == b.heldBackCounts.toEnglish;
    };
    size_t compared = 0, differ = 0;
    for (KeyLayout layout : {kKedmanee, kPattachote}) {
        const std::vector<Case> thai = WholeLines(*posts_, true, layout);
        const std::vector<Case> english = WholeLines(*english_, false, layout);
        for (const std::vector<Case>& cases : {thai, english, SwitchedLines(thai), SwitchedLines(english)}) {
            for (size_t k = 0; k < cases.size(); k += 5) {
                for (const std::u16string& line : {cases[k].typed, cases[k].right}) {
                    ++compared;
                    const JudgedLine fast = JudgeLineAuto(line, layout);
                    const JudgedLine general = JudgeLineAutoGeneral(line, layout);
                    if (same(fast, general)) continue;
                    ADD_FAILURE() << "judged otherwise the general way: " << Utf8Of(line) << "\n  one pass: "
                                  << Utf8Of(fast.text) << " (" << int{fast.evidence} << ")\n  general:  "
                                  << Utf8Of(general.text) << " (" << int{general.evidence} << ")";
                    if (++differ > 5) return;
                }
            }
        }
    }
    EXPECT_GT(compared, 20000u);
}
