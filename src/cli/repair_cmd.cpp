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
#include "text_reader.h"
#include "utf8.h"

#include "repair.h"

const char kFixSynopsis[] =
    "[--from ENCODING] [--report] [--no-guess] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";
const char kDetectSynopsis[] = "[--from ENCODING] [--quiet] [FILE...]";

const char kFixHelp[] =
    "Usage: tolvane-cli fix [--from ENCODING] [--report] [--no-guess]\n"
    "                       [-o OUT | -i [--backup SUFFIX]]\n"
    "                       [--quiet] [FILE...]\n"
    "       tolvane-cli detect [--from ENCODING] [--quiet] [FILE...]\n"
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

// What the pass keeps across lines.
struct LinePass {
    RepairInput from = kInputByLine;
    bool guess = true;
    RepairCounts* counts = nullptr;
    std::string converted;          // a code page 874 line as UTF-8
    bool longLine = false;          // the line in hand came in pieces
    size_t beyondAsciiUtf8Lines = 0;  // lines read as UTF-8 that are not ASCII alone
};

// Judges one line, or a piece of one (without its end), and counts it.
// Returns whether something else must be written in its place, which is then
// in *repaired: its repair, or (code page 874) the line as UTF-8. A line that
// stands as it is returns false and is written from the input.
bool JudgeLine(LinePass& pass, const Line& line, std::string* repaired) {
    RepairCounts& counts = *pass.counts;
    if (!line.continued) {
        ++counts.lines;
        pass.longLine = false;
    } else if (!pass.longLine) {
        pass.longLine = true;
        ++counts.tooLong;
    }
    std::string_view text(reinterpret_cast<const char*>(line.text), line.size);
    const LostCharacters lost = pass.guess ? kChooseLost : kKeepLostAsReplacement;
    bool utf8 = pass.from != kInputCp874;
    const bool clean = utf8 && IsLineCertainlyClean(text);
    // The engine says itself when a line is not UTF-8: such a line is code
    // page 874, unless --from utf-8 says every line is UTF-8.
    RepairedLine r;
    if (utf8 && !clean) {
        r = RepairLine(text, lost);
        if (r.malformed) {
            if (pass.from == kInputUtf8) {
                if (!line.continued) ++counts.malformed;
                return false;
            }
            utf8 = false;
        }
    }
    if (!line.continued) {
        ++(utf8 ? counts.utf8Lines : counts.cp874Lines);
        if (utf8) {
            bool ascii = true;
            for (size_t i = 0; i < line.size && ascii; ++i) ascii = line.text[i] < 0x80;
            if (!ascii) ++pass.beyondAsciiUtf8Lines;
        }
    }
    if (clean) return false;
    if (!utf8) {
        pass.converted.clear();
        AppendCp874AsUtf8(line.text, line.size, &pass.converted);
        r = RepairLine(pass.converted, lost);
    }
    if (r.kind == kRepairNone) {
        if (!utf8) *repaired = pass.converted;
        return !utf8;
    }
    ++counts.repaired[r.kind];
    if (r.chosen > 0) {
        counts.chosen += r.chosen;
        if (counts.chosenLines.empty() || counts.chosenLines.back() != counts.lines) {
            counts.chosenLines.push_back(counts.lines);
        }
    }
    if (r.lost > 0) {
        counts.lost += r.lost;
        if (counts.lostLines.empty() || counts.lostLines.back() != counts.lines) {
            counts.lostLines.push_back(counts.lines);
        }
    }
    *repaired = std::move(r.text);
    return true;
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

bool RepairStream(const RepairOptions& options, Input& in, std::FILE* out, RepairCounts* counts,
                  std::string* error) {
    TextReader reader;
    StartText(&reader, &in, options.blockSize);
    LineSplitter splitter;
    LinePass pass;
    pass.from = options.from;
    pass.guess = options.guess;
    pass.counts = counts;
    std::string repaired;
    bool started = false;
    auto use = [&](const Line& line) {
        const bool replaced = JudgeLine(pass, line, &repaired);
        if (!replaced) return WriteAll(out, line.text, line.size + line.endSize, error);
        return WriteAll(out, repaired.data(), repaired.size(), error) && WriteAll(out, line.end, line.endSize, error);
    };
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
        if (!SplitLines(&splitter, data, size, last, use)) return false;
        TakeText(&reader, size);
        if (last) break;
    }
    counts->encoding = EncodingName(reader, pass);
    return true;
}


namespace {

int RunRepair(const CommandInfo& command, bool detect, int argc, char** argv) {
    RepairOptions options;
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
