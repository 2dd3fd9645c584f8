// tolvane-cli's conversions: to-unicode, to-tis620, entities, percent and
// decode, each over whole streams read and written in blocks, so that memory
// stays the same whatever the size of the input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "common.h"

enum ConvertCommand {
    kCmdToUnicode,  // code page 874 bytes -> UTF-8
    kCmdToTis620,   // UTF-8 -> code page 874 bytes
    kCmdEntities,   // UTF-8 -> decimal references, one per character
    kCmdPercent,    // UTF-8 -> %xx escapes of the code page 874 bytes
    kCmdDecode,     // UTF-8 with escapes -> UTF-8
};

struct ConvertOptions {
    ConvertCommand command = kCmdToUnicode;
    bool elevate = false;  // to-tis620: smart tone-mark elevation
    bool strict = false;   // to-tis620, percent: a character without a byte is an error
    bool force = false;    // to-unicode: convert input that is UTF-8 already
    bool keepAscii = false;  // entities: ASCII stays as it is
    size_t blockSize = kDefaultBlockSize;
};

// What a conversion lost: to-tis620 and percent without --strict write '?'
// for a character that code page 874 lacks.
struct ConvertLoss {
    size_t characters = 0;      // characters written as '?'
    size_t line = 0, column = 0;  // of the first, counted from 1 (column in characters)
};

// Converts everything `in` holds and writes it to `out`. On failure returns
// false with the reason in *error (without the program's or the input's
// name); what was written before the failure stays written, except for
// to-unicode on input that is UTF-8 already, which writes nothing.
bool ConvertStream(const ConvertOptions& options, Input& in, std::FILE* out, std::string* error,
                   ConvertLoss* loss = nullptr);

// The commands, as the table of commands runs them: `argc`/`argv` are the
// arguments after the command's name.
int RunToUnicode(const CommandInfo& command, int argc, char** argv);
int RunToTis620(const CommandInfo& command, int argc, char** argv);
int RunEntities(const CommandInfo& command, int argc, char** argv);
int RunPercent(const CommandInfo& command, int argc, char** argv);
int RunDecode(const CommandInfo& command, int argc, char** argv);

extern const char kToUnicodeSynopsis[], kToUnicodeHelp[];
extern const char kToTis620Synopsis[], kToTis620Help[];
extern const char kEntitiesSynopsis[], kEntitiesHelp[];
extern const char kPercentSynopsis[], kPercentHelp[];
extern const char kDecodeSynopsis[], kDecodeHelp[];
