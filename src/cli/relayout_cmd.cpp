// tolvane-cli relayout: reads UTF-8 through the one text reader and writes it
// back with the keys of one layout read as the other's. --to-thai and
// --to-english map each character as it comes; --auto judges each line that
// the one line splitter hands on (a line longer than kLongestLine in pieces).
#include "relayout_cmd.h"

#include <cstring>
#include <string>
#include <vector>

#include "layout_keys.h"
#include "line_workers.h"
#include "relayout_auto.h"
#include "relayout_document.h"
#include "text_reader.h"
#include "utf8.h"

const char kRelayoutSynopsis[] =
    "(--to-thai | --to-english | --auto [--report] [-j N]) [--layout kedmanee|pattachote]\n"
    "                            [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";

const char kRelayoutHelp[] =
    "Usage: tolvane-cli relayout (--to-thai | --to-english | --auto [--report] [-j N])\n"
    "                            [--layout kedmanee|pattachote]\n"
    "                            [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]\n"
    "\n"
    "Reads UTF-8 typed with the other keyboard layout on and writes it back:\n"
    "  --to-thai     reads US keys as the Thai layout's\n"
    "  --to-english  the reverse\n"
    "  --auto        puts back, line by line, only the runs between spaces that\n"
    "                were clearly typed with the wrong layout; a line that is\n"
    "                only a little more likely wrong follows the lines around it\n"
    "  --report      with --auto: how many runs changed, on standard error\n"
    "  -j N, --jobs N\n"
    "                with --auto: judges N lines at once, on N threads (the\n"
    "                default: one for each processor, 16 at most); the output is\n"
    "                the same whatever N\n"
    "  --layout NAME the Thai layout: kedmanee (the default) or pattachote\n";

namespace {

bool WriteUnits(std::FILE* out, const char16_t* units, size_t count, std::vector<unsigned char>* bytes,
                std::string* error) {
    bytes->resize(kUtf8BytesPerUnit * count);
    return WriteAll(out, bytes->data(), Utf16ToUtf8(units, count, bytes->data()), error);
}

// --to-thai and --to-english: every character as it comes.
bool RelayoutFixed(const RelayoutOptions& options, TextReader* reader, std::FILE* out, std::string* error) {
    std::vector<char16_t> units;
    std::vector<unsigned char> written;
    auto decode = [&](const unsigned char* data, size_t size, bool last) {
        if (units.size() < size) units.resize(size);
        return Utf8ToUtf16(data, size, last, units.data());
    };
    auto use = [&](const Utf8Decoded& decoded, const unsigned char*, bool) {
        char16_t* text = units.data();
        if (options.mode == kRelayoutToThai) {
            UsKeysToThai(text, decoded.written, text, options.layout);
        } else {
            ThaiKeysToUs(text, decoded.written, text, options.layout);
        }
        return WriteUnits(out, text, decoded.written, &written, error);
    };
    return ReadValidUtf8(reader, decode, use, error);
}

// One line of valid UTF-8 judged alone; `units` is room to decode it in.
JudgedLine JudgeUtf8Line(const Line& line, KeyLayout layout, std::vector<char16_t>* units) {
    units->resize(line.size + 1);
    const Utf8Decoded d = Utf8ToUtf16(line.text, line.size, true, units->data());
    return JudgeLineAuto(std::u16string_view(units->data(), d.written), layout);
}

std::string EndOf(const Line& line) { return std::string(reinterpret_cast<const char*>(line.end), line.endSize); }

// --auto on several threads: lines judged in batches.
struct RelayoutBatch {
    LineBatch lines;
    std::vector<JudgedLine> judged;
};

// --auto: each line judged whole, or in pieces when it is too long, and a
// doubtful change by the lines around it (relayout_document.h), so a line may
// wait for those after it before it is written. Judging a line alone is what
// may go to other threads; the document takes the lines in order on one.
bool RelayoutAuto(const RelayoutOptions& options, TextReader* reader, std::FILE* out, bool mayWait,
                  std::string* error) {
    RelayoutDocument document;
    document.layout = options.layout;
    std::vector<unsigned char> written;
    std::string writeError;
    bool writeFailed = false;
    const DocumentOutput write = [&](const std::u16string& text, const std::string& end) {
        if (WriteUnits(out, text.data(), text.size(), &written, &writeError) &&
            WriteAll(out, reinterpret_cast<const unsigned char*>(end.data()), end.size(), &writeError)) {
            return true;
        }
        writeFailed = true;
        return false;
    };

    // The lines judged by this thread itself while that is quick, then
    // batched and judged on options.jobs threads (line_workers.h); the
    // document takes them in order.
    std::vector<RelayoutBatch> batches(options.jobs > 1 ? 2 * options.jobs + 2 : 0);
    LineWork work;
    work.jobs = options.jobs;
    work.slots = batches.size();
    work.threadsAtOnce = options.threadsAtOnce;
    work.batch = [&](size_t slot) { return &batches[slot].lines; };
    work.judge = [&](size_t slot) {
        RelayoutBatch& b = batches[slot];
        std::vector<char16_t> room;
        b.judged.resize(b.lines.lines.size());
        for (size_t i = 0; i < b.lines.lines.size(); ++i) {
            b.judged[i] = JudgeUtf8Line(LineOfBatch(b.lines, i), options.layout, &room);
        }
    };
    work.use = [&](size_t slot) {
        RelayoutBatch& b = batches[slot];
        for (size_t i = 0; i < b.lines.lines.size(); ++i) {
            const Line line = LineOfBatch(b.lines, i);
            if (!RelayoutDocumentJudged(&document, std::move(b.judged[i]), EndOf(line), write)) return false;
        }
        return true;
    };
    if (mayWait) work.caughtUp = [&] { std::fflush(out); };
    LineWorkers workers;
    StartWorkers(&workers, work);
    LineFeed feed;
    StartFeed(&feed, workers);
    std::vector<char16_t> units;
    auto take = [&](const Line& line) {
        if (!workers.threaded) {
            if (!RelayoutDocumentJudged(&document, JudgeUtf8Line(line, options.layout, &units), EndOf(line), write)) {
                return false;
            }
            LineDoneHere(&workers, &feed, line);
            return true;
        }
        return FeedLine(&workers, &feed, line);
    };
    auto pieceDone = [&] { PieceFed(&workers, &feed, mayWait ? out : nullptr); };

    LineSplitter splitter;
    std::vector<char16_t> checked;
    auto decode = [&](const unsigned char* data, size_t size, bool last) {
        if (checked.size() < size) checked.resize(size);
        return Utf8ToUtf16(data, size, last, checked.data());  // only to check it
    };
    auto use = [&](const Utf8Decoded& decoded, const unsigned char* data, bool last) {
        if (!SplitLines(&splitter, data, decoded.read, last, take)) return false;
        pieceDone();
        return true;
    };
    const bool read = ReadValidUtf8(reader, decode, use, error);
    SubmitFed(&workers, &feed);
    FinishWorkers(&workers);
    if (writeFailed) {
        *error = writeError;
        return false;
    }
    // After a fault in the input the lines before it are written all the
    // same, as they would be one by one; the error stays the first one.
    const bool ended = RelayoutDocumentEnd(&document, write);
    if (!read) return false;
    if (!ended) {
        *error = writeError;
        return false;
    }
    const RelayoutCounts counts = document.counts;
    if (options.report) {
        const size_t runs = counts.toThai + counts.toEnglish;
        if (out) std::fflush(out);  // the report after the text, where both go to one terminal or file
        Complain(InputName(reader->in->name) + ": relayout changed " + std::to_string(runs) +
                 (runs == 1 ? " run: " : " runs: ") + std::to_string(counts.toThai) + " to Thai, " +
                 std::to_string(counts.toEnglish) + " to English");
    }
    return true;
}

}  // namespace

bool RelayoutStream(const RelayoutOptions& options, Input& in, std::FILE* out, std::string* error) {
    TextReader reader;
    StartText(&reader, &in, options.blockSize);
    if (options.mode == kRelayoutAuto) {
        in.eager = true;
        return RelayoutAuto(options, &reader, out, out != nullptr && InputMayWait(in), error);
    }
    return RelayoutFixed(options, &reader, out, error);
}

int RunRelayout(const CommandInfo& command, int argc, char** argv) {
    RelayoutOptions options;
    options.jobs = DefaultJobs();
    FileOptions files;
    const struct {
        const char* name;
        RelayoutMode mode;
    } modes[] = {{"--to-thai", kRelayoutToThai}, {"--to-english", kRelayoutToEnglish}, {"--auto", kRelayoutAuto}};
    bool help = false;
    const int fault = ScanArgs(command, argc, argv, &files, true, &help, [&](ArgScan& scan) {
        const char* arg = argv[scan.i];
        for (const auto& m : modes) {
            if (std::strcmp(arg, m.name) != 0) continue;
            if (options.mode != kRelayoutUnset && options.mode != m.mode) {
                return UsageError(command, "relayout takes only one of --to-thai, --to-english, --auto");
            }
            options.mode = m.mode;
            return kExitDone;
        }
        const char* name = nullptr;
        bool missing = false;
        int status = kExitDone;
        if (std::strcmp(arg, "--report") == 0) {
            options.report = true;
        } else if (JobsOption(command, scan, &options.jobs, &status)) {
            return status;
        } else if (OptionValue(scan, "--layout", &name, &missing)) {
            if (missing) return UsageError(command, "option --layout needs kedmanee or pattachote");
            if (std::strcmp(name, "kedmanee") == 0) {
                options.layout = kKedmanee;
            } else if (std::strcmp(name, "pattachote") == 0) {
                options.layout = kPattachote;
            } else {
                return UsageError(command, "unknown layout " + Quoted(name) + ": use kedmanee or pattachote");
            }
        } else {
            return UsageError(command, "unknown option " + Quoted(arg) + " for relayout");
        }
        return kExitDone;
    });
    if (fault != kExitDone) return fault;
    if (help) return PrintText(command.help);
    if (options.mode == kRelayoutUnset) return UsageError(command, "relayout needs one of --to-thai, --to-english, --auto");
    if (options.report && options.mode != kRelayoutAuto) {
        return UsageError(command, "option --report applies to relayout --auto only");
    }
    if (const int fault = CheckFileOptions(command, files)) return fault;
    return RunOnFiles(files, [&](Input& in, std::FILE* out, std::string* error) {
        return RelayoutStream(options, in, out, error) ? kExitDone : kExitFailed;
    });
}
