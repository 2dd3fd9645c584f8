// tolvane-cli as a whole process on the inputs where judging lines is slow:
// fix on held-back Thai posts garbled with bytes lost (kind 6, U+FFFD) and
// relayout --auto on the held-back posts typed whole on US keys, each with
// the default --jobs (one per processor) against --jobs 1 in the same run,
// and memcpy over the same bytes for the targets (bench/ratios.py); fix on
// clean posts shows what threads cost where judging is quick. Wall-clock
// time: the threads' work is what is measured. Before anything is timed, each
// command's output with the default jobs is compared with that of --jobs 1.
// The inputs are written to a temporary folder, removed at the end, or to
// the folder TOLVANE_CLI_BENCH_DIR names, where they stay. TOLVANE_CLI_PEER
// may name another build of tolvane-cli (an older one, say): it runs each
// command with the default jobs too, as ROW/peer, after its output has been
// found the same as ours.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "garble.h"
#include "layout_keys.h"
#include "thai_posts.h"
#include "utf_text.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t kLossyBytes = 1 << 20;
constexpr size_t kUsKeysBytes = 2 << 20;
constexpr size_t kCleanBytes = 16 << 20;

// `posts` repeated to `bytes` or more, each put through `typed`, one a line.
std::string MakeText(const std::vector<std::string>& posts, size_t bytes, std::string (*typed)(const std::string&)) {
    std::string text;
    for (size_t i = 0; text.size() < bytes; i = (i + 1) % posts.size()) {
        if (posts[i].empty()) continue;
        const std::string line = typed ? typed(posts[i]) : posts[i];
        if (line.find('\n') != std::string::npos) continue;
        text += line;
        text += '\n';
    }
    return text;
}

std::string Lossy(const std::string& post) { return GarbleUtf8ThroughCp874Lossy(post, true); }

std::string OnUsKeys(const std::string& post) {
    const std::u16string units = Utf16Of(post);
    std::u16string out(units.size(), u'\0');
    ThaiKeysToUs(units.data(), units.size(), out.data());
    return Utf8Of(out);
}

// Runs `program` (a tolvane-cli) with `args`, its output to `output`; its
// exit status.
int RunCli(const char* program, const std::vector<std::string>& args, const char* output) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Registers ROW/ours (default jobs), ROW/jobs-1, ROW/peer (with `peer`, when
// given) and ROW/memcpy for the command `args` on `input`, written to a file
// in `dir`.
bool Register(const std::string& row, const fs::path& dir, const std::string& text, std::vector<std::string> args,
              const char* peer) {
    const fs::path input = dir / (row + ".txt");
    std::ofstream(input, std::ios::binary) << text;
    args.push_back(input.string());
    std::vector<std::string> single = args;
    single.insert(single.begin() + 1, "--jobs=1");
    const fs::path a = dir / (row + ".out"), b = dir / (row + ".out1");
    if (RunCli(TOLVANE_CLI_PATH, args, a.c_str()) != 0 || RunCli(TOLVANE_CLI_PATH, single, b.c_str()) != 0) {
        std::fprintf(stderr, "%s: tolvane-cli failed\n", row.c_str());
        return false;
    }
    const std::string ours = ReadAll(a);
    const bool same = ours == ReadAll(b);
    std::fprintf(stderr, "%-28s %8zu bytes, output with the default jobs %s that of --jobs 1\n", row.c_str(),
                 text.size(), same ? "is" : "DIFFERS FROM");
    if (!same) return false;
    if (peer) {
        const fs::path c = dir / (row + ".peer");
        if (RunCli(peer, args, c.c_str()) != 0) {
            std::fprintf(stderr, "%s: %s failed\n", row.c_str(), peer);
            return false;
        }
        const bool samePeer = ours == ReadAll(c);
        std::fprintf(stderr, "%-28s %8zu bytes, output of the peer %s ours\n", row.c_str(), text.size(),
                     samePeer ? "is" : "DIFFERS FROM");
        if (!samePeer) return false;
    }
    const size_t bytes = text.size();
    auto process = [bytes](const char* program, const std::vector<std::string>& run) {
        return [program, run, bytes](benchmark::State& state) {
            for (auto _ : state) {
                if (RunCli(program, run, "/dev/null") != 0) state.SkipWithError("tolvane-cli failed");
            }
            state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
        };
    };
    benchmark::RegisterBenchmark(("Cli/" + row + "/ours").c_str(), process(TOLVANE_CLI_PATH, args))
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
    benchmark::RegisterBenchmark(("Cli/" + row + "/jobs-1").c_str(), process(TOLVANE_CLI_PATH, single))
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
    if (peer) {
        benchmark::RegisterBenchmark(("Cli/" + row + "/peer").c_str(), process(peer, args))
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
    }
    benchmark::RegisterBenchmark(("Cli/" + row + "/memcpy").c_str(), [text](benchmark::State& state) {
        std::string out(text.size(), '\0');
        for (auto _ : state) {
            std::memcpy(out.data(), text.data(), text.size());
            benchmark::DoNotOptimize(out.data());
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::vector<std::string> posts = ThaiPosts();
    if (posts.empty()) {
        std::fprintf(stderr, "no posts in " TOLVANE_DATA_DIR "/corpus\n");
        return 1;
    }
    const char* kept = std::getenv("TOLVANE_CLI_BENCH_DIR");
    const fs::path dir = kept ? fs::path(kept) : fs::temp_directory_path() / ("tolvane-cli-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const char* peer = std::getenv("TOLVANE_CLI_PEER");
    if (peer && *peer == '\0') peer = nullptr;
    const bool ok = Register("fix-utf8-as-cp874-lossy", dir, MakeText(posts, kLossyBytes, Lossy), {"fix"}, peer) &&
                    Register("relayout-posts-on-us-keys", dir, MakeText(posts, kUsKeysBytes, OnUsKeys),
                             {"relayout", "--auto"}, peer) &&
                    Register("fix-clean-thai", dir, MakeText(posts, kCleanBytes, nullptr), {"fix"}, peer);
    if (ok) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!kept) fs::remove_all(dir);
    return ok ? 0 : 1;
}
