// relayout --auto's speed in the core: RelayoutLineAuto over the held-back
// real Thai posts (data/corpus/thai-social.txt, lines whose 0-based number
// % 5 == 4) as they are and typed with the US layout on (all of them, their
// digits, Latin letters and emoji typed as they are; and those of them all of
// whose characters the Kedmanee keys type, which the measures of lines typed
// whole with the wrong layout take), and over the English msgids of the Thai
// catalogues as they are and typed on Kedmanee keys, beside the
// fixed-direction mapping and memcpy over the same units. Bytes are counted
// as UTF-8, as the command reads them. Before anything is timed, the share of
// typed lines that come back exactly is printed, so that the speed is that of
// the real work. RelayoutLinesAuto runs over the same lines as one document,
// as the command reads a file: each line judged, and doubtful ones by their
// neighbours.
//
// Each input holds each line once, and each timed pass starts without the
// runs the judging kept from the pass before (RelayoutForgetKeptRuns): a
// word meets the judging as often as the text has it, not once a pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "layout_keys.h"
#include "mo_catalog.h"
#include "relayout_auto.h"
#include "relayout_document.h"
#include "utf_text.h"

namespace {

struct Lines {
    std::vector<std::u16string> lines;     // as given to RelayoutLineAuto
    std::vector<std::u16string> meant;     // what should come back
    std::u16string units;                  // all of them, for the peers
    size_t utf8Bytes = 0;
};

// Each line of `corpus` once, put through `typed`.
Lines MakeLines(const std::vector<std::u16string>& corpus, std::u16string (*typed)(const std::u16string&)) {
    Lines l;
    for (const std::u16string& meant : corpus) {
        std::u16string line = typed ? typed(meant) : meant;
        l.utf8Bytes += Utf8Of(line).size() + 1;
        l.units += line;
        l.units += u'\n';
        l.lines.push_back(std::move(line));
        l.meant.push_back(meant);
    }
    return l;
}

void Register(const std::string& name, const Lines& input) {
    size_t exact = 0;
    for (size_t i = 0; i < input.lines.size(); ++i) {
        RelayoutCounts counts;
        exact += RelayoutLineAuto(input.lines[i], &counts) == input.meant[i];
    }
    std::fprintf(stderr, "%-18s %8zu lines, %6.2f%% as meant after RelayoutLineAuto\n", name.c_str(),
                 input.lines.size(), 100.0 * static_cast<double>(exact) / static_cast<double>(input.lines.size()));
    const Lines* in = &input;
    benchmark::RegisterBenchmark(("RelayoutLineAuto/" + name + "/ours").c_str(), [in](benchmark::State& state) {
        for (auto _ : state) {
            state.PauseTiming();
            RelayoutForgetKeptRuns();
            state.ResumeTiming();
            RelayoutCounts counts;
            for (const std::u16string& line : in->lines) benchmark::DoNotOptimize(RelayoutLineAuto(line, &counts));
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in->utf8Bytes));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("RelayoutLineAuto/" + name + "/document").c_str(), [in](benchmark::State& state) {
        for (auto _ : state) {
            state.PauseTiming();
            RelayoutForgetKeptRuns();
            state.ResumeTiming();
            RelayoutCounts counts;
            benchmark::DoNotOptimize(RelayoutLinesAuto(in->lines, &counts));
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in->utf8Bytes));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("RelayoutLineAuto/" + name + "/fixed-direction").c_str(), [in](benchmark::State& state) {
        std::u16string out(in->units.size(), u'\0');
        for (auto _ : state) {
            UsKeysToThai(in->units.data(), in->units.size(), out.data());
            benchmark::DoNotOptimize(out.data());
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in->utf8Bytes));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("RelayoutLineAuto/" + name + "/memcpy").c_str(), [in](benchmark::State& state) {
        std::u16string out(in->units.size(), u'\1');
        for (auto _ : state) {
            std::memcpy(out.data(), in->units.data(), in->units.size() * sizeof(char16_t));
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in->utf8Bytes));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

std::u16string OnUsKeys(const std::u16string& line) {
    std::u16string out(line.size(), u'\0');
    ThaiKeysToUs(line.data(), line.size(), out.data());
    return out;
}

// The posts that come back exactly when typed on US keys and read back:
// every character of them a Kedmanee key's (no digits, Latin letters or
// emoji, which a typist with the US layout on types as they are).
std::vector<std::u16string> TypedWholeOnUsKeys(const std::vector<std::u16string>& posts) {
    std::vector<std::u16string> whole;
    for (const std::u16string& post : posts) {
        const std::u16string typed = OnUsKeys(post);
        std::u16string back(typed.size(), u'\0');
        UsKeysToThai(typed.data(), typed.size(), back.data());
        if (back == post && typed != post) whole.push_back(post);
    }
    return whole;
}

std::u16string OnKedmaneeKeys(const std::u16string& line) {
    std::u16string out(line.size(), u'\0');
    UsKeysToThai(line.data(), line.size(), out.data());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::vector<std::u16string> posts, english;
    std::ifstream in(TOLVANE_DATA_DIR "/corpus/thai-social.txt");
    size_t number = 0;
    for (std::string line; std::getline(in, line); ++number) {
        if (number % 5 == 4 && !line.empty()) posts.push_back(Utf16Of(line));
    }
    for (const CatalogMessage& m : ReadLanguageCatalogs("th")) {
        for (const std::string& line : SplitLines(m.original)) {
            bool letters = false, ascii = true;
            for (unsigned char c : line) {
                ascii = ascii && c >= 0x20 && c < 0x7F;
                letters = letters || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
            }
            if (ascii && letters) english.push_back(Utf16Of(line));
        }
    }
    if (posts.empty() || english.empty()) {
        std::fprintf(stderr, "no posts in " TOLVANE_DATA_DIR "/corpus or no Thai catalogues: run scripts/setup.sh\n");
        return 1;
    }
    static const Lines clean = MakeLines(posts, nullptr);
    static const Lines thaiOnUs = MakeLines(posts, OnUsKeys);
    static const Lines thaiWholeOnUs = MakeLines(TypedWholeOnUsKeys(posts), OnUsKeys);
    static const Lines englishAsItIs = MakeLines(english, nullptr);
    static const Lines englishOnThai = MakeLines(english, OnKedmaneeKeys);
    Register("clean-posts", clean);
    Register("posts-on-us-keys", thaiOnUs);
    Register("posts-typed-whole-on-us-keys", thaiWholeOnUs);
    Register("english-as-it-is", englishAsItIs);
    Register("english-on-kedmanee", englishOnThai);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
