// The repair engine's speed: RepairLine over real Thai posts (thai-social.txt),
// clean (the quick test lets most of them through; every line of the Thai
// catalogues, the formal Thai of a user interface), garbled in each lossless
// kind through each code page it goes through, and with bytes lost (kind 6,
// U+FFFD), beside memcpy and iconv's UTF-8 to UTF-8 over the same bytes. Before anything is timed, each garbled input
// is repaired once and the share of lines that come back exactly is printed,
// so that the speed is that of the real work. scripts/bench.sh prints the
// targets as ratios to memcpy in the same run (bench/ratios.py).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue_corpus.h"
#include "garble.h"
#include "repair.h"
#include "thai_posts.h"

namespace {

constexpr size_t kCleanBytes = 16 << 20;
constexpr size_t kGarbledBytes = 2 << 20;

struct Lines {
    std::string text;  // the lines, each ended by LF
    std::vector<std::string_view> lines;
    std::vector<std::string> originals;
};

Lines MakeLines(const std::vector<std::string>& corpus, size_t bytes,
                const std::function<std::string(std::string_view)>& garble) {
    Lines l;
    for (size_t i = 0; l.text.size() < bytes; i = (i + 1) % corpus.size()) {
        const std::string garbled = garble ? garble(corpus[i]) : corpus[i];
        if (garbled.find('\n') != std::string::npos) continue;
        l.text += garbled;
        l.text += '\n';
        l.originals.push_back(corpus[i]);
    }
    for (size_t p = 0; p < l.text.size();) {
        const size_t nl = l.text.find('\n', p);
        l.lines.emplace_back(l.text.data() + p, nl - p);
        p = nl + 1;
    }
    return l;
}

void RegisterRepair(const std::string& name, const Lines& input, bool throughCp874) {
    size_t exact = 0;
    for (size_t i = 0; i < input.lines.size(); ++i) {
        const RepairedLine r = RepairLine(input.lines[i]);
        const std::string expected = throughCp874 ? ThroughCp874(input.originals[i]) : input.originals[i];
        exact += (r.kind == kRepairNone ? std::string(input.lines[i]) : r.text) == expected;
    }
    std::fprintf(stderr, "%-24s %8zu lines, %6.2f%% as the original after RepairLine\n", name.c_str(),
                 input.lines.size(), 100.0 * exact / input.lines.size());
    const Lines* in = &input;
    benchmark::RegisterBenchmark(("RepairLine/" + name + "/ours").c_str(), [in](benchmark::State& state) {
        for (auto _ : state) {
            for (std::string_view line : in->lines) benchmark::DoNotOptimize(RepairLine(line));
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in->text.size()));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("RepairLine/" + name + "/iconv-utf8").c_str(), [in](benchmark::State& state) {
        iconv_t cd = iconv_open("UTF-8", "UTF-8");
        std::string out(in->text.size(), '\0');
        for (auto _ : state) {
            char* src = const_cast<char*>(in->text.data());
            char* dst = out.data();
            size_t srcLeft = in->text.size(), dstLeft = out.size();
            iconv(cd, &src, &srcLeft, &dst, &dstLeft);
            benchmark::DoNotOptimize(out.data());
        }
        iconv_close(cd);
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in->text.size()));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("RepairLine/" + name + "/memcpy").c_str(), [in](benchmark::State& state) {
        std::string out(in->text.size(), '\1');
        for (auto _ : state) {
            std::memcpy(out.data(), in->text.data(), in->text.size());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in->text.size()));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    static const std::vector<std::string> posts = ThaiPosts(PostsPart::kAll);
    if (posts.empty()) {
        std::fprintf(stderr, "no Thai posts: thai-social.txt is missing\n");
        return 1;
    }
    static const Lines clean = MakeLines(posts, kCleanBytes, nullptr);
    // Formal Thai of the message catalogues: ASCII and Thai alone, which the
    // quick clean test passes whole.
    static const std::vector<std::string> catalogue = ThaiCorpus();
    static const Lines cleanCatalogue = MakeLines(catalogue.empty() ? posts : catalogue, kCleanBytes, nullptr);
    // Every lossless kind through each code page it goes through.
    struct Page {
        const char* name;
        GarbleCodePage page;
    };
    static constexpr Page kCp874Pages[] = {
        {"cp874-as-1252", kPageWindows1252},   {"cp874-as-latin1", kPageLatin1},
        {"cp874-as-1250", kPageWindows1250},   {"cp874-as-8859-2", kPageIso8859_2},
        {"cp874-as-1251", kPageWindows1251},   {"cp874-as-1257", kPageWindows1257},
        {"cp874-as-1253", kPageWindows1253},   {"cp874-as-1254", kPageWindows1254},
    };
    static std::vector<Lines> throughPages;
    throughPages.reserve(std::size(kCp874Pages));
    for (const Page& p : kCp874Pages) {
        throughPages.push_back(
            MakeLines(posts, kGarbledBytes, [&p](std::string_view s) { return GarbleCp874Through(s, p.page); }));
    }
    static const Lines kind3 = MakeLines(posts, kGarbledBytes, [](std::string_view s) {
        return GarbleUtf8Through(s, kPageWindows874);
    });
    static const Lines kind4 = MakeLines(posts, kGarbledBytes, [](std::string_view s) {
        return GarbleUtf8Through(s, kPageWindows1252);
    });
    static const Lines kind4Latin1 = MakeLines(posts, kGarbledBytes, [](std::string_view s) {
        return GarbleUtf8Through(s, kPageLatin1);
    });
    static const Lines kind5 = MakeLines(posts, kGarbledBytes, [](std::string_view s) {
        return GarbleUtf8Through(GarbleUtf8Through(s, kPageWindows1252), kPageWindows1252);
    });
    static const Lines kind6 = MakeLines(posts, kGarbledBytes / 4, [](std::string_view s) {
        return GarbleUtf8ThroughCp874Lossy(s, true);
    });
    RegisterRepair("clean-thai", clean, false);
    RegisterRepair("clean-catalogue", cleanCatalogue, false);
    for (size_t k = 0; k < throughPages.size(); ++k) RegisterRepair(kCp874Pages[k].name, throughPages[k], true);
    RegisterRepair("utf8-as-cp874", kind3, false);
    RegisterRepair("utf8-as-1252", kind4, false);
    RegisterRepair("utf8-as-latin1", kind4Latin1, false);
    RegisterRepair("utf8-as-1252-twice", kind5, false);
    RegisterRepair("utf8-as-cp874-lossy", kind6, false);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
