// What every command of tolvane-cli shares: its messages, the options that
// choose inputs and outputs, reading an input in blocks, and writing each
// result to standard output, to -o OUT or back over its file (-i), with the
// progress line on a terminal. The commands include this file; none of them
// includes another command or the program's entry.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The input block in bytes. Every buffer is a small multiple of it.
inline constexpr size_t kDefaultBlockSize = 64 * 1024;

// Exit statuses.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;   // invalid input, a file not read or written
inline constexpr int kExitUsage = 2;    // a wrong command line, or a command this build lacks
inline constexpr int kExitGarbled = 3;  // detect: something is garbled

// A command as the table in cli.cpp gives it to the function that runs it.
struct CommandInfo {
    const char* name;      // "fix"
    const char* synopsis;  // its options and operands, for the usage line
    const char* help;      // what `tolvane-cli COMMAND --help` prints
};

// 'text', for messages.
std::string Quoted(const std::string& text);
// The name of an input in messages: 'NAME', or "standard input" for "-".
std::string InputName(const char* name);

// "tolvane-cli: MESSAGE" on standard error (the progress line erased first).
void Complain(const std::string& message);
// Complains and returns kExitFailed.
int Failure(const std::string& message);
// Complains with the command's usage line after; returns kExitUsage.
int UsageError(const CommandInfo& command, const std::string& message);
// Prints `text` on standard output; returns kExitDone, or kExitFailed when it
// could not be written.
int PrintText(const char* text);
// Whether standard output took everything written to it; complains otherwise.
bool FlushStandardOutput();

// The options every command that reads files shares, and its operands.
struct FileOptions {
    std::vector<const char*> inputs;  // FILE operands; none means standard input
    const char* output = nullptr;     // -o OUT
    bool inPlace = false;             // -i, --in-place
    const char* backup = nullptr;     // --backup SUFFIX (with -i)
    bool quiet = false;               // --quiet: no progress line
};

// The arguments after the command, walked one at a time.
struct ArgScan {
    int argc;
    char** argv;
    int i;                      // the argument in hand
    bool optionsEnded = false;  // "--" came
};

// What TakeArg did with the argument in hand.
enum ArgTaken {
    kArgTaken,     // it was an operand or a shared option, now in *files
    kArgNotShared, // an option that the command must know itself
    kArgHelp,      // -h or --help
    kArgWrong,     // a fault, already reported with the usage line
};

// Whether the argument in hand is an option (it starts with '-', is more than
// "-", and "--" has not come).
bool IsOption(const ArgScan& scan);
// Takes the argument in hand if it is an operand, "--" or a shared option:
// -o OUT (also -oOUT, --output=OUT), and for commands that write text
// (`writesText`) -i, --in-place, --backup SUFFIX; --quiet. On kArgWrong
// *status holds the exit status.
ArgTaken TakeArg(const CommandInfo& command, ArgScan& scan, FileOptions* files, bool writesText,
                 int* status);
// The value of the option `name` in hand: "--name VALUE", "--name=VALUE" (long
// names) or "-nVALUE" (short ones). Returns false when the argument is not that
// option; sets *missing when it is but no value follows.
bool OptionValue(ArgScan& scan, const char* name, const char** value, bool* missing);
// Walks the arguments after the command: TakeArg takes the shared ones, and
// `own` gets each other option in hand (it may move scan.i past a value) and
// returns kExitDone when it took it, or the status of the fault it reported
// (UsageError's). Returns kExitDone or that status; *help is set, and the
// walk stops, at -h or --help.
int ScanArgs(const CommandInfo& command, int argc, char** argv, FileOptions* files, bool writesText, bool* help,
             const std::function<int(ArgScan& scan)>& own);
// The faults of the shared options together (-o with several inputs, -i
// without files); kExitDone when there are none.
int CheckFileOptions(const CommandInfo& command, const FileOptions& files);

// An input being read: its file, and bytes already read from it that must be
// read again first (kept in a temporary file by a command that had to look
// ahead in a pipe).
struct Input {
    std::FILE* file = nullptr;
    std::FILE* replay = nullptr;  // read first, to its end
    const char* name = "-";       // as given on the command line; "-" standard input
    // Each read hands on what has come, without waiting for a whole block to
    // fill: a command that judges lines sets it, so that a line typed into a
    // pipe or on a terminal is answered at once. Only for inputs that nothing
    // read through the FILE's own buffer.
    bool eager = false;
};

// Whether reading `in` may have to wait for more to come (a pipe, a terminal):
// anything but a regular file. A command that streams flushes what it wrote
// before such a wait.
bool InputMayWait(const Input& in);

// Reads up to `size` bytes into `data` (from an eager input only what has
// come, at least one byte); *atEnd becomes true when the input has no more.
// False with the reason in *error.
bool ReadInput(Input& in, unsigned char* data, size_t size, size_t* got, bool* atEnd,
               std::string* error);

// Writes all `size` bytes (nothing where `out` is null); false with the reason
// in *error.
bool WriteAll(std::FILE* out, const void* data, size_t size, std::string* error);

// What a command does with one input: reads `in`, writes `out` (null for a
// command that writes no text). Returns an exit status, with the reason in
// *error when it is kExitFailed. What it writes to standard error itself (a
// report) must go through Complain or after ClearProgress.
using FileWork = std::function<int(Input& in, std::FILE* out, std::string* error)>;

// Runs `work` on each input in turn: to standard output, to -o OUT, or with -i
// back over each file (through a temporary file beside it, renamed at the end;
// its mode and, where the process may, its owner kept; a file whose result is
// what it holds is left untouched). A failing input is named with its reason
// and left as it was; the others go on. Returns the worst status: kExitFailed
// over kExitGarbled over kExitDone.
int RunOnFiles(const FileOptions& files, const FileWork& work);

// Erases the progress line, if one is shown, before something else is written
// to the terminal.
void ClearProgress();
