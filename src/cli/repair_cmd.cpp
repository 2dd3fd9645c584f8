// fix and detect. The one text reader hands over the input (a byte order mark
// taken off and remembered, UTF-16 turned into UTF-8), the one line splitter
// cuts it into lines, and each line is read by itself: valid UTF-8 as UTF-8,
// anything else as code page 874, unless --from says how to read them all.
// Each line then goes to the engine; a clean line is written as it came.
#include "repair_cmd.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "cp874.h"
#include "line_workers.h"
#include "text_reader.h"
#include "utf8.h"

#include "repair.h"

const char kFixSynopsis[] =
    "[--from ENCODING] [--report] [--no-guess] [-j N] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";
const char kDetectSynopsis[] = "[--from ENCODING] [-j N] [--quiet] [FILE...]";

const char kFixHelp[] =
    "Usage: tolvane-cli fix [--from ENCODING] [--report] [--no-guess] [-j N]\n"
    "                       [-o OUT | -i [--backup SUFFIX]]\n"
    "                       [--quiet] [FILE...]\n"
    "       tolvane-cli detect [--from ENCODING] [-j N] [--quiet] [FILE...]\n"
    "\n"
    "fix reads each line by itself: a line of valid UTF-8 as UTF-8, any other line\n"
    "as code page 874 (--from utf-8 or --from cp874 reads every line one way; also\n"
    "utf8, tis-620, tis620, windows-874, in any case). Text in UTF-16 with a byte\n"
    "order mark is read too. It writes UTF-8, with the byte order mark of the input\n"
    "if it had one. Each line is judged alone: a line garbled in one of these kinds\n"
    "becomes its repair, every other line passes through as it is:\n"
    "  1 code page 874 read as Windows-1252 or Latin-1\n"
    "  2 code page 874 read as another single-byte code page (Windows-1250,\n"
    "    -1251, -1253, -1254, -1257, ISO-8859-2)\n"
    "  3 UTF-8 read as code page 874\n"
    "  4 UTF-8 read as Windows-1252 or Latin-1\n"
    "  5 UTF-8 read as Windows-1252 twice\n"
    "  6 UTF-8 read as code page 874 with the undefined bytes lost (U+FFFD or\n"
    "    dropped)\n"
    "  7 UTF-8 read as Windows-1252 with its five undefined bytes lost\n"
    "In kinds 6 and 7 the lost Thai characters are guessed: the model of Thai\n"
    "text chooses the likeliest; a character that is not Thai stays U+FFFD.\n"
    "--no-guess keeps U+FFFD for every lost character and repairs the rest.\n"
    "--report writes to standard error how the lines were read, the lines repaired\n"
    "of each kind, how many characters were guessed and how many stay U+FFFD, and\n"
    "the numbers of the lines that hold each. Lines of invalid UTF-8 (with --from\n"
    "utf-8) pass through unchanged,\n"
    "counted in a warning; lines longer than 1 MiB are judged in pieces cut at\n"
    "spaces.\n"
    "-j N, --jobs N judges N lines at once, on N threads (the default: one for\n"
    "each processor, 16 at most; --jobs 1 judges them one after the other). The\n"
    "output and the counts are the same whatever N; each line is written as soon\n"
    "as it and every line before it are judged, so a line typed into a pipe comes\n"
    "back at once.\n"
    "\n"
    "detect prints for each input one line of fields separated by spaces:\n"
    "  encoding=E lines=N utf8=N cp874=N kind1=N ... kind7=N guessed=N lost=N\n"
    "  malformed=N file=NAME\n"
    "(E: utf-8, cp874 or mixed by the lines read each way, or utf-16le, utf-16be;\n"
    "utf8, cp874: lines read each way; kindK: garbled lines of kind K; guessed:\n"
    "lost characters the model would choose; lost: characters beyond restoring; malformed: lines of invalid UTF-8 with --from\n"
    "utf-8; NAME runs to the end of the line, \"-\" for standard input).\n"
    "Exit status of detect: 0 nothing garbled, 3 something garbled in an input, 1 an\n"
    "input could not be read (this wins over 3: the lines of the inputs that were\n"
    "read still tell which are garbled).\n"
    "\n"
    "-i writes each FILE back (through a temporary file; a clean file is left\n"
    "untouched), --backup SUFFIX keeps the original beside it.\n";

namespace {

// --from's value, in any case.
bool ParseFrom(const char* value, RepairInput* from) {
    std::string v(value);
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"utf-8", "utf8"}) {
        if (v == name) {
            *from = kInputUtf8;
            return true;
        }
    }
    for (const char* name : {"cp874", "tis-620", "tis620", "windows-874"}) {
        if (v == name) {
            *from = kInputCp874;
            return true;
        }
    }
    return false;
}

// The options of fix or detect.
int ParseRepairCommandLine(const CommandInfo& command, bool detect, int argc, char** argv, RepairOptions* options,
                           FileOptions* files, bool* help) {
    const int fault = ScanArgs(command, argc, argv, files, !detect, help, [&](ArgScan& scan) {
        const char* arg = argv[scan.i];
        const char* value = nullptr;
        bool missing = false;
        if (OptionValue(scan, "--from", &value, &missing)) {
            if (missing) return UsageError(command, "option --from needs utf-8 or cp874");
            if (!ParseFrom(value, &options->from)) {
                return UsageError(command, "option --from takes utf-8 or cp874, not " + Quoted(value));
            }
        } else if (int status; JobsOption(command, scan, &options->jobs, &status)) {
            return status;
        } else if (!detect && std::strcmp(arg, "--report") == 0) {
            options->report = true;
        } else if (!detect && std::strcmp(arg, "--no-guess") == 0) {
            options->guess = false;
        } else {
            return UsageError(command, "unknown option " + Quoted(arg) + " for " + command.name);
        }
        return kExitDone;
    });
    if (fault != kExitDone || *help) return fault;
    return CheckFileOptions(command, *files);
}

}  // namespace


namespace {

// Code page 874 bytes as UTF-8, appended to *out.
void AppendCp874AsUtf8(const unsigned char* bytes, size_t count, std::string* out) {
    std::vector<char16_t> units(count);
    Cp874ToUtf16(bytes, count, units.data());
    const size_t at = out->size();
    out->resize(at + kUtf8BytesPerUnit * count);
    const size_t n = Utf16ToUtf8(units.data(), count, reinterpret_cast<unsigned char*>(out->data() + at));
    out->resize(at + n);
}

// What a line, or a piece of one, is when judged by itself: all that the
// engine says of it, so that the lines can be judged on several threads and
// counted and written in order after.
struct LineVerdict {
    bool utf8 = true;          // read as UTF-8 (else as code page 874)
    bool beyondAscii = false;  // read as UTF-8, and not ASCII alone
    bool malformed = false;    // not UTF-8 where --from utf-8 says it is: passes as it is
    bool replaced = false;     // `text` is written in its place
    RepairKind kind = kRepairNone;
    size_t chosen = 0;         // lost characters the model chose
    size_t lost = 0;           // characters left U+FFFD
    std::string text;          // its repair, or (code page 874) the line as UTF-8
};

// Judges one line, or a piece of one (without its end). Reads nothing but its
// arguments: it runs on any thread.
LineVerdict JudgeAlone(RepairInput from, bool guess, std::string_view text) {
    LineVerdict v;
    const LostCharacters lostCharacters = guess ? kChooseLost : kKeepLostAsReplacement;
    v.utf8 = from != kInputCp874;
    const bool clean = v.utf8 && IsLineCertainlyClean(text);
    // The engine says itself when a line is not UTF-8: such a line is code
    // page 874, unless --from utf-8 says every line is UTF-8.
    RepairedLine r;
    if (v.utf8 && !clean) {
        r = RepairLine(text, lostCharacters);
        if (r.malformed) {
            if (from == kInputUtf8) {
                v.malformed = true;
                return v;
            }
            v.utf8 = false;
        }
    }
    if (v.utf8) {
        for (size_t i = 0; i < text.size() && !v.beyondAscii; ++i) {
            v.beyondAscii = static_cast<unsigned char>(text[i]) >= 0x80;
        }
    }
    if (clean) return v;
    std::string converted;
    if (!v.utf8) {
        AppendCp874AsUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(), &converted);
        r = RepairLine(converted, lostCharacters);
    }
    if (r.kind == kRepairNone) {
        v.replaced = !v.utf8;
        if (v.replaced) v.text = std::move(converted);
        return v;
    }
    v.kind = r.kind;
    v.chosen = r.chosen;
    v.lost = r.lost;
    v.replaced = true;
    v.text = std::move(r.text);
    return v;
}

LineVerdict JudgeAlone(RepairInput from, bool guess, const Line& line) {
    return JudgeAlone(from, guess, std::string_view(reinterpret_cast<const char*>(line.text), line.size));
}

// What the pass keeps across lines.
struct LinePass {
    RepairInput from = kInputByLine;
    bool guess = true;
    RepairCounts* counts = nullptr;
    bool longLine = false;          // the line in hand came in pieces
    size_t beyondAsciiUtf8Lines = 0;  // lines read as UTF-8 that are not ASCII alone
};

// Counts a line judged, in the order of the input.
void CountLine(LinePass& pass, bool continued, const LineVerdict& v) {
    RepairCounts& counts = *pass.counts;
    if (!continued) {
        ++counts.lines;
        pass.longLine = false;
    } else if (!pass.longLine) {
        pass.longLine = true;
        ++counts.tooLong;
    }
    if (v.malformed) {
        if (!continued) ++counts.malformed;
        return;
    }
    if (!continued) {
        ++(v.utf8 ? counts.utf8Lines : counts.cp874Lines);
        if (v.beyondAscii) ++pass.beyondAsciiUtf8Lines;
    }
    if (v.kind == kRepairNone) return;
    ++counts.repaired[v.kind];
    if (v.chosen > 0) {
        counts.chosen += v.chosen;
        if (counts.chosenLines.empty() || counts.chosenLines.back() != counts.lines) {
            counts.chosenLines.push_back(counts.lines);
        }
    }
    if (v.lost > 0) {
        counts.lost += v.lost;
        if (counts.lostLines.empty() || counts.lostLines.back() != counts.lines) {
            counts.lostLines.push_back(counts.lines);
        }
    }
}

// Counts a line judged and writes what stands in its place, with its end.
bool UseLine(LinePass& pass, const Line& line, const LineVerdict& v, std::FILE* out, std::string* error) {
    CountLine(pass, line.continued, v);
    if (!v.replaced) return WriteAll(out, line.text, line.size + line.endSize, error);
    return WriteAll(out, v.text.data(), v.text.size(), error) && WriteAll(out, line.end, line.endSize, error);
}

// "N thing" or "N things".
std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The line numbers of a report: a screenful at most, then how many more.
std::string LineList(const std::vector<size_t>& lines) {
    constexpr size_t kShown = 20;
    std::string list = lines.size() == 1 ? "line " : "lines ";
    for (size_t i = 0; i < lines.size() && i < kShown; ++i) {
        if (i > 0) list += ", ";
        list += std::to_string(lines[i]);
    }
    if (lines.size() > kShown) list += " and " + std::to_string(lines.size() - kShown) + " more";
    return list;
}

// One line of detect: the fields named in the help.
void PrintDetected(const RepairCounts& c, const char* name) {
    ClearProgress();
    std::printf("encoding=%s lines=%zu utf8=%zu cp874=%zu", c.encoding, c.lines, c.utf8Lines, c.cp874Lines);
    for (int k = 1; k < kRepairKindCount; ++k) std::printf(" kind%d=%zu", k, c.repaired[k]);
    std::printf(" guessed=%zu lost=%zu malformed=%zu file=%s\n", c.chosen, c.lost, c.malformed, name);
}

void PrintReport(const RepairCounts& c, const std::string& prefix) {
    size_t total = 0;
    std::string kinds;
    for (int k = 1; k < kRepairKindCount; ++k) {
        total += c.repaired[k];
        kinds += (k > 1 ? ", " : "kind ") + std::to_string(k) + ": " + std::to_string(c.repaired[k]);
    }
    Complain(prefix + Count(c.lines, "line", "lines") + " (" + std::to_string(c.utf8Lines) + " read as UTF-8, " +
             std::to_string(c.cp874Lines) + " as code page 874), " + std::to_string(total) + " repaired (" + kinds +
             ")");
    if (c.chosen > 0) {
        Complain(prefix + Count(c.chosen, "lost character was", "lost characters were") +
                 " guessed by the model (--no-guess keeps them U+FFFD), on " + LineList(c.chosenLines));
    }
    if (c.lost > 0) {
        Complain(prefix + Count(c.lost, "character", "characters") + " could not be restored, on " +
                 LineList(c.lostLines));
    }
}

void WarnPassedThrough(const RepairCounts& c, const std::string& prefix) {
    if (c.malformed > 0) {
        Complain(prefix + Count(c.malformed, "line", "lines") + " of invalid UTF-8 passed through unchanged");
    }
    if (c.tooLong > 0) {
        Complain(prefix + Count(c.tooLong, "line", "lines") + " longer than 1 MiB judged in pieces cut at spaces");
    }
}

// Lines of ASCII alone read both ways: only other UTF-8 lines make an input mixed.
const char* EncodingName(const TextReader& reader, const LinePass& pass) {
    if (reader.encoding == kTextUtf16Le) return "utf-16le";
    if (reader.encoding == kTextUtf16Be) return "utf-16be";
    if (pass.counts->cp874Lines == 0) return "utf-8";
    return pass.beyondAsciiUtf8Lines > 0 ? "mixed" : "cp874";
}

}  // namespace

namespace {

// The lines of one input, in order, to `take`; `pieceDone` after each piece of
// input read. The byte order mark is written first, and text read from UTF-16
// is UTF-8 in every line.
bool ReadLines(TextReader& reader, LinePass& pass, std::FILE* out, const std::function<bool(const Line&)>& take,
               const std::function<void()>& pieceDone, std::string* error) {
    LineSplitter splitter;
    bool started = false;
    for (;;) {
        const unsigned char* data;
        size_t size;
        bool last;
        if (!NextText(&reader, &data, &size, &last, error)) return false;
        if (!started) {
            started = true;
            // The byte order mark stays (as UTF-8, which the output is).
            if (reader.byteOrderMark && !WriteAll(out, "\xEF\xBB\xBF", 3, error)) return false;
            if (reader.encoding != kTextUtf8) pass.from = kInputUtf8;
        }
        if (!SplitLines(&splitter, data, size, last, take)) return false;
        TakeText(&reader, size);
        pieceDone();
        if (last) return true;
    }
}

// The lines judged, counted and written in order: by this thread itself
// while that is quick, then batched and judged on options.jobs threads
// (line_workers.h).
struct RepairBatch {
    LineBatch lines;
    std::vector<LineVerdict> verdicts;
};

bool RepairLines(const RepairOptions& options, TextReader& reader, LinePass& pass, std::FILE* out,
                 bool mayWait, std::string* error) {
    std::vector<RepairBatch> batches(options.jobs > 1 ? 2 * options.jobs + 2 : 0);
    std::string useError;
    LineWork work;
    work.jobs = options.jobs;
    work.slots = batches.size();
    work.threadsAtOnce = options.threadsAtOnce;
    work.batch = [&](size_t slot) { return &batches[slot].lines; };
    work.judge = [&](size_t slot) {
        RepairBatch& b = batches[slot];
        b.verdicts.resize(b.lines.lines.size());
        for (size_t i = 0; i < b.lines.lines.size(); ++i) {
            b.verdicts[i] = JudgeAlone(pass.from, pass.guess, LineOfBatch(b.lines, i));
        }
    };
    work.use = [&](size_t slot) {
        RepairBatch& b = batches[slot];
        for (size_t i = 0; i < b.lines.lines.size(); ++i) {
            if (!UseLine(pass, LineOfBatch(b.lines, i), b.verdicts[i], out, &useError)) return false;
        }
        return true;
    };
    if (mayWait) work.caughtUp = [&] { std::fflush(out); };
    LineWorkers workers;
    StartWorkers(&workers, work);
    LineFeed feed;
    StartFeed(&feed, workers);
    auto take = [&](const Line& line) {
        if (!workers.threaded) {
            if (!UseLine(pass, line, JudgeAlone(pass.from, pass.guess, line), out, &useError)) return false;
            LineDoneHere(&workers, &feed, line);
            return true;
        }
        return FeedLine(&workers, &feed, line);
    };
    auto pieceDone = [&] { PieceFed(&workers, &feed, mayWait ? out : nullptr); };
    const bool read = ReadLines(reader, pass, out, take, pieceDone, error);
    SubmitFed(&workers, &feed);
    if (!FinishWorkers(&workers) || !useError.empty()) {
        *error = useError;
        return false;
    }
    return read;
}

}  // namespace

bool RepairStream(const RepairOptions& options, Input& in, std::FILE* out, RepairCounts* counts,
                  std::string* error) {
    in.eager = true;
    const bool mayWait = out != nullptr && InputMayWait(in);
    TextReader reader;
    StartText(&reader, &in, options.blockSize);
    LinePass pass;
    pass.from = options.from;
    pass.guess = options.guess;
    pass.counts = counts;
    const bool done = RepairLines(options, reader, pass, out, mayWait, error);
    if (!done) return false;
    counts->encoding = EncodingName(reader, pass);
    return true;
}


namespace {

int RunRepair(const CommandInfo& command, bool detect, int argc, char** argv) {
    RepairOptions options;
    options.jobs = DefaultJobs();
    FileOptions files;
    bool help = false;
    if (const int fault = ParseRepairCommandLine(command, detect, argc, argv, &options, &files, &help)) return fault;
    if (help) return PrintText(kFixHelp);
    return RunOnFiles(files, [&](Input& in, std::FILE* out, std::string* error) {
        RepairCounts counts;
        if (!RepairStream(options, in, detect ? nullptr : out, &counts, error)) return kExitFailed;
        const std::string prefix = InputName(in.name) + ": ";
        if (detect) {
            PrintDetected(counts, in.name);
            size_t garbled = counts.lost;
            for (int k = 1; k < kRepairKindCount; ++k) garbled += counts.repaired[k];
            return garbled > 0 ? kExitGarbled : kExitDone;
        }
        WarnPassedThrough(counts, prefix);
        if (options.report) {
            if (out) std::fflush(out);  // the report after the text
            PrintReport(counts, prefix);
        }
        return kExitDone;
    });
}

}  // namespace

int RunFix(const CommandInfo& command, int argc, char** argv) { return RunRepair(command, false, argc, argv); }
int RunDetect(const CommandInfo& command, int argc, char** argv) { return RunRepair(command, true, argc, argv); }
