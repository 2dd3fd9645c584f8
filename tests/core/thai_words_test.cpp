// The compiled-in Thai words against the word list they come from
// (data/corpus/thai-word-frequencies.tsv), read here on its own: every word
// wholly in Thai letters is found with -ln of its share of all counts, and
// FindThaiWords gives, at each position of real posts, exactly the words a
// plain scan of the list finds there, shortest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "thai_chars.h"
#include "thai_posts.h"
#include "thai_words.h"
#include "utf8.h"

namespace {

// Each all-Thai word maps to the natural log of its count over the total of every kept line's
// count, Thai or not. An empty word fails the Thai test and lands in `others`.
struct WordList {
    std::map<std::u32string, double> thai;  // word -> ln p
    std::vector<std::u32string> others;      // words with a character that is not Thai
};

// The list is read once, on the first call, and shared by all tests. Lines without a tab or with
// invalid UTF-8 before it are skipped, but a count that std::stod cannot parse throws.
const WordList& Reference() {
    static const WordList list = [] {
        WordList l;
        std::ifstream in(TOLVANE_DATA_DIR "/corpus/thai-word-frequencies.tsv", std::ios::binary);
        std::string line;
        std::vector<std::pair<std::u32string, double>> counts;
        double total = 0;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            std::u32string word;
            if (tab == std::string::npos || !Utf8ToCodePoints(line.substr(0, tab), &word)) continue;
            const double count = std::stod(line.substr(tab + 1));
            total += count;
            counts.emplace_back(word, count);
        }
        // This is a second pass because the total is known only once every line is read. For
        // example, count 30 of total 1000 gives ln 0.03, about -3.507.
        for (const auto& [word, count] : counts) {
            bool thai = !word.empty();
            // 0x0E01 to 0x0E5B runs from the first Thai consonant to the last Thai sign, so one
            // character outside that range moves the word to `others`.
            for (char32_t c : word) thai &= c >= 0x0E01 && c <= 0x0E5B;
            if (thai) {
                l.thai[word] = std::log(count / total);
            } else {
                l.others.push_back(word);
            }
        }
        return l;
    }();
    return list;
}

// Invalid UTF-8 records a failure without stopping the test, and whatever was decoded is returned.
std::u32string U32(std::string_view utf8) {
    std::u32string out;
    EXPECT_TRUE(Utf8ToCodePoints(utf8, &out));
    return out;
}

TEST(ThaiWords, EveryThaiWordOfTheListAndNoOther) {
    const WordList& list = Reference();
    // If the list file cannot be read, the map is empty, and this stops the test before the loops
    // pass vacuously.
    ASSERT_GT(list.thai.size(), 50000u);
    EXPECT_EQ(ThaiWordCount(), list.thai.size());
    size_t wrong = 0;
    for (const auto& [word, logP] : list.thai) {
        ThaiWordMatch found[64];
        const size_t n = FindThaiWords(word, 0, found, 64);
        // Matches come shortest first, so the word itself must be the last one found. The 1e-3
        // tolerance covers the float that a match stores.
        const bool ok = IsThaiWord(word) && n > 0 && found[n - 1].length == word.size() &&
                        std::fabs(found[n - 1].logProbability - logP) < 1e-3;
        wrong += !ok;
    }
    EXPECT_EQ(wrong, 0u);
    for (const std::u32string& word : list.others) EXPECT_FALSE(IsThaiWord(word));
    // An empty string, extra tone marks, a doubled vowel, a trailing ASCII letter, and plain ASCII
    // must all be rejected.
    for (std::string_view notAWord : {"", "ก่่่", "สวัสดีี", "ภาษาไทยx", "abc"}) {
        EXPECT_FALSE(IsThaiWord(U32(notAWord))) << notAWord;
    }
}

TEST(ThaiWords, FindsWhatAPlainScanOfTheListFinds) {
    const WordList& list = Reference();
    const std::vector<std::string> posts = ThaiPosts(PostsPart::kHeldBack);
    ASSERT_GT(posts.size(), 200u);
    size_t positions = 0, words = 0;
    // Every 23rd post is sampled.
    for (size_t p = 0; p < posts.size(); p += 23) {
        const std::u32string text = U32(posts[p]);
        for (size_t start = 0; start < text.size(); ++start) {
            std::vector<ThaiWordMatch> want;
            // Trying lengths upward makes `want` shortest first, and the cap of 40 means the
            // search must find nothing longer.
            for (size_t length = 1; start + length <= text.size() && length <= 40; ++length) {
                const auto it = list.thai.find(text.substr(start, length));
                if (it != list.thai.end()) want.push_back({static_cast<uint32_t>(length), static_cast<float>(it->second)});
            }
            ThaiWordMatch got[64];
            const size_t n = FindThaiWords(text, start, got, 64);
            ASSERT_EQ(n, want.size()) << posts[p] << " at " << start;
            for (size_t i = 0; i < n; ++i) {
                EXPECT_EQ(got[i].length, want[i].length);
                EXPECT_NEAR(got[i].logProbability, want[i].logProbability, 1e-3);
            }
            // A smaller capacity keeps the shortest.
            if (n > 1) {
                // With room for only one match, the call still returns one, and it is the
                // shortest.
                EXPECT_EQ(FindThaiWords(text, start, got, 1), 1u);
                EXPECT_EQ(got[0].length, want[0].length);
            }
            ++positions;
            words += n;
        }
    }
    // This requires more matches than half the positions, so a sample with little Thai in it
    // cannot pass.
    EXPECT_GT(words, positions / 2);
    // A start at the end (3 code points) or past it finds nothing, even with no buffer.
    EXPECT_EQ(FindThaiWords(U32("ไทย"), 3, nullptr, 0), 0u);
    EXPECT_EQ(FindThaiWords(U32("ไทย"), 7, nullptr, 4), 0u);
}

// What a search reports it read decides what it finds: the words found are
// the same whatever follows those characters, as a scorer that reads a text
// again after a change relies on; and the words lie within them.
TEST(ThaiWords, WhatTheSearchReadDecidesWhatItFinds) {
    const std::vector<std::string> posts = ThaiPosts(PostsPart::kHeldBack);
    ASSERT_GT(posts.size(), 200u);
    size_t checked = 0;
    for (size_t p = 0; p < posts.size(); p += 37) {
        const std::u32string text = U32(posts[p]);
        for (size_t start = 0; start < text.size(); ++start) {
            ThaiWordMatch got[24], again[24];
            size_t read = 0;
            const size_t n = FindThaiWords(text, start, got, 24, &read);
            // The reported `read` never runs past the end of the text.
            ASSERT_LE(start + read, text.size());
            // The longest word found lies within what was read.
            if (n > 0) EXPECT_LE(got[n - 1].length, read);
            if (start + read == text.size()) continue;
            for (char32_t other : std::u32string(U"กาเ่ a")) {
                std::u32string changed = text;
                // The first unread character is replaced by each of a consonant, a vowel, a
                // leading vowel, a tone mark, a space, and 'a'.
                changed[start + read] = other;
                // Keeps 0 to 2 characters after the changed one. For example, p=37 keeps 1.
                changed.resize(std::min(changed.size(), start + read + 1 + p % 3));
                ASSERT_EQ(FindThaiWords(changed, start, again, 24), n) << posts[p] << " at " << start;
                for (size_t i = 0; i < n; ++i) {
                    EXPECT_EQ(again[i].length, got[i].length);
                    // Equality here is exact, not within a tolerance.
                    EXPECT_EQ(again[i].logProbability, got[i].logProbability);
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000u);
    // Presetting 99 shows that the call writes 0 when it starts at the end.
    size_t read = 99;
    EXPECT_EQ(FindThaiWords(U32("ไทย"), 3, nullptr, 0, &read), 0u);
    EXPECT_EQ(read, 0u);
}

TEST(ThaiChars, ClassesAgreeWithTheThaiChart) {
    // 0x0E00 and 0x0E5C fall just outside the block, while ก and ๛ are its first and last
    // characters.
    EXPECT_FALSE(IsThai(0x0E00));
    EXPECT_TRUE(IsThai(U'ก'));
    EXPECT_TRUE(IsThai(U'๛'));
    EXPECT_FALSE(IsThai(0x0E5C));
    EXPECT_TRUE(IsThaiConsonant(U'ก'));
    EXPECT_TRUE(IsThaiConsonant(U'ฮ'));
    EXPECT_FALSE(IsThaiConsonant(U'ะ'));
    for (char32_t c : std::u32string(U"ัิีึืุู่้๊๋็์ํฺ๎")) EXPECT_TRUE(IsThaiCombining(c)) << std::hex << static_cast<uint32_t>(c);
    for (char32_t c : std::u32string(U"กะาำเแโใไๆฯ๐")) EXPECT_FALSE(IsThaiCombining(c)) << std::hex << static_cast<uint32_t>(c);
}

}  // namespace
