// Lines judged on several threads and used in order on one (line_workers.h).
#include "line_workers.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

size_t DefaultJobs() {
    const unsigned reported = std::thread::hardware_concurrency();
    if (reported == 0) return 1;
    return reported < kDefaultJobsCap ? reported : kDefaultJobsCap;
}

bool ParseJobs(const char* value, size_t* jobs) {
    if (*value < '0' || *value > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(value, &end, 10);
    if (errno != 0 || *end != '\0' || n < 1 || n > kMostJobs) return false;
    *jobs = static_cast<size_t>(n);
    return true;
}

bool JobsOption(const CommandInfo& command, ArgScan& scan, size_t* jobs, int* status) {
    const char* value = nullptr;
    bool missing = false;
    if (!OptionValue(scan, "--jobs", &value, &missing) && !OptionValue(scan, "-j", &value, &missing)) return false;
    *status = kExitDone;
    if (missing) {
        *status = UsageError(command, "option --jobs needs a number of jobs");
    } else if (!ParseJobs(value, jobs)) {
        *status = UsageError(command, "option --jobs takes a number from 1 to " + std::to_string(kMostJobs) +
                                          ", not " + Quoted(value));
    }
    return true;
}

void ClearBatch(LineBatch* batch) {
    batch->bytes.clear();
    batch->lines.clear();
}

void AddToBatch(LineBatch* batch, const Line& line) {
    const size_t at = batch->bytes.size();
    batch->bytes.insert(batch->bytes.end(), line.text, line.text + line.size);
    batch->bytes.insert(batch->bytes.end(), line.end, line.end + line.endSize);
    batch->lines.push_back({at, line.size, line.endSize, line.continued});
}

bool BatchFull(const LineBatch& batch, size_t fillTo) {
    return batch.bytes.size() >= fillTo || batch.lines.size() >= kBatchLines;
}

size_t BatchBytesFor(size_t bytes, std::chrono::nanoseconds time) {
    if (bytes == 0 || time.count() <= 0) return kBatchBytes;
    const double fill = static_cast<double>(bytes) * static_cast<double>(kBatchTime.count()) * 1000.0 /
                        static_cast<double>(time.count());
    if (fill >= static_cast<double>(kBatchBytes)) return kBatchBytes;
    return fill >= 1.0 ? static_cast<size_t>(fill) : 1;
}

Line LineOfBatch(const LineBatch& batch, size_t i) {
    const BatchLine& l = batch.lines[i];
    const unsigned char* text = batch.bytes.data() + l.at;
    return Line{text, l.size, text + l.size, l.endSize, l.continued};
}

namespace {

// The threads of the process, started as they are first needed and kept to
// its end, each waiting for its next task. They never end on their own: the
// engines keep tables per thread (thread_local), and under the static MinGW
// runtime a thread that ends with such tables can crash as they are freed.
// Keeping them also spares starting threads anew for each input.
struct ThreadPool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    size_t idle = 0;
};

ThreadPool& Pool() {
    // Never destroyed: its threads still wait on it while the process ends.
    static ThreadPool* pool = new ThreadPool;
    return *pool;
}

void PoolThread(ThreadPool* pool) {
    std::unique_lock<std::mutex> lock(pool->mutex);
    for (;;) {
        while (pool->tasks.empty()) {
            ++pool->idle;
            pool->wake.wait(lock);
            --pool->idle;
        }
        std::function<void()> task = std::move(pool->tasks.front());
        pool->tasks.pop_front();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
    }
}

// Runs `task` on a thread of the pool, starting one when none is free, so
// that each task has a thread of its own at once. False when the system
// gives no thread.
bool RunOnPool(std::function<void()> task) {
    ThreadPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.tasks.push_back(std::move(task));
    if (pool.tasks.size() <= pool.idle) {
        pool.wake.notify_one();
        return true;
    }
    try {
        std::thread(PoolThread, &pool).detach();
        return true;
    } catch (const std::system_error&) {
        pool.tasks.pop_back();
        return false;
    }
}

// A task of the run ends (with w->mutex held); the last one lets
// FinishWorkers go on.
void TaskEnds(LineWorkers* w) {
    --w->running;
    w->ended.notify_all();
}

// A worker: judges the slots submitted until the end.
void JudgeSlots(LineWorkers* w) {
    std::unique_lock<std::mutex> lock(w->mutex);
    for (;;) {
        while (w->toJudge.empty() && !w->ending && !w->stopped) {
            ++w->idle;
            w->judgeable.wait(lock);
            --w->idle;
        }
        if (w->stopped || w->toJudge.empty()) return TaskEnds(w);
        const size_t slot = w->toJudge.front();
        w->toJudge.pop_front();
        lock.unlock();
        const auto begun = std::chrono::steady_clock::now();
        w->work->judge(slot);
        const std::chrono::nanoseconds took = std::chrono::steady_clock::now() - begun;
        lock.lock();
        if (w->work->batch) {
            // The next batches hold what a thread judges in kBatchTime, as
            // measured on this one and the ones before.
            const size_t measured = BatchBytesFor(w->work->batch(slot)->bytes.size(), took);
            w->fillTo.store((w->fillTo.load(std::memory_order_relaxed) + measured) / 2, std::memory_order_relaxed);
        }
        w->judged[slot] = 1;
        if (w->order.front() == slot) w->usable.notify_one();
    }
}

// The one thread that uses the judged slots, in order.
void UseSlots(LineWorkers* w) {
    std::unique_lock<std::mutex> lock(w->mutex);
    bool usedSinceCaughtUp = false;
    for (;;) {
        if (!w->order.empty() && w->judged[w->order.front()]) {
            const size_t slot = w->order.front();
            w->order.pop_front();
            w->judged[slot] = 0;
            lock.unlock();
            const bool ok = w->work->use(slot);
            lock.lock();
            if (!ok) {
                w->stopped = true;
                w->judgeable.notify_all();
                w->freed.notify_all();
                return TaskEnds(w);
            }
            w->free.push_back(slot);
            w->freed.notify_one();
            usedSinceCaughtUp = true;
            continue;
        }
        if (usedSinceCaughtUp && w->work->caughtUp) {
            // Nothing judged waits: what was written goes out now, and the
            // slots are looked at again after.
            usedSinceCaughtUp = false;
            lock.unlock();
            w->work->caughtUp();
            lock.lock();
            continue;
        }
        if (w->ending && w->order.empty()) return TaskEnds(w);
        w->usable.wait(lock);
    }
}

// Starts a task of the run on the pool; false when no thread could take it.
bool StartTask(LineWorkers* w, void (*task)(LineWorkers*)) {
    ++w->running;  // before the task may end
    if (RunOnPool([w, task] { task(w); })) return true;
    --w->running;
    return false;
}

// From now on the batches go to the threads: the one that uses them starts.
void StartThreads(LineWorkers* w) {
    std::lock_guard<std::mutex> lock(w->mutex);
    w->threaded = StartTask(w, UseSlots);
    w->alone = !w->threaded;
}

// The time the piece in hand must take on the reading thread for the work
// there to have been slow enough for threads to pay: the first piece alone,
// else the last kRecentBatches pieces with it.
std::chrono::microseconds WorthThreadsNow(const LineWorkers* w) {
    if (w->doneHere == 0) return kWorthThreadsAtFirst;
    std::chrono::microseconds before{0};
    for (size_t i = 0; i < kRecentBatches; ++i) {
        if (i != w->doneHere % kRecentBatches) before += w->recent[i];
    }
    return kWorthThreads * kRecentBatches - before;
}

// Starts the threads when the piece in hand, `bytes` of lines in `time` so
// far, makes the work on the reading thread slow enough; the batches are
// then filled to kBatchTime's worth at the speed of those pieces.
void StartThreadsIfSlow(LineWorkers* w, std::chrono::microseconds time, size_t bytes) {
    if (w->threaded || w->alone || w->work->jobs <= 1 || time < WorthThreadsNow(w)) return;
    std::chrono::microseconds sumTime = time;
    size_t sumBytes = bytes;
    for (size_t i = 0; i < kRecentBatches && w->doneHere > 0; ++i) {
        if (i != w->doneHere % kRecentBatches) {
            sumTime += w->recent[i];
            sumBytes += w->recentBytes[i];
        }
    }
    // Pieces whose bytes were not counted leave the batches at their most.
    const bool counted = bytes > 0;
    w->fillTo.store(counted ? BatchBytesFor(sumBytes, sumTime) : kBatchBytes, std::memory_order_relaxed);
    StartThreads(w);
}

}  // namespace

std::chrono::microseconds ProcessorTime() {
#ifdef _WIN32
    // Windows's clock() counts the time since the process started, waits
    // for input included; the process's own times count only its work.
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        const uint64_t ticks = (uint64_t{kernel.dwHighDateTime} << 32 | kernel.dwLowDateTime) +
                               (uint64_t{user.dwHighDateTime} << 32 | user.dwLowDateTime);
        return std::chrono::microseconds(static_cast<long long>(ticks / 10));  // in 100 ns
    }
#endif
    return std::chrono::microseconds(static_cast<long long>(std::clock()) * 1000000 / CLOCKS_PER_SEC);
}

void StartWorkers(LineWorkers* w, const LineWork& work) {
    w->work = &work;
    w->judged.assign(work.slots, 0);
    w->free.clear();
    for (size_t s = work.slots; s > 0; --s) w->free.push_back(s - 1);
    if (work.threadsAtOnce && work.jobs > 1) StartThreads(w);
}

void DoneHere(LineWorkers* w, std::chrono::microseconds time, size_t bytes) {
    StartThreadsIfSlow(w, time, bytes);
    w->recent[w->doneHere % kRecentBatches] = time;
    w->recentBytes[w->doneHere % kRecentBatches] = bytes;
    ++w->doneHere;
}

size_t TakeSlot(LineWorkers* w) {
    std::unique_lock<std::mutex> lock(w->mutex);
    while (w->free.empty() && !w->stopped) w->freed.wait(lock);
    if (w->stopped) return w->work->slots;
    const size_t slot = w->free.back();
    w->free.pop_back();
    return slot;
}

void SubmitBatch(LineWorkers* w, size_t slot) {
    std::unique_lock<std::mutex> lock(w->mutex);
    w->toJudge.push_back(slot);
    w->order.push_back(slot);
    if (w->idle == 0 && w->workers < w->work->jobs) {
        if (StartTask(w, JudgeSlots)) {
            ++w->workers;
            return;
        }
        if (w->workers == 0) {
            // Not one worker: this thread judges the slot itself.
            w->toJudge.pop_back();
            lock.unlock();
            w->work->judge(slot);
            lock.lock();
            w->judged[slot] = 1;
            w->usable.notify_one();
            return;
        }
    }
    w->judgeable.notify_one();
}

bool FinishWorkers(LineWorkers* w) {
    std::unique_lock<std::mutex> lock(w->mutex);
    w->ending = true;
    w->judgeable.notify_all();
    w->usable.notify_one();
    while (w->running > 0) w->ended.wait(lock);
    return !w->stopped;
}

void StartFeed(LineFeed* f, const LineWorkers& w) {
    f->slot = w.work->slots;
    f->start = ProcessorTime();
    f->begun = std::chrono::steady_clock::now();
    f->bytesHere = 0;
    f->lookAt = kLookBytes;
}

void LookHere(LineWorkers* w, LineFeed* f) {
    if (w->alone || w->work->jobs <= 1) {
        f->lookAt = SIZE_MAX;
        return;
    }
    // The clock first, which is cheap: while this thread is the only one at
    // work, the processor time it has used is no more than the time gone by.
    const std::chrono::nanoseconds worth = WorthThreadsNow(w);
    const std::chrono::nanoseconds gone = std::chrono::steady_clock::now() - f->begun;
    if (gone >= worth) {
        StartThreadsIfSlow(w, ProcessorTime() - f->start, f->bytesHere);
        f->lookAt = f->bytesHere + kLookBytes;
        return;
    }
    // The next look where the piece would have taken `worth` at the speed so
    // far, kLookBytes on at least: quick text is looked at once or twice a
    // piece, slow text about when the threads may start.
    size_t ahead = SIZE_MAX / 2;
    if (gone.count() > 0) {
        const double at = static_cast<double>(f->bytesHere) * static_cast<double>((worth - gone).count()) /
                          static_cast<double>(gone.count());
        if (at < static_cast<double>(ahead)) ahead = static_cast<size_t>(at);
    }
    f->lookAt = f->bytesHere + (ahead > kLookBytes ? ahead : kLookBytes);
}

bool FeedLine(LineWorkers* w, LineFeed* f, const Line& line) {
    if (f->slot == w->work->slots) {
        f->slot = TakeSlot(w);
        if (f->slot == w->work->slots) return false;
        f->fillTo = w->fillTo.load(std::memory_order_relaxed);
        ClearBatch(w->work->batch(f->slot));
    }
    LineBatch* batch = w->work->batch(f->slot);
    AddToBatch(batch, line);
    if (BatchFull(*batch, f->fillTo)) SubmitFed(w, f);
    return true;
}

void SubmitFed(LineWorkers* w, LineFeed* f) {
    if (f->slot == w->work->slots) return;
    SubmitBatch(w, f->slot);
    f->slot = w->work->slots;
}

void PieceFed(LineWorkers* w, LineFeed* f, std::FILE* flushed) {
    if (w->threaded) {
        if (f->bytesHere > 0) {
            // The threads started within this piece, maybe at its last line:
            // what this thread wrote of it goes out now, whether or not a
            // batch follows to be written (and flushed) after it.
            if (flushed) std::fflush(flushed);
            f->bytesHere = 0;
        }
        return SubmitFed(w, f);
    }
    if (flushed) std::fflush(flushed);
    const std::chrono::microseconds now = ProcessorTime();
    DoneHere(w, now - f->start, f->bytesHere);
    f->start = now;
    f->begun = std::chrono::steady_clock::now();
    f->bytesHere = 0;
    f->lookAt = kLookBytes;
}
