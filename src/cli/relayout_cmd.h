// tolvane-cli relayout: text typed with the other keyboard layout on, put back
// (--to-thai, --to-english), or found and put back run by run (--auto).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "common.h"
#include "layout_keys.h"

enum RelayoutMode {
    kRelayoutUnset,
    kRelayoutToThai,     // --to-thai
    kRelayoutToEnglish,  // --to-english
    kRelayoutAuto,       // --auto
};

struct RelayoutOptions {
    RelayoutMode mode = kRelayoutUnset;
    bool report = false;  // --auto: how many runs changed, on standard error
    KeyLayout layout = kKedmanee;  // --layout: the Thai layout of the keys
    size_t blockSize = kDefaultBlockSize;
    size_t jobs = 1;  // --auto: lines judged at once (--jobs); 1: all on the calling thread
    bool threadsAtOnce = false;  // jobs above 1: threads from the first line, however quick (tests)
};

// Streams `in` to `out`: the fixed directions character by character, --auto
// line by line through the one line splitter (on options.jobs threads, with
// the same output). On failure returns false with
// the reason in *error; what was written before stays written. With --report,
// writes how many runs changed to standard error at the end, naming the input.
bool RelayoutStream(const RelayoutOptions& options, Input& in, std::FILE* out, std::string* error);

// The command, as the table of commands runs it.
int RunRelayout(const CommandInfo& command, int argc, char** argv);

extern const char kRelayoutSynopsis[], kRelayoutHelp[];
