// The compiled-in character models: probabilities that sum to one, real Thai
// that scores better than its garblings, and the perplexity of the held-back
// posts (printed). Known scores against an independent reading of the
// readable form are checked by char_model_reference.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "char_model.h"
#include "child_bitmap.h"
#include "find_symbol_sse2.h"
#include "thai_posts.h"
#include "utf8.h"

namespace {

std::u32string U32(std::string_view utf8) {
    std::u32string out;
    EXPECT_TRUE(Utf8ToCodePoints(utf8, &out)) << utf8;
    return out;
}

// The search among a state's children against a plain lower_bound: every
// length from 1 to 200 (the halving stops at 64, or at 8 without SSE2; the
// looks at eight at once end on a full or a partial eight) and a few longer
// ones, every symbol present, between and beyond, with other symbols after
// the list as the model's data has them.
TEST(CharModel, ChildSearchFindsWhatLowerBoundFinds) {
    std::vector<uint32_t> lengths;
    for (uint32_t n = 1; n <= 200; ++n) lengths.push_back(n);
    for (uint32_t n : {255u, 256u, 257u, 300u}) lengths.push_back(n);
    for (uint32_t n : lengths) {
        std::vector<uint16_t> data;
        for (uint32_t i = 0; i < n; ++i) data.push_back(static_cast<uint16_t>(3 * i + 1));
        for (int i = 0; i < 16; ++i) data.push_back(static_cast<uint16_t>(3 * (i % 5) + 1));  // what follows
        for (uint32_t symbol = 0; symbol <= 3 * n + 2; ++symbol) {
            const auto end = data.begin() + n;
            const auto at = std::lower_bound(data.begin(), end, symbol);
            const uint32_t expected = at != end && *at == symbol ? static_cast<uint32_t>(at - data.begin()) : n;
            EXPECT_EQ(FindSymbol(data.data(), n, symbol), expected) << "n " << n << " symbol " << symbol;
        }
    }
}

// A state's children as a bitmap of the alphabet against the plain rule (the
// children in symbol order, found by a scan of a sorted list): bitmaps of one
// to ten 64-bit words, empty, full, single bits at each end of a word, and
// seeded random fillings, read at an odd address as the model's data lays
// them out; every symbol of the bitmap looked up. The bit count is checked
// bit by bit on the same words.
TEST(CharModel, ChildBitmapFindsWhatTheSortedListFinds) {
    std::mt19937_64 random(16);
    for (uint32_t words = 1; words <= 10; ++words) {
        std::vector<std::vector<uint64_t>> fillings;
        fillings.push_back(std::vector<uint64_t>(words, 0));
        fillings.push_back(std::vector<uint64_t>(words, ~uint64_t{0}));
        fillings.push_back(std::vector<uint64_t>(words, uint64_t{1} | uint64_t{1} << 63));
        for (int k = 0; k < 20; ++k) {
            std::vector<uint64_t> f(words);
            const uint64_t sparse = k % 3 == 0 ? random() : ~uint64_t{0};  // some sparse, some dense
            for (uint64_t& w : f) w = random() & (random() | sparse);
            fillings.push_back(f);
        }
        for (const std::vector<uint64_t>& bitmap : fillings) {
            std::vector<uint32_t> list;
            for (uint32_t s = 0; s < 64 * words; ++s) {
                if (bitmap[s / 64] >> (s % 64) & 1) list.push_back(s);
            }
            for (uint64_t w : bitmap) {
                uint32_t bits = 0;
                for (int b = 0; b < 64; ++b) bits += w >> b & 1;
                EXPECT_EQ(CountBits(w), bits) << std::hex << w;
            }
            std::vector<unsigned char> bytes(1 + 8 * words);
            std::memcpy(bytes.data() + 1, bitmap.data(), 8 * words);
            const uint32_t n = static_cast<uint32_t>(list.size());
            std::vector<uint32_t> before(words);
            CountChildrenBefore(bytes.data() + 1, words, before.data());
            for (uint32_t symbol = 0; symbol < 64 * words; ++symbol) {
                const auto at = std::lower_bound(list.begin(), list.end(), symbol);
                const uint32_t expected = at != list.end() && *at == symbol ? static_cast<uint32_t>(at - list.begin()) : n;
                EXPECT_EQ(BitmapChild(bytes.data() + 1, n, symbol), expected) << "words " << words << " symbol " << symbol;
                EXPECT_EQ(BitmapChildCounted(bytes.data() + 1, before.data(), n, symbol), expected)
                    << "counted once, words " << words << " symbol " << symbol;
            }
        }
    }
}

// ModelStepBound is what scorers give up by: no step of a character, after
// any state the text leads to, may be likelier than it says.
TEST(CharModel, NoStepIsLikelierThanItsBound) {
    const std::u32string probes = U32("กขฃคฅฆงจ่้๊๋ะาเแโใไๆ aZ09 .,!?éàüßЖж€“”…😂\u200b") + std::u32string(1, 0xFFFD);
    for (TextModelId id : {kThaiModel, kOtherLanguagesModel, kEnglishModel}) {
        const CharModel& model = TextModel(id);
        for (std::string_view text : {"สวัสดีครับ ผมชื่อ 555 ค่าาาา", "à¸ªà¸§à¸±à¸ªà¸”à¸µ", "the quick brown fox, จ้า"}) {
            ModelState state = ModelStart(model);
            for (char32_t c : U32(text)) {
                for (char32_t probe : probes) {
                    ModelState copy = state;
                    EXPECT_LE(ModelStep(model, &copy, probe), ModelStepBound(model, probe))
                        << "model " << id << " U+" << std::hex << static_cast<uint32_t>(probe);
                }
                ModelStep(model, &state, c);
            }
        }
    }
}

// ModelStepBounds and ModelStepLows along real posts, and along their UTF-8
// bytes taken one for one as Latin-1 characters (the garbled text the bounds
// serve), scored from a line's start and from the middle of a line: the first
// bound is the step itself, no later step and no line end is likelier than
// its bound nor less likely than its low, the sums returned are theirs, and
// ModelStepBoundAfter gives each later bound from the character before (and
// ModelStepBoundsAfter what it gives, for many characters before at once).
TEST(CharModel, StepsAndLineEndsKeepWithinTheirPairBounds) {
    std::vector<std::u32string> texts;
    const std::vector<std::string> posts = ThaiPosts(PostsPart::kHeldBack);
    for (size_t i = 0; i < posts.size() && i < 400; ++i) {
        texts.push_back(U32(posts[i]));
        texts.emplace_back(posts[i].begin(), posts[i].end());
        for (char32_t& c : texts.back()) c &= 0xFF;
    }
    texts.push_back(U32("“ÊÇÑÊ´Õ” € ™ 😂😂 \u200b Жж") + std::u32string(1, 0xFFFD) + std::u32string(1, 0x10FFFF));
    texts.push_back(U"");
    for (TextModelId id : {kThaiModel, kOtherLanguagesModel, kEnglishModel}) {
        const CharModel& model = TextModel(id);
        for (const std::u32string& text : texts) {
            for (char32_t c : U32("ก่ะa5 😂")) {
                std::vector<float> after(text.size());
                ModelStepBoundsAfter(model, text.data(), text.size(), c, after.data());
                for (size_t i = 0; i < text.size(); ++i) {
                    ASSERT_EQ(after[i], ModelStepBoundAfter(model, text[i], c)) << "model " << id << " at " << i;
                }
            }
            for (bool lineStart : {true, false}) {
                std::vector<float> bounds(text.size() + 1), lows(text.size() + 1);
                const double sum = ModelStepBounds(model, text, lineStart, true, bounds.data());
                const double low = ModelStepLows(model, text, lineStart, true, lows.data());
                ModelState state = lineStart ? ModelStart(model) : ModelState{};
                double steps = 0, lowSteps = 0;
                for (size_t i = 0; i < text.size(); ++i) {
                    const float step = ModelStep(model, &state, text[i]);
                    if (i == 0) EXPECT_EQ(step, bounds[0]) << "model " << id;
                    if (i == 0) EXPECT_EQ(step, lows[0]) << "model " << id;
                    if (i > 0) EXPECT_EQ(ModelStepBoundAfter(model, text[i - 1], text[i]), bounds[i]) << "model " << id;
                    EXPECT_LE(step, bounds[i]) << "model " << id << " at " << i << " U+" << std::hex
                                               << static_cast<uint32_t>(text[i]);
                    EXPECT_GE(step, lows[i]) << "model " << id << " at " << i << " U+" << std::hex
                                             << static_cast<uint32_t>(text[i]);
                    steps += bounds[i];
                    lowSteps += lows[i];
                }
                const float end = ModelEnd(model, state);
                if (text.empty()) EXPECT_EQ(end, bounds[0]) << "model " << id;
                if (text.empty()) EXPECT_EQ(end, lows[0]) << "model " << id;
                EXPECT_LE(end, bounds[text.size()]) << "model " << id;
                EXPECT_GE(end, lows[text.size()]) << "model " << id;
                EXPECT_EQ(sum, steps + bounds[text.size()]) << "model " << id;
                EXPECT_EQ(low, lowSteps + lows[text.size()]) << "model " << id;
                // Giving up below a least sum: the same sum when it reaches
                // it, one below it when not.
                EXPECT_EQ(ModelStepBounds(model, text, lineStart, true, nullptr, sum), sum);
                EXPECT_LT(ModelStepBounds(model, text, lineStart, true, nullptr, sum + 1.0 / 1024), sum + 1.0 / 1024);
                EXPECT_LT(ModelStepBounds(model, text, lineStart, true, nullptr, sum / 2), sum / 2);
            }
        }
    }
}

TEST(CharModel, SymbolProbabilitiesSumToOneAtEveryContext) {
    for (TextModelId id : {kThaiModel, kOtherLanguagesModel, kEnglishModel}) {
        const CharModel& model = TextModel(id);
        const CharModelInfo info = ModelInfo(model);
        ASSERT_GT(info.symbols, 1u);
        for (std::string_view prefix : {"", "ก", "สวัสดี", "ค่าาาา", "abc 55", "เท่่่", "😂😂"}) {
            ModelState state = ModelStart(model);
            for (char32_t c : U32(prefix)) ModelStep(model, &state, c);
            double sum = 0;
            for (uint32_t s = 0; s < info.symbols; ++s) sum += std::exp(ModelSymbolLogProbability(model, state, s));
            // Costs are rounded to 1/1024 nat each, so a sum may be off by about 0.1%.
            EXPECT_NEAR(sum, 1.0, 0.003) << "model " << id << " after '" << prefix << "'";
        }
    }
}

// Many symbols weighed in one walk give exactly what one symbol at a time
// gives, and the state ModelStep moves to: after states of every depth (no
// context, the line start, deep into Thai, Latin, digits), for the whole
// alphabet in one call (more than one walk holds), symbols given twice, out of
// order, and one outside the alphabet; and the same picked out of a list.
TEST(CharModel, ManySymbolsInOneWalkAsOneAtATime) {
    for (TextModelId id : {kThaiModel, kOtherLanguagesModel, kEnglishModel}) {
        const CharModel& model = TextModel(id);
        const CharModelInfo info = ModelInfo(model);
        std::vector<uint32_t> everything;
        for (uint32_t s = 0; s < info.symbols; ++s) everything.push_back(s);
        std::vector<char32_t> characterOf(info.symbols, 0);  // a character of each symbol (0: none)
        for (char32_t c = 0x10FFFF; c > 0; --c) characterOf[ModelSymbol(model, c, nullptr)] = c;
        // Every symbol once, in no order of the alphabet, as a search weighs a
        // place's candidates in the order of their ranking.
        std::vector<uint32_t> backwards(everything.rbegin(), everything.rend());
        std::vector<uint32_t> mixed;
        for (char32_t c : U32("่้เกกาดไม่าะ a5😂ก")) mixed.push_back(ModelSymbol(model, c, nullptr));
        mixed.push_back(info.symbols);  // outside the alphabet
        for (std::string_view prefix : {"", "ก", "สวัสดีครับ", "ไม่ได้เป็นอะไร", "ค่าาาา", "the fox 55", "😂😂 "}) {
            std::vector<ModelState> states = {ModelState{}, ModelStart(model)};
            for (char32_t c : U32(prefix)) {
                states.push_back(states.back());
                ModelStep(model, &states.back(), c);
            }
            for (const ModelState state : states) {
                for (const std::vector<uint32_t>* symbols : {&everything, &backwards, &mixed}) {
                    std::vector<float> logProbabilities(symbols->size());
                    std::vector<ModelState> next(symbols->size());
                    ModelSymbolsLogProbabilities(model, state, symbols->data(), symbols->size(),
                                                 logProbabilities.data(), next.data());
                    for (size_t k = 0; k < symbols->size(); ++k) {
                        const uint32_t symbol = (*symbols)[k];
                        ASSERT_EQ(logProbabilities[k], ModelSymbolLogProbability(model, state, symbol))
                            << "model " << id << " after '" << prefix << "' symbol " << symbol;
                        if (symbol >= info.symbols) {
                            EXPECT_EQ(next[k], state);
                            continue;
                        }
                        if (characterOf[symbol] == 0) continue;  // the line boundary
                        ModelState after = state;
                        ModelStep(model, &after, characterOf[symbol]);
                        ASSERT_EQ(next[k], after) << "model " << id << " after '" << prefix << "' symbol " << symbol;
                    }
                    // The same symbols picked out of the list in other orders: all
                    // of them backwards (more than one walk holds), and every third
                    // (few enough for one walk).
                    const size_t listed = std::min<size_t>(symbols->size(), 256);
                    std::vector<uint8_t> backwardsPicked, thirds;
                    for (size_t k = listed; k-- > 0;) backwardsPicked.push_back(static_cast<uint8_t>(k));
                    for (size_t k = 0; k < std::min<size_t>(listed, 150); k += 3) thirds.push_back(static_cast<uint8_t>(k));
                    for (const std::vector<uint8_t>* picked : {&backwardsPicked, &thirds}) {
                        std::vector<float> pickedLogProbabilities(picked->size());
                        std::vector<ModelState> pickedNext(picked->size());
                        ModelSymbolsLogProbabilitiesPicked(model, state, symbols->data(), picked->data(), picked->size(),
                                                           pickedLogProbabilities.data(), pickedNext.data());
                        for (size_t j = 0; j < picked->size(); ++j) {
                            const size_t k = (*picked)[j];
                            ASSERT_EQ(pickedLogProbabilities[j], logProbabilities[k])
                                << "model " << id << " after '" << prefix << "' picked " << k;
                            ASSERT_EQ(pickedNext[j], next[k]) << "model " << id << " after '" << prefix << "' picked " << k;
                        }
                    }
                }
            }
        }
    }
}

// Stepping many states by the same character together gives exactly what
// ModelStep gives each alone, and moves each state where ModelStep moves it:
// states of every depth (no context, the line start, deep into Thai, Latin,
// digits), more of them than one round of the walk holds, the same state
// twice, and characters of every kind (Thai, a class member, one the model
// has not seen, the line's own characters), and one of every symbol of the
// alphabet. ModelStepTogether walks the plain way and counts a bitmap's bits
// so; ModelStep takes the walk made for the model (for a small alphabet, what
// the symbol needs worked out first) and counts with the processor's
// instruction where it has one: they must agree, and so must ModelEnd and
// the plain walk's chance of the line boundary.
TEST(CharModel, ManyStatesSteppedTogetherAsOneAtATime) {
    for (TextModelId id : {kThaiModel, kOtherLanguagesModel, kEnglishModel}) {
        const CharModel& model = TextModel(id);
        std::u32string characters = U32("กา่ ze5😂\u0E5B\U0001F600");
        std::vector<bool> seen(ModelInfo(model).symbols, false);
        for (char32_t c = 1; c <= 0x10FFFF; ++c) {
            const uint32_t symbol = ModelSymbol(model, c, nullptr);
            if (!seen[symbol]) characters.push_back(c);
            seen[symbol] = true;
        }
        std::vector<ModelState> states = {ModelState{}, ModelStart(model)};
        for (std::string_view prefix : {"สวัสดีครับ", "ไม่ได้เป็นอะไร", "ค่าาาา", "the fox 55", "😂😂 ", "ภาษาไทย abc",
                                        "วันนี้อากาศดีมาก jumps over"}) {
            ModelState state = ModelStart(model);
            for (char32_t c : U32(prefix)) {
                ModelStep(model, &state, c);
                states.push_back(state);
            }
        }
        states.push_back(states[3]);
        ASSERT_GT(states.size(), 64u);
        for (char32_t c : characters) {
            std::vector<ModelState> together = states;
            std::vector<float> steps(states.size());
            ModelStepTogether(model, together.data(), together.size(), c, steps.data());
            for (size_t k = 0; k < states.size(); ++k) {
                ModelState alone = states[k];
                ASSERT_EQ(steps[k], ModelStep(model, &alone, c)) << "model " << id << " state " << k;
                ASSERT_EQ(together[k], alone) << "model " << id << " state " << k;
            }
        }
        // And the line's end, which ModelEnd finds by the model's walk.
        for (size_t k = 0; k < states.size(); ++k) {
            ASSERT_EQ(ModelEnd(model, states[k]), ModelSymbolLogProbability(model, states[k], 0)) << "model " << id;
        }
    }
}

TEST(CharModel, StepsAddUpToTheScoreAndStateMatters) {
    const CharModel& thai = TextModel(kThaiModel);
    const std::u32string text = U32("กินข้าวยังครับ 555");
    ModelState state = ModelStart(thai);
    double sum = 0;
    for (char32_t c : text) {
        const float p = ModelStep(thai, &state, c);
        EXPECT_LT(p, 0.0f);
        EXPECT_TRUE(std::isfinite(p));
        sum += p;
    }
    sum += ModelEnd(thai, state);
    EXPECT_NEAR(sum, ModelScore(thai, text), 1e-3);
    EXPECT_NEAR(ModelScore(thai, text, false) + ModelEnd(thai, state) - ModelSymbolLogProbability(thai, ModelStart(thai), 0),
                ModelScore(thai, text), 20.0);
}

TEST(CharModel, AnyCodePointScoresFinite) {
    const CharModel& thai = TextModel(kThaiModel);
    for (char32_t c : {U'\0', U'\t', U'\x7f', U'\xad', U'\xff', char32_t(0x0E3B), char32_t(0xD800), char32_t(0xFFFD),
                       char32_t(0xFFFF), char32_t(0x10FFFF), char32_t(0x110000), char32_t(0xFFFFFFFF)}) {
        ModelState state = ModelStart(thai);
        const float p = ModelStep(thai, &state, c);
        EXPECT_TRUE(std::isfinite(p)) << std::hex << static_cast<uint32_t>(c);
        EXPECT_LT(p, 0.0f);
    }
}

// A character outside the alphabet costs its class and its place in it: a
// Latin-1 letter, which Thai posts hardly hold, costs more than an ASCII one,
// and Thai letters read as Latin-1 cost far more than the Thai.
TEST(CharModel, ClassMembersPayForWhichMemberTheyAre) {
    const CharModel& thai = TextModel(kThaiModel);
    float asciiMember = 0, latinMember = 0;
    const uint32_t a = ModelSymbol(thai, U'a', &asciiMember);
    const uint32_t b = ModelSymbol(thai, U'b', nullptr);
    const uint32_t aGrave = ModelSymbol(thai, U'à', &latinMember);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, aGrave);
    EXPECT_LT(asciiMember, 0.0f);
    EXPECT_LT(latinMember, asciiMember);
    EXPECT_EQ(ModelSymbol(thai, U'ก', &asciiMember), ModelSymbol(thai, U'ก', nullptr));
    EXPECT_EQ(asciiMember, 0.0f);
    EXPECT_GT(ModelScore(thai, U32("ความ")), ModelScore(thai, U32("à¸„à¸§à¸²à¸¡")) + 20);
}

TEST(CharModel, ThaiPostsScoreBetterThanTheirGarblings) {
    const CharModel& thai = TextModel(kThaiModel);
    // Real text with its quirks, each against the same text garbled: UTF-8
    // read as code page 874, and code page 874 read as Windows-1252.
    const char* const cases[][3] = {
        {"ค่าาาา", "เธ„เนˆเธฒเธฒเธฒเธฒ", "¤èÒÒÒÒ"},
        {"ยังไม่เท่่่าไฟ", "เธขเธฑเธ‡เน„เธกเนˆเน€เธ—เนˆเนˆเนˆเธฒเน„เธŸ", "ÂѧäÁèà·èèèÒä¿"},
        {"หิวอ่ะ 😂😂😂", "เธซเธดเธงเธญเนˆเธฐ 😂😂😂", "ËÔÇÍèÐ 😂😂😂"},
        {"MKกับฮอตพอตน่าทำนะ", "MKเธเธฑเธšเธฎเธญเธ•เธžเธญเธ•เธ™เนˆเธฒเธ—เธณเธ™เธฐ", "MK¡ÑºÎÍµ¾Íµ¹èÒ·Ó¹Ð"},
        {"เนื้อ\u200bวากิว", "เน€เธ™เธทเน‰เธญ\u200bเธงเธฒเธเธดเธง", "à¹×éÍ\u200bÇÒ¡ÔÇ"},
    };
    for (const auto& c : cases) {
        const double clean = ModelScore(thai, U32(c[0]));
        EXPECT_GT(clean, ModelScore(thai, U32(c[1])) + 10) << c[0];
        EXPECT_GT(clean, ModelScore(thai, U32(c[2])) + 10) << c[0];
    }
}

// The held-back posts, which no model was trained on: the Thai model's cross
// entropy per character, printed, and a floor a little above the measure.
TEST(CharModel, HeldBackPostsPerplexity) {
    const std::vector<std::string> posts = ThaiPosts(PostsPart::kHeldBack);
    ASSERT_GT(posts.size(), 4000u);
    const CharModel& thai = TextModel(kThaiModel);
    double nats = 0;
    size_t characters = 0;
    for (const std::string& post : posts) {
        const std::u32string text = U32(post);
        nats -= ModelScore(thai, text);
        characters += text.size() + 1;
    }
    const double bits = nats / characters / std::log(2.0);
    std::printf("Thai model on %zu held-back posts (%zu characters and line ends): %.3f bits per character, "
                "perplexity %.2f\n", posts.size(), characters, bits, std::exp2(bits));
    EXPECT_LT(bits, 3.2);
}

}  // namespace
