// Lines judged on several threads (--jobs): the workers hand the batches back
// in order whatever finishes first; fix, detect and relayout --auto write byte
// for byte what one thread writes, and count the same; and a line typed into
// a pipe that stays open comes back at once, before and after the threads
// start.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "garblings.h"
#include "line_workers.h"
#include "relayout_cmd.h"
#include "repair_cmd.h"
#include "thai_posts.h"
#include "utf_text.h"

namespace {

// The engine over batches that are only their numbers: judging batch n takes
// `judgeTime(n)` of processor time and notes its thread, using it notes the
// order and fails at batch `failAt`.
struct Trial {
    size_t batches = 200;
    size_t failAt = SIZE_MAX;
    bool threadsAtOnce = true;
    std::chrono::microseconds (*judgeTime)(size_t n) = [](size_t n) {
        return std::chrono::microseconds(n * 7919 % 300);
    };
    std::vector<size_t> used;
    std::set<std::thread::id> judgedOn;
    size_t mostInFlight = 0;
    bool finished = false;
};

void Spin(std::chrono::microseconds time) {
    const std::clock_t end = std::clock() + static_cast<std::clock_t>(time.count() * CLOCKS_PER_SEC / 1000000);
    while (std::clock() < end) {
    }
}

// As the commands run: batch n by the reading thread itself until the
// threads start, then through the slots.
void RunTrial(Trial* t, size_t jobs) {
    std::vector<size_t> slots(2 * jobs + 2);
    std::mutex mutex;
    std::atomic<size_t> inFlight{0};
    auto judge = [&](size_t n) {
        Spin(t->judgeTime(n));
        std::lock_guard<std::mutex> lock(mutex);
        t->judgedOn.insert(std::this_thread::get_id());
    };
    auto use = [&](size_t n) {
        t->used.push_back(n);
        return n != t->failAt;
    };
    LineWork work;
    work.jobs = jobs;
    work.slots = slots.size();
    work.threadsAtOnce = t->threadsAtOnce;
    work.judge = [&](size_t slot) { judge(slots[slot]); };
    work.use = [&](size_t slot) {
        --inFlight;
        return use(slots[slot]);
    };
    LineWorkers workers;
    StartWorkers(&workers, work);
    bool ok = true;
    for (size_t n = 0; n < t->batches && ok; ++n) {
        if (!workers.threaded) {
            const auto start = ProcessorTime();
            judge(n);
            ok = use(n);
            DoneHere(&workers, ProcessorTime() - start);
            continue;
        }
        const size_t slot = TakeSlot(&workers);
        if (slot == work.slots) break;
        slots[slot] = n;
        t->mostInFlight = std::max(t->mostInFlight, ++inFlight);
        SubmitBatch(&workers, slot);
    }
    t->finished = FinishWorkers(&workers) && ok;
}

std::vector<size_t> Numbers(size_t count) {
    std::vector<size_t> n(count);
    for (size_t i = 0; i < count; ++i) n[i] = i;
    return n;
}

}  // namespace

TEST(LineWorkers, BatchesAreUsedInOrderWhicheverFinishesFirst) {
    for (size_t jobs : {2, 3, 8}) {
        Trial t;
        RunTrial(&t, jobs);
        EXPECT_TRUE(t.finished);
        EXPECT_EQ(t.used, Numbers(t.batches)) << jobs << " jobs";
        EXPECT_GE(t.judgedOn.size(), 2u) << jobs << " jobs";
        EXPECT_EQ(t.judgedOn.count(std::this_thread::get_id()), 0u) << "the reading thread judged";
        EXPECT_LE(t.mostInFlight, 2 * jobs + 2) << jobs << " jobs";
    }
}

TEST(LineWorkers, AFailedUseStopsEverythingAfterIt) {
    for (bool threads : {true, false}) {
        Trial t;
        t.failAt = 37;
        t.threadsAtOnce = threads;
        RunTrial(&t, 4);
        EXPECT_FALSE(t.finished);
        EXPECT_EQ(t.used, Numbers(38)) << (threads ? "threads" : "one thread");
    }
}

TEST(LineWorkers, ThreadsStartOnlyOnceJudgingIsSlow) {
    // Quick batches, and a lone slow one among them: the reading thread does
    // it all, and no thread starts.
    Trial quick;
    quick.threadsAtOnce = false;
    quick.judgeTime = [](size_t n) { return n == 9 ? kWorthThreads * 2 : std::chrono::microseconds(0); };
    RunTrial(&quick, 4);
    EXPECT_EQ(quick.used, Numbers(quick.batches));
    EXPECT_EQ(quick.judgedOn, std::set<std::thread::id>{std::this_thread::get_id()});
    // Slow batches after the first: the threads take the ones after them.
    Trial slow;
    slow.threadsAtOnce = false;
    slow.batches = 40;
    slow.judgeTime = [](size_t n) { return n >= 3 && n < 7 ? kWorthThreads : std::chrono::microseconds(50); };
    RunTrial(&slow, 4);
    EXPECT_EQ(slow.used, Numbers(slow.batches));
    EXPECT_GE(slow.judgedOn.size(), 2u);
    // A slow first batch starts them at once.
    Trial first;
    first.threadsAtOnce = false;
    first.batches = 20;
    first.judgeTime = [](size_t n) { return n == 0 ? kWorthThreadsAtFirst : std::chrono::microseconds(50); };
    RunTrial(&first, 4);
    EXPECT_EQ(first.used, Numbers(first.batches));
    EXPECT_GE(first.judgedOn.size(), 2u);
}

namespace {

// One piece of input of `lines` lines of `lineBytes` each, each taking
// `time` of processor time to judge, fed as the commands feed them: judged
// here until the threads start, then in batches.
struct Piece {
    size_t lines = 400;
    size_t lineBytes = 1024;
    std::chrono::microseconds time{250};
    std::vector<size_t> used;        // line numbers, in the order used
    size_t here = 0;                 // lines judged on the reading thread
    std::chrono::microseconds hereTime{0};  // processor time from the feed's start to the last of them
    std::vector<size_t> batchLines;  // lines in each batch, in the order used
};

void FeedPiece(Piece* p, size_t jobs) {
    std::vector<LineBatch> batches(2 * jobs + 2);
    // Each line starts with its number, in 8 digits.
    auto number = [](const LineBatch& b, size_t i) {
        const auto at = b.bytes.begin() + static_cast<std::ptrdiff_t>(b.lines[i].at);
        return std::stoul(std::string(at, at + 8));
    };
    LineWork work;
    work.jobs = jobs;
    work.slots = batches.size();
    work.batch = [&](size_t slot) { return &batches[slot]; };
    work.judge = [&](size_t slot) {
        for (size_t i = 0; i < batches[slot].lines.size(); ++i) Spin(p->time);
    };
    work.use = [&](size_t slot) {
        const LineBatch& b = batches[slot];
        for (size_t i = 0; i < b.lines.size(); ++i) p->used.push_back(number(b, i));
        p->batchLines.push_back(b.lines.size());
        return true;
    };
    LineWorkers workers;
    StartWorkers(&workers, work);
    LineFeed feed;
    const std::chrono::microseconds start = ProcessorTime();
    StartFeed(&feed, workers);
    std::string text;
    for (size_t n = 0; n < p->lines; ++n) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08zu", n);
        text.assign(p->lineBytes - 1, 'x');
        text.replace(0, 8, digits);
        const Line line{reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                        reinterpret_cast<const unsigned char*>("\n"), 1, false};
        if (workers.threaded) {
            ASSERT_TRUE(FeedLine(&workers, &feed, line));
            continue;
        }
        Spin(p->time);
        p->used.push_back(n);
        ++p->here;
        LineDoneHere(&workers, &feed, line);
        p->hereTime = ProcessorTime() - start;
    }
    PieceFed(&workers, &feed, nullptr);
    SubmitFed(&workers, &feed);
    EXPECT_TRUE(FinishWorkers(&workers));
}

}  // namespace

TEST(LineWorkers, ThreadsTakeOverASlowPieceBeforeItsEnd) {
    // The first piece is slow from its first lines: the threads start once
    // the lines judged so far took kWorthThreadsAtFirst, not at its end. Each
    // line takes a little more than its time (the spin's last look at the
    // clock, the feeding), so that may come a line or so before `worth` of
    // them; what counts is the processor time they took.
    Piece slow;
    FeedPiece(&slow, 2);
    EXPECT_EQ(slow.used, Numbers(slow.lines));
    const size_t worth = static_cast<size_t>(kWorthThreadsAtFirst / slow.time);
    EXPECT_GE(slow.hereTime, kWorthThreadsAtFirst);
    EXPECT_GE(slow.here, worth / 2);
    EXPECT_LE(slow.here, 2 * worth + kLookBytes / slow.lineBytes);
    // The batches hold about kBatchTime of judging each, far less than
    // kBatchBytes of these lines, so that no worker is left alone for long at
    // the end.
    ASSERT_FALSE(slow.batchLines.empty());
    EXPECT_LT(*std::max_element(slow.batchLines.begin(), slow.batchLines.end()),
              4 * static_cast<size_t>(kBatchTime / slow.time));
    EXPECT_LT(4 * static_cast<size_t>(kBatchTime / slow.time), kBatchBytes / slow.lineBytes);
    // Quick lines: the reading thread does the whole piece.
    Piece quick;
    quick.lines = 2000;
    quick.time = std::chrono::microseconds(0);
    FeedPiece(&quick, 2);
    EXPECT_EQ(quick.used, Numbers(quick.lines));
    EXPECT_EQ(quick.here, quick.lines);
}

TEST(LineWorkers, WhatTheReadingThreadWroteGoesOutWhenTheThreadsStartAtAPiecesEnd) {
    // One slow line makes the piece slow as it ends: no batch follows it in
    // the piece, and the line that the reading thread wrote itself must not
    // wait in the buffer for input that may not come.
    static char buffer[4 * kLookBytes];  // more than the line: only a flush writes it
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    std::vector<LineBatch> batches(4);
    LineWork work;
    work.jobs = 2;
    work.slots = batches.size();
    work.batch = [&](size_t slot) { return &batches[slot]; };
    work.judge = [](size_t) {};
    work.use = [](size_t) { return true; };
    work.caughtUp = [&] { std::fflush(out); };
    LineWorkers workers;
    StartWorkers(&workers, work);
    LineFeed feed;
    StartFeed(&feed, workers);
    const std::string text(kLookBytes, 'x');
    const Line line{reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                    reinterpret_cast<const unsigned char*>("\n"), 1, false};
    Spin(kWorthThreadsAtFirst + std::chrono::microseconds(1000));
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), out), text.size());
    LineDoneHere(&workers, &feed, line);
    EXPECT_TRUE(workers.threaded);
    PieceFed(&workers, &feed, out);
    struct stat written;
    ASSERT_EQ(fstat(fileno(out), &written), 0);
    EXPECT_EQ(static_cast<size_t>(written.st_size), text.size());
    EXPECT_TRUE(FinishWorkers(&workers));
    std::fclose(out);
}

TEST(LineWorkers, BatchesHoldAboutABatchTimeOfJudging) {
    using std::chrono::microseconds;
    const struct {
        size_t bytes;
        std::chrono::nanoseconds time;
        size_t fill;
    } cases[] = {
        {0, microseconds(0), kBatchBytes},                     // nothing measured
        {1000, microseconds(0), kBatchBytes},
        {kBatchBytes, microseconds(10), kBatchBytes},          // quick: at most kBatchBytes
        {SIZE_MAX / 2, microseconds(1), kBatchBytes},          // without overflow
        {4096, kBatchTime * 2, 2048},                          // slow: kBatchTime's worth
        {4096, kBatchTime, 4096},
        {100, kBatchTime * 1000, 1},                           // slower than a byte a batch: one line
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BatchBytesFor(c.bytes, c.time), c.fill) << c.bytes << " bytes in " << c.time.count() << " ns";
    }
}

namespace {

// Every sort of line that fix and relayout meet, with LF and CR LF ends and
// none after the last: held-back real posts, clean and garbled each way
// (through iconv), typed with the wrong layout on, doubtful ones that take
// the word of their neighbours, and (unless `utf8Only`) lines that are not
// UTF-8.
std::string MixedText(size_t posts, bool utf8Only) {
    const std::vector<std::string> thai = ThaiPosts();
    const char* const typed[] = {"l;ylfu hello", "ภาษาไทย ้ำสสน", "ะ้ำ ้ำสย ิีะะนื", "8;k,pk;lj;opjvp: 😀 l;ylfu",
                                 "grupo", "dbo"};
    std::string text;
    for (size_t i = 0; i < posts && i < thai.size(); ++i) {
        const Garbling& g = kGarblings[i % std::size(kGarblings)];
        const std::string line = i % 4 == 0 ? thai[i] : g.garble(thai[i]);
        if (line.find_first_of("\r\n") != std::string::npos) continue;
        text += line + (i % 2 ? "\r\n" : "\n");
        if (i % 3 == 0) text += std::string(typed[i / 3 % std::size(typed)]) + "\n";
        if (i % 7 == 0) text += "\n";
        if (!utf8Only && i % 11 == 0) text += "\xCA\xC7\xD1\xCA\xB4\xD5 \xA1\xE8\xCD\xB9 cp874\r\n";
        if (!utf8Only && i % 17 == 0) text += "cut \xE0\xB8 short and \xFF alone\n";
    }
    return text + "the last line, without its end";
}

std::string Describe(const RepairCounts& c) {
    std::string s = std::string(c.encoding) + " lines=" + std::to_string(c.lines) + " utf8=" +
                    std::to_string(c.utf8Lines) + " cp874=" + std::to_string(c.cp874Lines);
    for (int k = 1; k < kRepairKindCount; ++k) s += " kind" + std::to_string(k) + "=" + std::to_string(c.repaired[k]);
    s += " chosen=" + std::to_string(c.chosen) + " lost=" + std::to_string(c.lost) +
         " malformed=" + std::to_string(c.malformed) + " tooLong=" + std::to_string(c.tooLong) + " on";
    for (size_t n : c.chosenLines) s += " " + std::to_string(n);
    s += " /";
    for (size_t n : c.lostLines) s += " " + std::to_string(n);
    return s;
}

struct Fixed {
    Streamed streamed;
    std::string counts;
};

Fixed Fix(RepairOptions options, const std::string& input) {
    Fixed f;
    f.streamed = StreamThrough(options, input, [&f](const RepairOptions& o, Input& in, std::FILE* out, std::string* e) {
        RepairCounts counts;
        const bool ok = RepairStream(o, in, out, &counts, e);
        f.counts = Describe(counts);
        return ok;
    });
    return f;
}

}  // namespace

TEST(Jobs, FixWritesAndCountsWhatOneThreadDoes) {
    const std::string text = MixedText(400, false);
    for (RepairInput from : {kInputByLine, kInputUtf8, kInputCp874}) {
        for (bool guess : {true, false}) {
            RepairOptions options;
            options.from = from;
            options.guess = guess;
            const Fixed one = Fix(options, text);
            ASSERT_TRUE(one.streamed.ok) << one.streamed.error;
            ASSERT_NE(one.streamed.output, text);
            options.jobs = 3;
            options.threadsAtOnce = true;
            for (size_t block : {size_t{613}, kDefaultBlockSize}) {
                options.blockSize = block;
                const Fixed many = Fix(options, text);
                EXPECT_TRUE(many.streamed.ok) << many.streamed.error;
                EXPECT_EQ(many.streamed.output, one.streamed.output) << "from " << from << " block " << block;
                EXPECT_EQ(many.counts, one.counts) << "from " << from << " block " << block;
            }
        }
    }
    // detect: the counts alone, with a byte order mark and in UTF-16 too.
    RepairOptions options;
    options.jobs = 2;
    options.threadsAtOnce = true;
    const std::string utf8 = "\xEF\xBB\xBF" + MixedText(60, true);
    EXPECT_EQ(Fix(options, utf8).streamed.output, Fix(RepairOptions{}, utf8).streamed.output);
    std::string utf16 = "\xFF\xFE";
    for (char16_t u : Utf16Of(MixedText(60, true))) utf16 += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    const Fixed one = Fix(RepairOptions{}, utf16);
    const Fixed many = Fix(options, utf16);
    EXPECT_EQ(many.streamed.output, one.streamed.output);
    EXPECT_EQ(many.counts, one.counts);
    EXPECT_EQ(many.counts.substr(0, 9), "utf-16le ");
}

TEST(Jobs, RelayoutAutoWritesWhatOneThreadDoes) {
    const std::string text = MixedText(400, true);
    RelayoutOptions options;
    options.mode = kRelayoutAuto;
    const Streamed one = StreamThrough(options, text, RelayoutStream);
    ASSERT_TRUE(one.ok) << one.error;
    ASSERT_NE(one.output.find("สวัสดี hello\n"), std::string::npos);
    options.jobs = 4;
    options.threadsAtOnce = true;
    for (size_t block : {size_t{613}, kDefaultBlockSize}) {
        options.blockSize = block;
        const Streamed many = StreamThrough(options, text, RelayoutStream);
        EXPECT_TRUE(many.ok) << many.error;
        EXPECT_EQ(many.output, one.output) << "block " << block;
    }
    // Invalid UTF-8: the lines before it are written all the same, then the error.
    const std::string bad = text.substr(0, text.size() / 2) + "\xFF" + text.substr(text.size() / 2);
    options.jobs = 1;
    const Streamed badOne = StreamThrough(options, bad, RelayoutStream);
    options.jobs = 3;
    const Streamed badMany = StreamThrough(options, bad, RelayoutStream);
    EXPECT_FALSE(badMany.ok);
    EXPECT_EQ(badMany.error, badOne.error);
    EXPECT_EQ(badMany.output, badOne.output);
    EXPECT_GT(badMany.output.size(), text.size() / 3);
}

namespace {

class JobsProcess : public CliProcessTest {
protected:
    // Starts tolvane-cli with `args`, its standard input and output pipes of
    // the test's own.
    void Start(const std::vector<std::string>& args) {
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            std::vector<char*> argv{const_cast<char*>(TOLVANE_CLI_PATH)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(TOLVANE_CLI_PATH, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_fd_ = out[0];
    }

    void Send(const std::string& text) {
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = write(in_, text.data() + at, text.size() - at);
            ASSERT_GT(n, 0);
            at += static_cast<size_t>(n);
        }
    }

    // What the program writes until it has written `lines` line ends, or
    // writes nothing for a long while (the input stays open: a line that
    // waits for more input never comes).
    std::string Receive(size_t lines) {
        std::string got;
        char buffer[4096];
        while (static_cast<size_t>(std::count(got.begin(), got.end(), '\n')) < lines) {
            pollfd p{out_fd_, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) break;
            const ssize_t n = read(out_fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

    // Ends the input; the rest of the output and the exit status.
    int End(std::string* rest) {
        close(in_);
        in_ = -1;
        *rest = Receive(SIZE_MAX);  // to the end of the output
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void TearDown() override {
        if (in_ >= 0) close(in_);
        if (out_fd_ >= 0) close(out_fd_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        CliProcessTest::TearDown();
    }

    pid_t pid_ = -1;
    int in_ = -1;
    int out_fd_ = -1;
};

}  // namespace

TEST_F(JobsProcess, ALineTypedIntoAnOpenPipeComesBackAtOnce) {
    // Enough lines with characters lost that judging them starts the threads,
    // then lines one at a time while the input stays open.
    const std::vector<std::string> thai = ThaiPosts();
    std::string slow;
    for (size_t i = 0; slow.size() < 96 * 1024; ++i) slow += GarbleUtf8ThroughCp874Lossy(thai[i], true) + "\n";
    const struct {
        std::vector<std::string> args;
        const char* line;
        const char* back;
    } cases[] = {
        {{"fix", "--jobs", "1"}, "เธชเธงเธฑเธชเธ”เธต\n", "สวัสดี\n"},
        {{"fix"}, "เธชเธงเธฑเธชเธ”เธต\n", "สวัสดี\n"},
        {{"fix", "-j4"}, "ÊÇÑÊ´Õ\r\n", "สวัสดี\r\n"},
        {{"relayout", "--auto", "--jobs=1"}, "l;ylfu hello\n", "สวัสดี hello\n"},
        {{"relayout", "--auto", "-j", "3"}, "l;ylfu hello\n", "สวัสดี hello\n"},
    };
    for (const auto& c : cases) {
        const std::string name = c.args[0] + " " + c.args.back();
        Start(c.args);
        Send(c.line);
        EXPECT_EQ(Receive(1), c.back) << name << ", the first line";
        if (c.args[0] == "fix") {
            // The slow lines, then one more: all of them come back while the
            // input is still open.
            Send(slow + c.line);
            const size_t lines = static_cast<size_t>(std::count(slow.begin(), slow.end(), '\n')) + 1;
            const std::string got = Receive(lines);
            EXPECT_EQ(static_cast<size_t>(std::count(got.begin(), got.end(), '\n')), lines) << name;
            EXPECT_TRUE(got.size() > std::strlen(c.back) && got.substr(got.size() - std::strlen(c.back)) == c.back)
                << name << ", the line after the slow ones";
        }
        Send(c.line);
        EXPECT_EQ(Receive(1), c.back) << name << ", the last line";
        std::string rest;
        EXPECT_EQ(End(&rest), 0) << name;
        EXPECT_EQ(rest, "") << name;
        close(out_fd_);
        out_fd_ = -1;
    }
}

TEST_F(JobsProcess, JobsTakesANumberFrom1To256) {
    const std::string text = MixedText(40, false);
    ASSERT_EQ(Run("fix --jobs 1", text), 0);
    const std::string fixed = out_;
    ASSERT_EQ(Run("detect -j1", text), 3);
    const std::string detected = out_;
    for (const char* jobs : {"-j2", "-j 256", "--jobs=3"}) {
        EXPECT_EQ(Run(std::string("fix ") + jobs, text), 0) << jobs;
        EXPECT_EQ(out_, fixed) << jobs;
        EXPECT_EQ(Run(std::string("detect ") + jobs, text), 3) << jobs;
        EXPECT_EQ(out_, detected) << jobs;
    }
    const struct {
        const char* args;
        const char* error;
    } wrong[] = {
        {"fix -j 0", "tolvane-cli: option --jobs takes a number from 1 to 256, not '0'\n"},
        {"fix --jobs=257", "tolvane-cli: option --jobs takes a number from 1 to 256, not '257'\n"},
        {"detect --jobs -2", "tolvane-cli: option --jobs takes a number from 1 to 256, not '-2'\n"},
        {"relayout --auto -jmany", "tolvane-cli: option --jobs takes a number from 1 to 256, not 'many'\n"},
        {"fix --jobs= x", "tolvane-cli: option --jobs takes a number from 1 to 256, not ''\n"},
        {"fix --jobs", "tolvane-cli: option --jobs needs a number of jobs\n"},
    };
    for (const auto& w : wrong) {
        EXPECT_EQ(Run(w.args, "x\n"), 2) << w.args;
        EXPECT_EQ(FirstLine(err_), w.error) << w.args;
        EXPECT_EQ(out_, "") << w.args;
    }
}
