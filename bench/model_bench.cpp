// The models' throughput on the held-back Thai posts: a whole-line score under
// the Thai model and under the model of other languages, and the Thai words
// found at every position, the Thai letters weighed after each state one at a
// time and in one walk, beside reading the same UTF-8 into code points
// (the peer every row is a ratio to: a scorer can be no faster than that).
//   build/release/bench/model_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "char_model.h"
#include "thai_posts.h"
#include "thai_words.h"
#include "utf8.h"

namespace {

struct Posts {
    std::vector<std::string> utf8;
    std::vector<std::u32string> text;
    size_t bytes = 0;
};

const Posts& HeldBack() {
    static const Posts posts = [] {
        Posts p;
        p.utf8 = ThaiPosts(PostsPart::kHeldBack);
        for (const std::string& line : p.utf8) {
            std::u32string text;
            Utf8ToCodePoints(line, &text);
            p.text.push_back(std::move(text));
            p.bytes += line.size() + 1;
        }
        return p;
    }();
    return posts;
}

void BM_ReadCodePoints(benchmark::State& state) {
    const Posts& posts = HeldBack();
    std::u32string text;
    for (auto _ : state) {
        for (const std::string& line : posts.utf8) {
            Utf8ToCodePoints(line, &text);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * posts.bytes));
}

void Score(benchmark::State& state, TextModelId id) {
    const Posts& posts = HeldBack();
    const CharModel& model = TextModel(id);
    for (auto _ : state) {
        double sum = 0;
        for (const std::u32string& text : posts.text) sum += ModelScore(model, text);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * posts.bytes));
}

void BM_ScoreThaiModel(benchmark::State& state) {
    Score(state, kThaiModel);
}

void BM_ScoreOtherLanguagesModel(benchmark::State& state) {
    Score(state, kOtherLanguagesModel);
}

void BM_FindThaiWordsEverywhere(benchmark::State& state) {
    const Posts& posts = HeldBack();
    ThaiWordMatch found[32];
    for (auto _ : state) {
        size_t n = 0;
        for (const std::u32string& text : posts.text) {
            for (size_t i = 0; i < text.size(); ++i) n += FindThaiWords(text, i, found, 32);
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * posts.bytes));
}

// Every Thai consonant weighed after the state before each character of the
// posts, as a search for a lost character weighs its candidates: one symbol at
// a time, and all of them in one walk of the model.
struct Weighing {
    const CharModel* model;
    std::vector<ModelState> states;  // before each character of the posts
    std::vector<uint32_t> symbols;
};

const Weighing& ThaiWeighing() {
    static const Weighing weighing = [] {
        Weighing w{&TextModel(kThaiModel), {}, {}};
        for (const std::u32string& text : HeldBack().text) {
            ModelState state = ModelStart(*w.model);
            for (char32_t c : text) {
                w.states.push_back(state);
                ModelStep(*w.model, &state, c);
            }
        }
        for (char32_t c = 0x0E01; c <= 0x0E2E; ++c) w.symbols.push_back(ModelSymbol(*w.model, c, nullptr));
        return w;
    }();
    return weighing;
}

void BM_WeighThaiLettersOneAtATime(benchmark::State& state) {
    const Weighing& w = ThaiWeighing();
    for (auto _ : state) {
        float sum = 0;
        for (ModelState s : w.states) {
            for (uint32_t symbol : w.symbols) sum += ModelSymbolLogProbability(*w.model, s, symbol);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * HeldBack().bytes));
}

void BM_WeighThaiLettersInOneWalk(benchmark::State& state) {
    const Weighing& w = ThaiWeighing();
    std::vector<float> logProbabilities(w.symbols.size());
    std::vector<ModelState> next(w.symbols.size());
    for (auto _ : state) {
        float sum = 0;
        for (ModelState s : w.states) {
            ModelSymbolsLogProbabilities(*w.model, s, w.symbols.data(), w.symbols.size(), logProbabilities.data(),
                                         next.data());
            for (float p : logProbabilities) sum += p;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * HeldBack().bytes));
}

BENCHMARK(BM_ReadCodePoints);
BENCHMARK(BM_ScoreThaiModel);
BENCHMARK(BM_ScoreOtherLanguagesModel);
BENCHMARK(BM_FindThaiWordsEverywhere);
BENCHMARK(BM_WeighThaiLettersOneAtATime);
BENCHMARK(BM_WeighThaiLettersInOneWalk);

}  // namespace

BENCHMARK_MAIN();
