// tolvane-cli fix and detect: garbled Thai repaired, or only counted, line by
// line through the repair engine.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "common.h"
#include "repair.h"

// How the lines of an input are read: each by itself (valid UTF-8 is UTF-8,
// anything else code page 874), or all one way (--from).
enum RepairInput { kInputByLine, kInputUtf8, kInputCp874 };

struct RepairOptions {
    RepairInput from = kInputByLine;
    bool report = false;  // fix --report
    bool guess = true;    // fix: lost characters chosen by the model (--no-guess: they stay U+FFFD)
    size_t blockSize = kDefaultBlockSize;
    size_t jobs = 1;      // lines judged at once (--jobs); 1: all on the calling thread
    bool threadsAtOnce = false;  // jobs above 1: threads from the first line, however quick (tests)
};

// What a pass over one input found.
struct RepairCounts {
    const char* encoding = "utf-8";  // utf-8, cp874, mixed, utf-16le, utf-16be
    size_t lines = 0;
    size_t utf8Lines = 0;         // lines read as UTF-8 (ASCII lines among them)
    size_t cp874Lines = 0;        // lines read as code page 874
    size_t repaired[kRepairKindCount] = {};  // lines repaired, by kind (index 1 up)
    size_t chosen = 0;            // lost characters the model chose: guesses
    size_t lost = 0;              // characters left unrestored
    size_t malformed = 0;         // lines of invalid UTF-8 (--from utf-8), passed through
    size_t tooLong = 0;           // lines longer than kLongestLine, judged in pieces
    std::vector<size_t> chosenLines;  // the numbers of the lines with guessed characters
    std::vector<size_t> lostLines;  // the numbers of the lines with characters left lost
};

// Reads `in` line by line, repairs what is garbled and writes the result as
// UTF-8 to `out` (nothing is written when `out` is null: detect). A byte
// order mark at the start stays. With options.jobs above 1 the lines are
// judged on that many threads, and the output and counts are the same. Each
// line is written once it is judged and every line before it is written, and
// flushed when the input may keep the next one waiting. On failure returns
// false with the reason in *error.
bool RepairStream(const RepairOptions& options, Input& in, std::FILE* out, RepairCounts* counts,
                  std::string* error);

// The commands, as the table of commands runs them.
int RunFix(const CommandInfo& command, int argc, char** argv);
int RunDetect(const CommandInfo& command, int argc, char** argv);

// fix and detect share one help.
extern const char kFixSynopsis[], kFixHelp[], kDetectSynopsis[];
