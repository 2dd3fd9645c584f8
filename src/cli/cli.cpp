// The command line of tolvane-cli: the table of commands, the help, and the
// choice of the command, which then reads its own options.
#include "cli.h"

#include <cstring>
#include <string>

#include "common.h"
#include "convert_cmd.h"
#include "relayout_cmd.h"
#include "repair_cmd.h"

#ifndef TOLVANE_VERSION
// The version --version prints when the build defines no TOLVANE_VERSION; `tolvane-cli --version`
// then prints "tolvane-cli 0".
#define TOLVANE_VERSION "0"
#endif

namespace {

// Printed whole by --help or -h given as the first argument. Each command's own help comes from
// its entry in kCommands instead, so a command added there needs its line here too.
const char kUsage[] =
    "Usage: tolvane-cli COMMAND [OPTIONS] [FILE...]\n"
    "\n"
    "Converts Thai text between code page 874 (TIS-620) and UTF-8, writes and reads\n"
    "escapes, repairs garbled Thai and puts back text typed with the wrong keyboard\n"
    "layout. Reads each FILE in turn, or standard input when there is none or for\n"
    "\"-\"; writes standard output (the results one after the other), OUT with -o,\n"
    "or each FILE back with -i.\n"
    "\n"
    "Commands:\n"
    "  to-unicode [--force] [FILE...]\n"
    "                                code page 874 bytes -> UTF-8 (--force: even\n"
    "                                input that is UTF-8 already)\n"
    "  to-tis620 [--elevate] [--strict] [FILE...]\n"
    "                                UTF-8 -> code page 874 bytes\n"
    "                                (--elevate: smart tone-mark elevation)\n"
    "  entities [--keep-ascii] [FILE...]\n"
    "                                UTF-8 -> decimal numeric character references,\n"
    "                                one per character (--keep-ascii: but ASCII)\n"
    "  percent [--strict] [FILE...]  UTF-8 -> %xx escapes of the code page 874 bytes\n"
    "  decode [FILE...]              UTF-8 with escapes -> UTF-8: runs of %xx read\n"
    "                                as UTF-8 or else code page 874 bytes, &#N; and\n"
    "                                &#xH; as characters\n"
    "  relayout (--to-thai | --to-english | --auto [--report] [-j N])\n"
    "           [--layout kedmanee|pattachote] [FILE...]\n"
    "                                UTF-8 typed with the other keyboard layout on\n"
    "                                -> UTF-8: --to-thai reads US keys as Thai ones\n"
    "                                (Kedmanee, or --layout pattachote), --to-english\n"
    "                                the reverse; --auto puts\n"
    "                                back, line by line, only the runs between\n"
    "                                spaces that were clearly typed with the wrong\n"
    "                                layout, and with --report tells how many on\n"
    "                                standard error\n"
    "  fix [--from utf-8|cp874] [--report] [-j N] [-o OUT | -i] [FILE...]\n"
    "                                garbled Thai lines repaired, written as UTF-8\n"
    "  detect [--from utf-8|cp874] [-j N] [FILE...]\n"
    "                                one line per input counting garbled lines\n"
    "\n"
    "Options:\n"
    "  -o OUT, -oOUT, --output=OUT\n"
    "             write OUT (one input only): the result goes to a temporary file\n"
    "             beside it, renamed to OUT at the end, so a failure leaves no OUT\n"
    "             and an existing OUT as it was; a symbolic link stays, its target\n"
    "             is written\n"
    "  -i, --in-place\n"
    "             write each FILE back, through a temporary file beside it; its mode\n"
    "             (and owner, where allowed) stays, and a file whose result is what\n"
    "             it holds is not touched; a file that fails is left as it was and\n"
    "             the others go on\n"
    "  --backup SUFFIX\n"
    "             with -i: keep each original as FILE plus SUFFIX\n"
    "  --quiet    no progress line (shown on a terminal for several files or\n"
    "             large ones)\n"
    "  --strict   to-tis620, percent: a character that code page 874 lacks is an\n"
    "             error instead of becoming '?' (counted on standard error)\n"
    "  -j N, --jobs N\n"
    "             fix, detect, relayout --auto: judge N lines at once, on N\n"
    "             threads (the default: one for each processor, 16 at most;\n"
    "             1: one after the other); the output is the same whatever N\n"
    "  -h, --help show this help; 'tolvane-cli COMMAND --help' that of a command\n"
    "  --version  show the version\n"
    "\n"
    "UTF-8 input must be valid; a byte order mark at its start is skipped, and one\n"
    "of UTF-16 makes the input read as UTF-16.\n"
    "decode leaves in the text, as they are, what it does not read: %00, &#0;,\n"
    "references of a surrogate (&#55357;, half of a pair, which UTF-8 cannot hold)\n"
    "or beyond U+10FFFF, and named references. Each message about an input\n"
    "names it.\n"
    "\n"
    "fix and detect: 'tolvane-cli fix --help' tells the kinds of garbled text,\n"
    "the report and the lines detect prints.\n"
    "\n"
    "Exit status: 0 done, 1 invalid input or a file that cannot be read or written\n"
    "(the worst over all inputs), 2 a wrong command line; detect: 0 nothing\n"
    "garbled, 3 something garbled, 1 an input that could not be read.\n";

// A command: its name, its options, its help, and the function that runs it.
struct Command {
    // Matched against the first argument, then handed whole to `run` as its first parameter.
    CommandInfo info;
    // Receives argc and argv with the program name and the command name both dropped, so argv[0]
    // is the command's first option or file. What it returns is what RunCli returns: the exit
    // status.
    int (*run)(const CommandInfo& command, int argc, char** argv);
};

// Searched in order for an exact, case-sensitive name, and the first match runs. detect is given
// fix's help, kFixHelp, since that help also covers detect's output lines.
const Command kCommands[] = {
    {{"to-unicode", kToUnicodeSynopsis, kToUnicodeHelp}, RunToUnicode},
    {{"to-tis620", kToTis620Synopsis, kToTis620Help}, RunToTis620},
    {{"entities", kEntitiesSynopsis, kEntitiesHelp}, RunEntities},
    {{"percent", kPercentSynopsis, kPercentHelp}, RunPercent},
    {{"decode", kDecodeSynopsis, kDecodeHelp}, RunDecode},
    {{"relayout", kRelayoutSynopsis, kRelayoutHelp}, RunRelayout},
    {{"fix", kFixSynopsis, kFixHelp}, RunFix},
    {{"detect", kDetectSynopsis, kFixHelp}, RunDetect},
};


// Writes the message after the program name on standard error, followed by a short usage line and
// a pointer to --help. Returns kExitUsage, the status for a wrong command line.
int ProgramUsageError(const std::string& message) {
    std::fprintf(stderr, "tolvane-cli: %s\n"
                 "Usage: tolvane-cli COMMAND [OPTIONS] [FILE...]; 'tolvane-cli --help' lists the commands.\n",
                 message.c_str());
    return kExitUsage;
}

}  // namespace

int RunCli(int argc, char** argv) {
    // With no arguments at all, argc is 1 and there is no command to look up.
    if (argc < 2) return ProgramUsageError("missing command");
    const char* first = argv[1];
    // Only as the first argument do --help, -h and --version belong to the program. After a
    // command name they are passed on to that command to read.
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) return PrintText(kUsage);
    if (std::strcmp(first, "--version") == 0) return PrintText("tolvane-cli " TOLVANE_VERSION "\n");
    for (const Command& command : kCommands) {
        // Example: `tolvane-cli fix -j 4 a.txt` has argc 5, so fix runs with argc 3 and argv
        // {"-j", "4", "a.txt"}.
        if (std::strcmp(first, command.info.name) == 0) return command.run(command.info, argc - 2, argv + 2);
    }
    // When no command matches, a first argument that starts with '-' is reported as an unknown
    // option and anything else as an unknown command. For example, `tolvane-cli --jobs 2 fix`
    // fails here because options must follow the command.
    if (first[0] == '-') return ProgramUsageError("unknown option " + Quoted(first));
    return ProgramUsageError("unknown command " + Quoted(first));
}
