// Lines judged on several threads, and what follows from them done in order on
// one: the commands whose lines are judged each by itself (fix, detect,
// relayout --auto) hand batches of lines to worker threads, and one thread
// takes the batches back in the order they were read, counts, settles what
// depends on the lines around, and writes. The output is byte for byte what
// one thread writes.
//
// Threads cost a few tens of microseconds a batch in handing over, more than
// judging a batch of clean lines takes, and nothing at all is gained on a
// line or two. So the reading thread first judges and writes each line itself,
// as with --jobs 1, and says after each piece of input how long that took
// (DoneHere). Once the last kRecentBatches pieces took kWorthThreads each or
// more (or the first one alone, which also pays for the engines' tables built
// at first use, took kWorthThreadsAtFirst), the threads start (`threaded`): a
// lone slow piece amid clean text does not start them. The piece in hand
// counts as far as it has gone: now and then (LineDoneHere: at first after
// kLookBytes of lines, then about when the piece would make the rule hold at
// the speed seen) the reading thread looks whether it already does, so that
// the threads take over the rest of a slow piece rather than wait for its end.
//
// From then on the reading thread copies each line into a batch (LineBatch)
// held in a slot of the command's own, and hands the slot on (SubmitBatch)
// once the batch is full or the piece of input in hand is used up, so a line
// never waits for input that has not come. A bounded number of slots are in
// flight: reading waits for a slot to come free (TakeSlot).
//
// A batch is full once it holds about kBatchTime of judging, by the speed
// last measured (first on the reading thread, then on the workers: `fillTo`),
// and kBatchBytes at most. The handing over stays a small part of the work,
// and at the end of the input, where some workers have nothing left to take,
// the last batches keep the others waiting for little longer than that; a
// batch of a fixed size would keep them for as long as the text is slow.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "text_reader.h"

// --jobs: the number of lines judged at once, at most. The default is the
// number of processors the system reports, up to kDefaultJobsCap.
inline constexpr size_t kDefaultJobsCap = 16;
inline constexpr size_t kMostJobs = 256;
size_t DefaultJobs();
// --jobs's value: a whole number from 1 to kMostJobs.
bool ParseJobs(const char* value, size_t* jobs);
// Whether the argument in hand is -j N, -jN, --jobs N or --jobs=N; then
// *status is kExitDone with the value in *jobs, or the status of the fault,
// reported with the command's usage line.
bool JobsOption(const CommandInfo& command, ArgScan& scan, size_t* jobs, int* status);

// A batch is handed on once it holds about kBatchTime of judging, this much
// text at most, or this many lines.
inline constexpr std::chrono::microseconds kBatchTime{2000};
inline constexpr size_t kBatchBytes = 64 * 1024;
inline constexpr size_t kBatchLines = 1024;
// Pieces of input that take this long on the reading thread start the threads.
inline constexpr std::chrono::microseconds kWorthThreads{500};
inline constexpr std::chrono::microseconds kWorthThreadsAtFirst{10000};
inline constexpr size_t kRecentBatches = 4;
// The bytes of lines judged within a piece before the reading thread looks
// at the clock, and between two looks at least.
inline constexpr size_t kLookBytes = 4096;

// Lines copied out of the reader's buffer, with their ends.
struct BatchLine {
    size_t at;       // offset of the text in LineBatch::bytes
    size_t size;     // the text, without its end
    size_t endSize;  // the line end after it
    bool continued;  // a piece of a long line, after the piece before it
};

struct LineBatch {
    std::vector<unsigned char> bytes;
    std::vector<BatchLine> lines;
};

void ClearBatch(LineBatch* batch);
void AddToBatch(LineBatch* batch, const Line& line);
// Whether the batch is big enough to hand on, once it holds `fillTo` bytes.
bool BatchFull(const LineBatch& batch, size_t fillTo);
// The bytes that take about kBatchTime to judge, where `bytes` took `time`;
// from one line to kBatchBytes. kBatchBytes when nothing was measured.
size_t BatchBytesFor(size_t bytes, std::chrono::nanoseconds time);
// Line `i` of the batch, as the line splitter gave it.
Line LineOfBatch(const LineBatch& batch, size_t i);

// What is done with a slot. `judge` runs on any thread, several at once on
// different slots, and must only read what other threads share. `use` runs on
// one thread at a time, the slots in the order they were submitted; it
// returns false to stop (after a write error): nothing is used after it.
// `caughtUp`, when set, runs after `use` whenever every slot judged so far
// has been used (to flush output when the input may keep the next lines
// waiting).
struct LineWork {
    size_t jobs = 1;   // worker threads at most
    size_t slots = 4;  // the command's slots, numbered from 0
    bool threadsAtOnce = false;  // the threads start at once, however quick the lines
    std::function<LineBatch*(size_t slot)> batch;  // the lines the command holds in a slot
    std::function<void(size_t slot)> judge;
    std::function<bool(size_t slot)> use;
    std::function<void()> caughtUp;
};

// The slots in flight and the threads that work on them.
struct LineWorkers {
    const LineWork* work = nullptr;
    std::mutex mutex;
    std::condition_variable judgeable;  // a slot to judge, or the end
    std::condition_variable usable;     // the next slot in order judged, or the end
    std::condition_variable freed;      // a slot free again, or a stop
    std::condition_variable ended;      // a task of the run ended
    size_t workers = 0;                 // worker tasks started
    size_t running = 0;                 // tasks of the run (workers, and the one that uses) not ended
    std::deque<size_t> toJudge;         // submitted, not yet taken by a worker
    std::deque<size_t> order;           // submitted, not yet used, in order
    std::vector<unsigned char> judged;  // by slot
    std::vector<size_t> free;           // slots not in flight
    size_t idle = 0;                    // workers waiting for a slot
    bool ending = false;                // nothing more will be submitted
    bool stopped = false;               // `use` failed
    size_t doneHere = 0;                // pieces the reading thread did itself
    std::chrono::microseconds recent[kRecentBatches] = {};  // how long the last ones took, by doneHere
    size_t recentBytes[kRecentBatches] = {};                // and their bytes
    std::atomic<size_t> fillTo{kBatchBytes};  // bytes a batch is filled to (BatchBytesFor)
    bool threaded = false;              // batches go to the threads (else the reading thread does it all)
    bool alone = false;                 // no thread could start: the reading thread goes on alone
};

// Gets ready to run `work` (which must outlive the run).
void StartWorkers(LineWorkers* workers, const LineWork& work);
// The processor time the process has used. While the reading thread is the
// only one at work, that is its own: a piece is not taken for slow because
// the system gave the processor to another program meanwhile.
std::chrono::microseconds ProcessorTime();
// The reading thread judged and used a piece of input itself, `bytes` of
// lines (0 when not counted), which took `time`; the threads start when that
// has been slow (`threaded`).
void DoneHere(LineWorkers* workers, std::chrono::microseconds time, size_t bytes = 0);
// A free slot for the next batch, waiting until one is; the number of slots
// when `use` has stopped the run.
size_t TakeSlot(LineWorkers* workers);
// Hands the filled slot on, to be judged and then used in turn (`threaded`).
void SubmitBatch(LineWorkers* workers, size_t slot);
// Waits until every slot submitted is used (or the run stopped) and the
// threads are done with the run; they go back to wait for the next one.
// Returns false when `use` stopped the run.
bool FinishWorkers(LineWorkers* workers);

// What the reading thread keeps while it hands lines on: the batch being
// filled, and when it began the piece of input in hand.
struct LineFeed {
    size_t slot = 0;     // the batch being filled; the number of slots when none
    size_t fillTo = 0;   // the bytes it is handed on at
    std::chrono::microseconds start{};            // processor time
    std::chrono::steady_clock::time_point begun;  // on the clock
    size_t bytesHere = 0;  // of lines the reading thread judged itself in the piece
    size_t lookAt = 0;     // bytesHere at which it next looks at the clock
};

// Gets ready to hand lines on to `workers` (after StartWorkers).
void StartFeed(LineFeed* feed, const LineWorkers& workers);
// The reading thread judged and used `line` itself (not `threaded`): the
// threads start at once when the piece in hand has been slow enough so far,
// as seen now and then (LookHere).
void LookHere(LineWorkers* workers, LineFeed* feed);
inline void LineDoneHere(LineWorkers* workers, LineFeed* feed, const Line& line) {
    feed->bytesHere += line.size + line.endSize;
    if (feed->bytesHere >= feed->lookAt) LookHere(workers, feed);
}
// Adds the line to the batch being filled, taking a free slot for it first,
// and hands the batch on once it is full (`threaded`). False when `use` has
// stopped the run.
bool FeedLine(LineWorkers* workers, LineFeed* feed, const Line& line);
// Hands on the batch being filled, if there is one.
void SubmitFed(LineWorkers* workers, LineFeed* feed);
// The piece of input in hand is used up. Where the batches go to the threads,
// the one being filled goes on now: its lines must not wait for input to
// come. Else the reading thread did the piece itself: what it wrote goes out
// to `flushed` (when given) before the next read, which may wait, and the
// time the piece took counts toward starting the threads (DoneHere). So does
// what it wrote of a piece within which the threads started.
void PieceFed(LineWorkers* workers, LineFeed* feed, std::FILE* flushed);
