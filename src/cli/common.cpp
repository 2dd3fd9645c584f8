// The shared part of tolvane-cli's commands: messages, the options of inputs
// and outputs, reading in blocks, writing each result where it goes, and the
// progress line.
#include "common.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The temporary file being written, removed if the program is interrupted. A
// fixed buffer: the signal handler must not allocate.
char g_tempPath[4096];

// Signal handler for SIGINT and SIGTERM: removes the temporary file being written, if one is held,
// then exits at once with 128 plus the signal number (130 for SIGINT, which is 2 on POSIX).
// std::_Exit runs no atexit handlers and flushes no streams.
extern "C" void RemoveTempOnSignal(int sig) {
    if (g_tempPath[0] != '\0') std::remove(g_tempPath);
    std::_Exit(128 + sig);
}

// A path of 4096 bytes or more, counting the terminator, is not held at all, so an interrupt then
// leaves that file behind. The copy includes the terminating zero. The handlers are installed on
// the first call only, through the function-local flag.
void HoldTemp(const std::string& path) {
    if (path.size() >= sizeof g_tempPath) return;
    std::memcpy(g_tempPath, path.c_str(), path.size() + 1);
    static bool handled = false;
    if (!handled) {
        std::signal(SIGINT, RemoveTempOnSignal);
        std::signal(SIGTERM, RemoveTempOnSignal);
        handled = true;
    }
}

// An empty first byte is what tells RemoveTempOnSignal there is nothing to remove. Call this once
// the temporary file has been renamed onto its target or removed.
void ReleaseTemp() { g_tempPath[0] = '\0'; }

// The progress line: shown on a terminal for large inputs or several files.
struct Progress {
    bool enabled = false;
    bool shown = false;
    // Sizes of regular-file inputs only: "-" and files whose size cannot be read add nothing.
    unsigned long long total = 0;  // bytes of all inputs, 0 when not known
    unsigned long long done = 0;
    // files is the number of inputs; file is the 1-based index of the one in hand, since
    // RunOnFiles counts it up before each input.
    size_t files = 0, file = 0;
    // start is when the line was enabled, for the speed; last is when it was last drawn, for the
    // 200 ms throttle.
    std::chrono::steady_clock::time_point start, last;
};

Progress g_progress;

// 64 MiB: a single input this large gets a progress line.
constexpr unsigned long long kLargeInput = 64ull << 20;

// Redraws at most every 200 ms unless `force`. The percentage is done * 100 / total, so 48 MiB
// done of 64 MiB shows " 75%". With no known total it shows the MiB read so far. The leading \r
// returns to the start of the line, and ESC[K erases what is left of the longer previous text.
void ShowProgress(bool force) {
    Progress& p = g_progress;
    if (!p.enabled) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - p.last < std::chrono::milliseconds(200)) return;
    p.last = now;
    const double seconds = std::chrono::duration<double>(now - p.start).count();
    const double speed = seconds > 0 ? p.done / seconds / (1 << 20) : 0;
    char line[160];
    int n = 0;
    if (p.total > 0) {
        n = std::snprintf(line, sizeof line, "\rtolvane-cli: %3d%%", static_cast<int>(p.done * 100 / p.total));
    } else {
        n = std::snprintf(line, sizeof line, "\rtolvane-cli: %.1f MiB", p.done / double(1 << 20));
    }
    // The file counter is added only when there are several inputs, for example ", file 2 of 5".
    if (p.files > 1) n += std::snprintf(line + n, sizeof line - n, ", file %zu of %zu", p.file, p.files);
    std::snprintf(line + n, sizeof line - n, ", %.1f MiB/s\x1b[K", speed);
    std::fputs(line, stderr);
    std::fflush(stderr);
    p.shown = true;
}

// Only the pieces of FileOptions that the progress line needs are read here. g_progress must be
// freshly reset, since total is only added to.
void StartProgress(const FileOptions& files, bool textOnStandardOutput) {
    Progress& p = g_progress;
    if (files.quiet || !isatty(fileno(stderr))) return;
    // Text written to the same terminal would mix with the line.
    if (textOnStandardOutput && isatty(fileno(stdout))) return;
    p.files = files.inputs.size();
    for (const char* name : files.inputs) {
        std::error_code ec;
        // Standard input has no size to add, so it counts as 0.
        const auto size = std::strcmp(name, "-") == 0 ? 0 : fs::file_size(name, ec);
        if (!ec) p.total += size;
    }
    // Example: one 10 MiB file shows no line; two files of any size, or one 100 MiB file, do.
    if (p.files <= 1 && p.total < kLargeInput) return;
    p.enabled = true;
    p.start = p.last = std::chrono::steady_clock::now();
}

// A name beside `target` that no file has yet.
std::string TempPathBeside(const fs::path& target) {
    // The seed mixes the clock with random_device, so two runs started at once still pick
    // different names.
    std::mt19937_64 random(static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count()) ^ std::random_device{}());
    for (;;) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08llx.tmp",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFu));
        std::string name = ".";
        name += target.filename().string();
        name += suffix;
        fs::path candidate = target;
        candidate.replace_filename(name);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as a name that is
        // taken. The loop runs until a free name is found.
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found) return candidate.string();
    }
}

// The file that writing `name` must replace: the target of a symbolic link,
// so that the link stays; `name` itself otherwise.
fs::path WriteTarget(const char* name) {
    std::error_code ec;
    fs::path path(name);
    // Follows at most 40 links, so a loop of links ends. A relative link is resolved against the
    // folder of the link: "dir/a" pointing to "b" gives "dir/b".
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        const fs::path link = fs::read_symlink(path, ec);
        // If a link cannot be read, the path reached so far is returned.
        if (ec) break;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

// The output file in the making: a temporary file beside its target.
struct PendingOutput {
    fs::path target;
    std::string temp;
    std::FILE* file = nullptr;
};

// The temporary path is held before fopen, so an interrupt right after the file is created still
// removes it. The error names the target rather than the hidden temporary name.
bool OpenPending(const fs::path& target, PendingOutput* out, std::string* error) {
    out->target = target;
    out->temp = TempPathBeside(target);
    HoldTemp(out->temp);
    out->file = std::fopen(out->temp.c_str(), "wb");
    if (out->file == nullptr) {
        *error = "cannot create a file beside " + Quoted(target.string()) + ": " + std::strerror(errno);
        ReleaseTemp();
        return false;
    }
    return true;
}

// May follow ClosePending: the file pointer is nulled there, so it is not closed twice. Then the
// temporary file is removed.
void DiscardPending(PendingOutput* out) {
    if (out->file) std::fclose(out->file);
    out->file = nullptr;
    std::remove(out->temp.c_str());
    ReleaseTemp();
}

// Expects an open file. fclose flushes what stdio still buffers, so a failed write of the last
// bytes shows up here and must be checked before renaming.
bool ClosePending(PendingOutput* out, std::string* error) {
    const bool ok = std::fclose(out->file) == 0;
    out->file = nullptr;
    if (!ok) *error = "cannot write " + Quoted(out->target.string()) + ": " + std::strerror(errno);
    return ok;
}

// Whether two files hold the same bytes.
bool SameContents(const fs::path& a, const std::string& b) {
    std::error_code ec;
    // Different sizes, or a size that cannot be read, mean "not the same" without reading either
    // file.
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
    std::FILE* fa = std::fopen(a.string().c_str(), "rb");
    std::FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa && fb;
    std::vector<char> ba(kDefaultBlockSize), bb(kDefaultBlockSize);
    while (same) {
        const size_t na = std::fread(ba.data(), 1, ba.size(), fa);
        const size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
        same = na == nb && std::memcmp(ba.data(), bb.data(), na) == 0 && !std::ferror(fa) && !std::ferror(fb);
        // The sizes are equal, so a short read is the end of both files.
        if (na < ba.size()) break;
    }
    if (fa) std::fclose(fa);
    if (fb) std::fclose(fb);
    return same;
}

// Gives the finished temporary file the mode (and, where the process may, the
// owner) of the file it replaces.
void KeepModeAndOwner(const fs::path& target, const std::string& temp) {
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    // Only a regular file passes on its mode. A target that does not exist yet leaves the
    // temporary file with the default mode.
    if (ec || !fs::is_regular_file(status)) return;
    fs::permissions(temp, status.permissions(), ec);
#ifndef _WIN32
    struct stat st;
    // Giving the file both owner and group usually needs privilege. If that fails, the group alone
    // is tried; uid -1 leaves the owner unchanged.
    if (::stat(target.c_str(), &st) == 0 && ::chown(temp.c_str(), st.st_uid, st.st_gid) != 0) {
        // Not allowed to give the file away: keep at least the group if we may.
        (void)!::chown(temp.c_str(), static_cast<uid_t>(-1), st.st_gid);
        fs::permissions(temp, status.permissions(), ec);  // chown may clear set-id bits
    }
#endif
}

// Keeps a copy of `target` as target + suffix, through a temporary file too.
bool KeepBackup(const fs::path& target, const char* suffix, std::string* error) {
    // The backup is named by appending the suffix: "notes.txt" with "~" gives "notes.txt~".
    // Copying to a temporary file and renaming it replaces an older backup in one step, so a
    // half-copied backup is never left under that name.
    fs::path backup = target;
    backup += suffix;
    const std::string temp = TempPathBeside(backup);
    std::error_code ec;
    HoldTemp(temp);
    fs::copy_file(target, temp, ec);
    if (!ec) fs::rename(temp, backup, ec);
    if (ec) {
        std::remove(temp.c_str());
        ReleaseTemp();
        *error = "cannot keep the backup " + Quoted(backup.string()) + ": " + ec.message();
        return false;
    }
    ReleaseTemp();
    return true;
}

// Moves the finished temporary file onto its target. `keep`: the target's mode
// and owner pass to it first.
bool Replace(PendingOutput* out, bool keep, std::string* error) {
    // The mode is set before the rename, so the file never appears under the target's name with
    // other permissions.
    if (keep) KeepModeAndOwner(out->target, out->temp);
    std::error_code ec;
    // If the rename fails, the temporary file is discarded and the target keeps its old contents.
    fs::rename(out->temp, out->target, ec);
    if (ec) {
        *error = "cannot write " + Quoted(out->target.string()) + ": " + ec.message();
        DiscardPending(out);
        return false;
    }
    ReleaseTemp();
    return true;
}

// "-" becomes stdin and is not opened. A folder is checked first so that it gets its own message.
// The message leaves out the name, which callers put in front.
bool OpenInput(const char* name, Input* in, std::string* error) {
    in->name = name;
    if (std::strcmp(name, "-") == 0) {
        in->file = stdin;
        return true;
    }
    std::error_code ec;
    if (fs::is_directory(name, ec)) {
        *error = "cannot read a folder";
        return false;
    }
    in->file = std::fopen(name, "rb");
    if (in->file == nullptr) {
        *error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void CloseInput(Input* in) {
    // stdin is never closed here; a replay file is always closed.
    if (in->file && in->file != stdin) std::fclose(in->file);
    if (in->replay) std::fclose(in->replay);
    in->file = in->replay = nullptr;
}

int Worse(int a, int b) {
    // Ranks failed at 2, garbled at 1 and everything else at 0; on a tie the first argument is
    // kept. Example: Worse(kExitGarbled, kExitDone) gives kExitGarbled, and Worse(kExitGarbled,
    // kExitFailed) gives kExitFailed.
    auto rank = [](int s) { return s == kExitFailed ? 2 : s == kExitGarbled ? 1 : 0; };
    return rank(b) > rank(a) ? b : a;
}

// One input, to standard output or to -o OUT.
int RunToStream(const char* name, const FileWork& work, PendingOutput* pending) {
    Input in;
    std::string error;
    if (!OpenInput(name, &in, &error)) return Failure(InputName(name) + ": " + error);
    std::FILE* out = pending ? pending->file : stdout;
    int status = work(in, out, &error);
    CloseInput(&in);
    if (status == kExitFailed) Complain(InputName(name) + ": " + error);
    return status;
}

// One input with -i: its result replaces it unless it is what it holds.
int RunInPlace(const FileOptions& files, const char* name, const FileWork& work) {
    Input in;
    std::string error;
    if (!OpenInput(name, &in, &error)) return Failure(InputName(name) + ": " + error);
    PendingOutput pending;
    if (!OpenPending(WriteTarget(name), &pending, &error)) {
        CloseInput(&in);
        return Failure(InputName(name) + ": " + error + "; left as it was");
    }
    int status = work(in, pending.file, &error);
    CloseInput(&in);
    // A failed final flush of the temporary file makes the whole input fail.
    if (status != kExitFailed && !ClosePending(&pending, &error)) status = kExitFailed;
    if (status == kExitFailed) {
        DiscardPending(&pending);
        return Failure(InputName(name) + ": " + error + "; left as it was");
    }
    // A result identical to the file leaves it untouched, with no backup and no rename, so its
    // times and links stay as they were.
    if (SameContents(pending.target, pending.temp)) {
        DiscardPending(&pending);
        return status;
    }
    // The backup is taken before the rename, so a failed backup still leaves the original in
    // place.
    if (files.backup && !KeepBackup(pending.target, files.backup, &error)) {
        DiscardPending(&pending);
        return Failure(InputName(name) + ": " + error + "; left as it was");
    }
    if (!Replace(&pending, true, &error)) return Failure(InputName(name) + ": " + error + "; left as it was");
    return status;
}

}  // namespace

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string InputName(const char* name) {
    return std::strcmp(name, "-") == 0 ? std::string("standard input") : Quoted(name);
}

// \r followed by ESC[K blanks the line. Resetting shown lets the next ShowProgress draw it afresh.
void ClearProgress() {
    if (!g_progress.shown) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    g_progress.shown = false;
}

void Complain(const std::string& message) {
    // Erasing the line first makes the message start at column 0 instead of after the progress
    // text.
    ClearProgress();
    std::fprintf(stderr, "tolvane-cli: %s\n", message.c_str());
}

int Failure(const std::string& message) {
    Complain(message);
    return kExitFailed;
}

int UsageError(const CommandInfo& command, const std::string& message) {
    std::fprintf(stderr,
                 "tolvane-cli: %s\nUsage: tolvane-cli %s %s; 'tolvane-cli %s --help' tells more.\n",
                 message.c_str(), command.name, command.synopsis, command.name);
    return kExitUsage;
}

int PrintText(const char* text) {
    std::fputs(text, stdout);
    return FlushStandardOutput() ? kExitDone : kExitFailed;
}

bool FlushStandardOutput() {
    // ferror also catches a write that failed earlier, which a successful fflush alone would not
    // report.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    Complain(std::string("cannot write standard output: ") + std::strerror(errno));
    return false;
}

// A lone "-" is an operand (standard input), and after "--" every argument is an operand.
bool IsOption(const ArgScan& scan) {
    const char* arg = scan.argv[scan.i];
    return !scan.optionsEnded && arg[0] == '-' && arg[1] != '\0';
}

// Traces: "-o x" sets x and moves scan.i onto it; "-ox" gives "x"; "--output=x" gives "x";
// "--outputx" returns false; "--output" as the last argument sets *missing. A short name matches
// as a plain prefix, so "-oops" gives "ops".
bool OptionValue(ArgScan& scan, const char* name, const char** value, bool* missing) {
    const char* arg = scan.argv[scan.i];
    const size_t length = std::strlen(name);
    *missing = false;
    if (std::strncmp(arg, name, length) != 0) return false;
    const char* rest = arg + length;
    const bool isLong = name[1] == '-';
    if (*rest == '\0') {
        if (scan.i + 1 >= scan.argc) {
            *missing = true;
            return true;
        }
        *value = scan.argv[++scan.i];
        return true;
    }
    if (isLong && *rest == '=') {
        *value = rest + 1;
        return true;
    }
    if (!isLong) {
        *value = rest;
        return true;
    }
    return false;
}

int ScanArgs(const CommandInfo& command, int argc, char** argv, FileOptions* files, bool writesText, bool* help,
             const std::function<int(ArgScan& scan)>& own) {
    // Index 0 is the first argument after the command. TakeArg or `own` may move scan.i onto a
    // value, and the loop's increment then steps past it.
    ArgScan scan{argc, argv, 0};
    *help = false;
    for (; scan.i < argc; ++scan.i) {
        int status = kExitDone;
        switch (TakeArg(command, scan, files, writesText, &status)) {
            case kArgTaken:
                break;
            case kArgHelp:
                *help = true;
                return kExitDone;
            case kArgWrong:
                return status;
            case kArgNotShared:
                // A non-zero status from the command's own handler stops the walk at once.
                if (const int fault = own(scan)) return fault;
                break;
        }
    }
    return kExitDone;
}

ArgTaken TakeArg(const CommandInfo& command, ArgScan& scan, FileOptions* files, bool writesText,
                 int* status) {
    const char* arg = scan.argv[scan.i];
    // The operand test comes first, so after "--" even "-i" or "-h" is taken as a file name.
    if (!IsOption(scan)) {
        files->inputs.push_back(arg);
        return kArgTaken;
    }
    if (std::strcmp(arg, "--") == 0) {
        scan.optionsEnded = true;
        return kArgTaken;
    }
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) return kArgHelp;
    if (std::strcmp(arg, "--quiet") == 0) {
        files->quiet = true;
        return kArgTaken;
    }
    const char* value = nullptr;
    bool missing = false;
    // -o, -i and --backup are recognised only when `writesText`; for other commands they fall
    // through to kArgNotShared and the command's own handler. An empty value, as in "--output=",
    // is refused.
    if (writesText && (OptionValue(scan, "-o", &value, &missing) || OptionValue(scan, "--output", &value, &missing))) {
        if (missing || *value == '\0') {
            *status = UsageError(command, "option -o needs a file name");
            return kArgWrong;
        }
        files->output = value;
        return kArgTaken;
    }
    if (writesText && (std::strcmp(arg, "-i") == 0 || std::strcmp(arg, "--in-place") == 0)) {
        files->inPlace = true;
        return kArgTaken;
    }
    if (writesText && OptionValue(scan, "--backup", &value, &missing)) {
        if (missing || *value == '\0') {
            *status = UsageError(command, "option --backup needs a suffix");
            return kArgWrong;
        }
        files->backup = value;
        return kArgTaken;
    }
    return kArgNotShared;
}

// The checks run in this order, so "-o a -i x y" reports the exclusion, not the number of inputs.
int CheckFileOptions(const CommandInfo& command, const FileOptions& files) {
    if (files.output && files.inPlace) return UsageError(command, "options -o and -i exclude each other");
    if (files.output && files.inputs.size() > 1) {
        return UsageError(command, "option -o takes one input, not " + std::to_string(files.inputs.size()) +
                                       " (-i writes each file back)");
    }
    if (files.backup && !files.inPlace) return UsageError(command, "option --backup goes with -i");
    if (files.inPlace) {
        if (files.inputs.empty()) return UsageError(command, "option -i needs FILE names");
        for (const char* name : files.inputs) {
            // Standard input has no file that -i could write back.
            if (std::strcmp(name, "-") == 0) return UsageError(command, "option -i cannot write standard input back");
        }
    }
    return kExitDone;
}

namespace {

// One read of the file's descriptor: what has come, up to `size` bytes; 0 at
// the end, -1 on an error.
long long ReadSome(std::FILE* file, unsigned char* data, size_t size) {
#ifdef _WIN32
    // _read takes an unsigned count, so each read is capped at 1 GiB and may return less than
    // asked.
    const unsigned most = 1u << 30;
    return _read(fileno(file), data, size < most ? static_cast<unsigned>(size) : most);
#else
    // Reads the descriptor directly, past any FILE buffer, and returns whatever is available. A
    // signal that interrupts the wait is retried, not reported as an error.
    for (;;) {
        const ssize_t n = ::read(fileno(file), data, size);
        if (n >= 0 || errno != EINTR) return n;
    }
#endif
}

}  // namespace

bool InputMayWait(const Input& in) {
#ifdef _WIN32
    struct _stat st;
    // If fstat fails, the input is treated as one that may wait.
    return _fstat(fileno(in.file), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG;
#else
    struct stat st;
    return ::fstat(fileno(in.file), &st) != 0 || !S_ISREG(st.st_mode);
#endif
}

// Replayed bytes come first. A full block from the replay, or any bytes at all for an eager input,
// return at once. A short replay read means the replay is used up: it is closed and the rest of
// the block is read from the file. Example: with a 65536-byte block and 1000 bytes left to replay,
// a non-eager read takes those 1000 and then up to 64536 from the file.
bool ReadInput(Input& in, unsigned char* data, size_t size, size_t* got, bool* atEnd, std::string* error) {
    *got = 0;
    if (in.replay) {
        *got = std::fread(data, 1, size, in.replay);
        if (std::ferror(in.replay)) {
            *error = std::string("cannot read a temporary file: ") + std::strerror(errno);
            return false;
        }
        if (*got == size || (in.eager && *got > 0)) {
            *atEnd = false;
            return true;
        }
        std::fclose(in.replay);
        in.replay = nullptr;
    }
    size_t more = 0;
    if (in.eager) {
        const long long n = ReadSome(in.file, data + *got, size - *got);
        if (n < 0) {
            *error = std::string("cannot read: ") + std::strerror(errno);
            return false;
        }
        more = static_cast<size_t>(n);
        *atEnd = n == 0;
    } else {
        more = std::fread(data + *got, 1, size - *got, in.file);
        if (std::ferror(in.file)) {
            *error = std::string("cannot read: ") + std::strerror(errno);
            return false;
        }
        *atEnd = *got + more < size;
    }
    *got += more;
    if (g_progress.enabled) {
        // Only bytes from the file itself are counted, not replayed ones.
        g_progress.done += more;
        ShowProgress(false);
    }
    return true;
}

bool WriteAll(std::FILE* out, const void* data, size_t size, std::string* error) {
    // A null `out`, or nothing to write, succeeds without calling fwrite.
    if (out == nullptr || size == 0 || std::fwrite(data, 1, size, out) == size) return true;
    *error = std::string(out == stdout ? "cannot write standard output: " : "cannot write the output: ") +
             std::strerror(errno);
    return false;
}

int RunOnFiles(const FileOptions& given, const FileWork& work) {
    // A copy, so that standard input can be added when there are no operands.
    FileOptions files = given;
    if (files.inputs.empty()) files.inputs.push_back("-");
    // The second argument is true only when results go to standard output.
    StartProgress(files, !files.inPlace && !files.output);
    int status = kExitDone;
    PendingOutput pending;
    bool outputFailed = false, stdoutFailed = false;
    if (files.output) {
        std::string error;
        // -o OUT is opened before any input is read, so an output that cannot be created fails
        // before any work is done.
        if (!OpenPending(WriteTarget(files.output), &pending, &error)) return Failure(error);
    }
    for (const char* name : files.inputs) {
        // The counter is moved on and the line forced, so "file N of M" changes as soon as the
        // next input starts.
        ++g_progress.file;
        ShowProgress(true);
        int one = files.inPlace ? RunInPlace(files, name, work)
                                : RunToStream(name, work, files.output ? &pending : nullptr);
        status = Worse(status, one);
        // One failed input spoils the single output, which is then discarded below, leaving OUT as
        // it was.
        if (one == kExitFailed && files.output) outputFailed = true;
        // Standard output that cannot be written fails every input after: stop.
        if (!files.inPlace && !files.output && std::ferror(stdout)) {
            stdoutFailed = one == kExitFailed;  // then the reason is said already
            status = kExitFailed;
            break;
        }
    }
    ClearProgress();
    // With -o the result reaches OUT only here, by closing and renaming the pending file. Without
    // -o or -i, standard output is flushed at the end unless its failure has been reported
    // already.
    if (files.output) {
        std::string error;
        if (outputFailed) {
            DiscardPending(&pending);
        } else if (!ClosePending(&pending, &error)) {
            DiscardPending(&pending);
            status = Failure(error);
        } else if (!Replace(&pending, true, &error)) {
            status = Failure(error);
        }
    } else if (!files.inPlace && !stdoutFailed && !FlushStandardOutput()) {
        status = kExitFailed;
    }
    // Reset so that a later call starts with a fresh progress state.
    g_progress = Progress{};
    return status;
}
