// to-unicode, to-tis620, entities, percent and decode. Each block of UTF-8
// from the one text reader is read into UTF-16 units (or straight into code
// page 874 bytes), handed to the core, and its result written out. What a
// block boundary cuts in two (an escape, a tone mark and the vowel before it)
// is carried over to the next block.
#include "convert_cmd.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cp874.h"
#include "escapes.h"
#include "text_reader.h"
#include "utf16.h"
#include "utf8.h"

const char kToUnicodeSynopsis[] = "[--force] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";
const char kToTis620Synopsis[] = "[--elevate] [--strict] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";
const char kEntitiesSynopsis[] = "[--keep-ascii] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";
const char kPercentSynopsis[] = "[--strict] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";
const char kDecodeSynopsis[] = "[-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";

// What every command's help ends with.
#define TOLVANE_FILE_OPTIONS_HELP                                                         \
    "  -o OUT     write OUT (one input only), through a temporary file beside it\n"      \
    "  -i         write each FILE back, through a temporary file beside it; a file\n"    \
    "             whose result is what it holds is not touched\n"                         \
    "  --backup SUFFIX  with -i: keep each original rewritten as FILE plus SUFFIX\n"     \
    "  --quiet    no progress line on a terminal\n"

const char kToUnicodeHelp[] =
    "Usage: tolvane-cli to-unicode [--force] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]\n"
    "\n"
    "Reads code page 874 (TIS-620) bytes and writes UTF-8. Input that is UTF-8\n"
    "already (valid UTF-8 with characters beyond ASCII) is refused with exit\n"
    "status 1 and nothing written, since converting it again would garble it;\n"
    "with -i such a file is left as it is. Input in UTF-16 with a byte order mark\n"
    "is written as UTF-8.\n"
    "  --force    convert input that is UTF-8 already all the same\n" TOLVANE_FILE_OPTIONS_HELP;

const char kToTis620Help[] =
    "Usage: tolvane-cli to-tis620 [--elevate] [--strict] [-o OUT | -i [--backup SUFFIX]] [--quiet]\n"
    "                             [FILE...]\n"
    "\n"
    "Reads UTF-8 and writes code page 874 bytes. A character that code page 874\n"
    "lacks becomes '?': standard error then tells how many, and the line and\n"
    "column of the first.\n"
    "  --elevate  smart tone-mark elevation, for old fonts\n"
    "  --strict   a character that code page 874 lacks is an error instead\n" TOLVANE_FILE_OPTIONS_HELP;

const char kEntitiesHelp[] =
    "Usage: tolvane-cli entities [--keep-ascii] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]\n"
    "\n"
    "Reads UTF-8 and writes every character as a decimal numeric character\n"
    "reference (&#3585;).\n"
    "  --keep-ascii  ASCII stays as it is, so that markup survives:\n"
    "                <p>ภา</p> gives <p>&#3616;&#3634;</p>\n" TOLVANE_FILE_OPTIONS_HELP;

const char kPercentHelp[] =
    "Usage: tolvane-cli percent [--strict] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]\n"
    "\n"
    "Reads UTF-8 and writes every character as %xx escapes of its code page 874\n"
    "byte. A character that code page 874 lacks becomes %3f ('?'): standard error\n"
    "then tells how many, and the line and column of the first.\n"
    "  --strict   a character that code page 874 lacks is an error instead\n" TOLVANE_FILE_OPTIONS_HELP;

const char kDecodeHelp[] =
    "Usage: tolvane-cli decode [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]\n"
    "\n"
    "Reads UTF-8 with escapes and writes UTF-8, reading back everything entities\n"
    "and percent write:\n"
    "  %xx         a run of adjacent escapes whose bytes are valid UTF-8 beyond\n"
    "              ASCII is read as UTF-8 (/wiki/%E0%B8%A0%E0%B8%B2 gives\n"
    "              /wiki/ภา), any other as code page 874 bytes (%A1 gives ก)\n"
    "  &#N; &#xH;  decimal or hexadecimal references of up to 12 digits, of a\n"
    "              character from U+0001 to U+10FFFF\n"
    "What it does not read stays as it is: %00, &#0;, references of a surrogate\n"
    "(&#55357;, half of a pair, which UTF-8 cannot hold) or beyond U+10FFFF, and\n"
    "named references (&amp;).\n" TOLVANE_FILE_OPTIONS_HELP;

namespace {

// The longest escape that decode reads. A reader that stops short of the end
// keeps this many units minus one for the next block.
constexpr size_t kLongestEscape = kLongestWideReference;

// decode keeps a run of percent escapes that a block boundary may cut for the
// next block, up to this many units.
constexpr size_t kLongestKeptRun = 1 << 20;

// Narrows units that are all ASCII (references, escapes) to bytes, in place.
void NarrowAscii(const char16_t* units, size_t count, unsigned char* out) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(units[i]);
}

// The UTF-8 of each code page 874 byte, worked out once from the core's own
// decoding: its bytes in the low three bytes of a word, its length in the top.
std::array<uint32_t, 256> Cp874Utf8Words() {
    std::array<uint32_t, 256> words{};
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        char16_t unit;
        Cp874ToUtf16(&byte, 1, &unit);
        unsigned char utf8[kUtf8BytesPerUnit];
        const size_t length = Utf16ToUtf8(&unit, 1, utf8);
        uint32_t word = static_cast<uint32_t>(length) << 24;
        for (size_t k = 0; k < length; ++k) word |= static_cast<uint32_t>(utf8[k]) << (8 * k);
        words[b] = word;
    }
    return words;
}

// Code page 874 to UTF-8 a byte at a time, through the words above: each word
// is stored whole (its top byte is overwritten by what follows, and the buffer
// has one byte to spare at the end) and the output moves on by its length.
// What to-unicode's input is: looks ahead until a byte shows that it is not
// UTF-8, or to its end, and goes back: a file by seeking, a pipe through a
// temporary file that is then read first (in.replay).
enum InputKind { kBytes, kUtf8Already, kUtf16 };

bool LookAhead(Input& in, InputKind* kind, std::string* error) {
    std::FILE* source = in.file;
    std::FILE* copy = nullptr;
    const long start = std::ftell(source);
    if (start < 0 || std::fseek(source, start, SEEK_SET) != 0) {
        copy = std::tmpfile();
        if (copy == nullptr) {
            *error = std::string("cannot create a temporary file: ") + std::strerror(errno);
            return false;
        }
    }
    std::vector<unsigned char> bytes(kDefaultBlockSize + 4);
    std::vector<char16_t> units(kDefaultBlockSize + 4);
    size_t carried = 0, total = 0;
    bool valid = true, beyondAscii = false, atEnd = false;
    while (valid && !atEnd) {
        const size_t got = std::fread(bytes.data() + carried, 1, kDefaultBlockSize, source);
        if (std::ferror(source)) {
            *error = std::string("cannot read: ") + std::strerror(errno);
            if (copy) std::fclose(copy);
            return false;
        }
        atEnd = got < kDefaultBlockSize;
        if (copy && got > 0 && std::fwrite(bytes.data() + carried, 1, got, copy) != got) {
            *error = std::string("cannot write a temporary file: ") + std::strerror(errno);
            std::fclose(copy);
            return false;
        }
        const size_t have = carried + got;
        if (total == 0 && have >= 2 &&
            ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
            *kind = kUtf16;  // bytes that code page 874 does not define: a byte order mark
            valid = false;
        }
        total += got;
        for (size_t i = 0; i < have && !beyondAscii; ++i) beyondAscii = bytes[i] >= 0x80;
        const Utf8Decoded d = Utf8ToUtf16(bytes.data(), have, atEnd, units.data());
        if (d.invalid) valid = false;
        carried = have - d.read;
        std::memmove(bytes.data(), bytes.data() + d.read, carried);
    }
    if (*kind != kUtf16) *kind = valid && beyondAscii ? kUtf8Already : kBytes;
    if (copy) {
        std::rewind(copy);
        in.replay = copy;
    } else if (std::fseek(source, start, SEEK_SET) != 0) {
        *error = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// UTF-16 to UTF-8, through the one text reader.
bool ConvertUtf16Stream(const ConvertOptions& options, Input& in, std::FILE* out, std::string* error) {
    TextReader reader;
    StartText(&reader, &in, options.blockSize);
    for (;;) {
        const unsigned char* data;
        size_t size;
        bool last;
        if (!NextText(&reader, &data, &size, &last, error)) return false;
        if (!WriteAll(out, data, size, error)) return false;
        TakeText(&reader, size);
        if (last) return true;
    }
}

bool ConvertCp874Stream(const ConvertOptions& options, Input& in, std::FILE* out, std::string* error) {
    static const std::array<uint32_t, 256> words = Cp874Utf8Words();
    InputKind kind = kBytes;
    if (!LookAhead(in, &kind, error)) return false;
    if (kind == kUtf16) return ConvertUtf16Stream(options, in, out, error);
    if (kind == kUtf8Already && !options.force) {
        *error = "is UTF-8 already: converted again it would be garbled (--force converts it anyway)";
        return false;
    }
    const size_t block = options.blockSize;
    std::vector<unsigned char> bytes(block);
    std::vector<unsigned char> utf8(kUtf8BytesPerUnit * block + 1);
    bool atEnd = false;
    while (!atEnd) {
        size_t got = 0;
        if (!ReadInput(in, bytes.data(), block, &got, &atEnd, error)) return false;
        unsigned char* w = utf8.data();
        for (size_t i = 0; i < got; ++i) {
            const uint32_t word = words[bytes[i]];
            std::memcpy(w, &word, 4);
            w += word >> 24;
        }
        if (!WriteAll(out, utf8.data(), static_cast<size_t>(w - utf8.data()), error)) return false;
    }
    return true;
}

// Counts the characters that to-tis620 and percent write as '?', and finds
// the line and column of the first: each block's '?' out, less those it held.
struct LossCounter {
    ConvertLoss* loss = nullptr;
    size_t line = 1, column = 1;  // where the block in hand starts, until the first is found
    std::vector<char16_t> units;
};

size_t CountQuestionMarks(const unsigned char* bytes, size_t size) {
    size_t n = 0;
    for (const unsigned char* p = bytes; (p = static_cast<const unsigned char*>(std::memchr(p, '?', size - (p - bytes))));
         ++p) {
        ++n;
    }
    return n;
}

// After the valid UTF-8 `utf8[0, size)` became `out[0, written)` bytes of code page 874.
void NoteLoss(LossCounter& counter, const unsigned char* utf8, size_t size, const unsigned char* out,
              size_t written) {
    if (counter.loss == nullptr) return;
    const size_t lost = CountQuestionMarks(out, written) - CountQuestionMarks(utf8, size);
    const bool first = counter.loss->characters == 0;
    counter.loss->characters += lost;
    if (!first) return;
    if (lost == 0) {
        // Only where the next block starts: its lines, and the characters after the last.
        const unsigned char* rest = utf8;
        for (const unsigned char* nl; (nl = static_cast<const unsigned char*>(std::memchr(rest, '\n', size - (rest - utf8))));
             rest = nl + 1) {
            ++counter.line;
            counter.column = 1;
        }
        for (; rest < utf8 + size; ++rest) counter.column += (*rest & 0xC0) != 0x80;
        return;
    }
    if (counter.units.size() < size) counter.units.resize(size);
    const size_t count = Utf8ToUtf16(utf8, size, true, counter.units.data()).written;
    for (size_t i = 0; i < count; ++i) {
        const char16_t u = counter.units[i];
        if (lost > 0 && Cp874ByteOf(u) < 0) {
            counter.loss->line = counter.line;
            counter.loss->column = counter.column;
            return;
        }
        if (u == u'\n') {
            ++counter.line;
            counter.column = 1;
        } else if (!IsLowSurrogate(u)) {
            ++counter.column;
        }
    }
}

// The first character without a code page 874 byte, as an error naming it.
bool CheckStrict(const TextReader& reader, const unsigned char* bytes, const char16_t* units, size_t count,
                 std::string* error) {
    for (size_t i = 0; i < count; ++i) {
        if (Cp874ByteOf(units[i]) >= 0) continue;
        unsigned long cp = units[i];
        if (StartsSurrogatePair(units, count, i)) cp = CombineSurrogates(cp, units[i + 1]);
        char text[96];
        std::snprintf(text, sizeof text, "U+%04lX at byte %zu has no code page 874 byte", cp,
                      TextOffset(reader, Utf8OffsetOfUnit(bytes, i)));
        *error = text;
        return false;
    }
    return true;
}

// The output side of a command that reads UTF-8: its buffers, and what it
// carries from one block to the next.
struct BlockWork {
    const ConvertOptions* options;
    std::FILE* out;
    std::vector<char16_t> units;       // decoded units, after those kept back
    size_t kept = 0;                   // units kept back at units[0] (decode only)
    std::vector<unsigned char> bytes;  // code page 874 bytes or output bytes
    std::vector<char16_t> text;        // escapes or decoded units
    std::vector<unsigned char> run;    // a run of percent-escaped bytes
    int lastByte = kTextStart;         // to-tis620: the byte before this block
};

// Writes units as references, or with --keep-ascii, ASCII as it is and the
// rest as references. Returns the bytes at work.bytes.
size_t EntitiesOf(BlockWork& work, const char16_t* units, size_t count) {
    if (!work.options->keepAscii) {
        const size_t n = Utf16ToEntities(units, count, work.text.data());
        NarrowAscii(work.text.data(), n, work.bytes.data());
        return n;
    }
    size_t w = 0;
    for (size_t i = 0; i < count;) {
        size_t j = i;
        while (j < count && units[j] < 0x80) work.bytes[w++] = static_cast<unsigned char>(units[j++]);
        i = j;
        while (j < count && units[j] >= 0x80) ++j;
        const size_t n = Utf16ToEntities(units + i, j - i, work.text.data());
        NarrowAscii(work.text.data(), n, work.bytes.data() + w);
        w += n;
        i = j;
    }
    return w;
}

// Converts the units of one block with the core and writes the result;
// `noteBytes` sees the code page 874 bytes of to-tis620 and percent.
template <class NoteBytes>
bool EncodeBlock(BlockWork& work, const char16_t* units, size_t count, std::string* error, NoteBytes noteBytes) {
    const ConvertOptions& options = *work.options;
    switch (options.command) {
        case kCmdToTis620: {
            size_t n = Utf16ToCp874(units, count, work.bytes.data());
            if (n == 0) return true;
            noteBytes(work.bytes.data(), n);
            const int last = work.bytes[n - 1];
            if (options.elevate) ElevateToneMarks(work.bytes.data(), n, work.lastByte);
            work.lastByte = last;
            return WriteAll(work.out, work.bytes.data(), n, error);
        }
        case kCmdPercent: {
            size_t n = Utf16ToCp874(units, count, work.bytes.data());
            noteBytes(work.bytes.data(), n);
            size_t escaped = Cp874ToPercent(work.bytes.data(), n, work.text.data());
            NarrowAscii(work.text.data(), escaped, work.bytes.data());
            return WriteAll(work.out, work.bytes.data(), escaped, error);
        }
        case kCmdEntities:
            return WriteAll(work.out, work.bytes.data(), EntitiesOf(work, units, count), error);
        default:
            return true;
    }
}

// A run of percent-escaped bytes as UTF-16 at `out`: UTF-8 when the bytes
// are valid UTF-8 beyond ASCII (as URLs carry text today), else code page
// 874 bytes, one character each. Returns the units written.
size_t DecodePercentRun(const unsigned char* run, size_t size, char16_t* out) {
    bool beyondAscii = false;
    for (size_t i = 0; i < size && !beyondAscii; ++i) beyondAscii = run[i] >= 0x80;
    if (beyondAscii) {
        const Utf8Decoded d = Utf8ToUtf16(run, size, true, out);
        if (!d.invalid) return d.written;
    }
    return Cp874ToUtf16(run, size, out);
}

// Appends code point `cp` to `text` at w as UTF-16.
void PutCodePoint(char16_t* text, size_t& w, char32_t cp) {
    if (cp >= 0x10000) {
        text[w++] = HighSurrogateOf(cp);
        text[w++] = LowSurrogateOf(cp);
    } else {
        text[w++] = static_cast<char16_t>(cp);
    }
}

// Decodes units[0, limit) into UTF-8 at work.bytes: a run of adjacent percent
// escapes is read as UTF-8 or code page 874 bytes (DecodePercentRun); a
// reference is the character with its number (MatchWideReferenceAt). An
// escape may start before `limit` and end after it, never beyond `count`. A
// run that reaches `limit` is left for the next block, which may continue it,
// unless `last`. Returns the units used; *size gets the bytes.
size_t DecodeBlock(BlockWork& work, const char16_t* units, size_t count, size_t limit, bool last,
                   size_t* size) {
    char16_t* text = work.text.data();
    size_t w = 0;
    size_t p = 0;
    while (p < limit) {
        int value = 0;
        if (units[p] == u'%' && MatchEscapeAt(units, count, p, &value) == 3) {
            const size_t start = p;
            size_t runLength = 0;
            do {
                work.run[runLength++] = static_cast<unsigned char>(value);
                p += 3;
            } while (p < count && MatchEscapeAt(units, count, p, &value) == 3);
            // The run may go on after what this block holds: keep it whole for
            // the next one (unless it is already very long).
            if (!last && p + 2 >= count && p - start < kLongestKeptRun) {
                p = start;
                break;
            }
            w += DecodePercentRun(work.run.data(), runLength, text + w);
            continue;
        }
        char32_t cp = 0;
        if (units[p] == u'&') {
            if (const size_t length = MatchWideReferenceAt(units, count, p, &cp)) {
                PutCodePoint(text, w, cp);
                p += length;
                continue;
            }
        }
        // Neither half of a surrogate pair begins an escape: the pair is copied
        // whole, so that it reaches the UTF-8 writer in one piece.
        const char16_t u = units[p++];
        text[w++] = u;
        if (IsHighSurrogate(u) && p < count) text[w++] = units[p++];
    }
    *size = Utf16ToUtf8(text, w, work.bytes.data());
    return p;
}

// to-tis620 without --strict: UTF-8 straight to code page 874 bytes, with no
// UTF-16 in between.
bool ConvertUtf8ToCp874Stream(const ConvertOptions& options, Input& in, std::FILE* out, std::string* error,
                              LossCounter& counter) {
    TextReader reader;
    StartText(&reader, &in, options.blockSize);
    std::vector<unsigned char> cp874;
    int lastByte = kTextStart;
    auto decode = [&](const unsigned char* data, size_t size, bool last) {
        if (cp874.size() < size) cp874.resize(size);
        return Utf8ToCp874(data, size, last, cp874.data());
    };
    auto use = [&](const Utf8Decoded& decoded, const unsigned char* data, bool) {
        const size_t n = decoded.written;
        if (n == 0) return true;
        NoteLoss(counter, data, decoded.read, cp874.data(), n);
        const int last = cp874[n - 1];
        if (options.elevate) ElevateToneMarks(cp874.data(), n, lastByte);
        lastByte = last;
        return WriteAll(out, cp874.data(), n, error);
    };
    return ReadValidUtf8(&reader, decode, use, error);
}

// Sizes the buffers of `work` for pieces of up to `units` units.
void SizeBlockWork(BlockWork& work, size_t units) {
    if (work.units.size() >= work.kept + units + kLongestEscape) return;
    const size_t maxUnits = work.kept + units + kLongestEscape;
    work.units.resize(maxUnits);
    switch (work.options->command) {
        case kCmdEntities:
            work.text.resize(kEntityUnitsPerUnit * maxUnits);
            work.bytes.resize(kEntityUnitsPerUnit * maxUnits);
            break;
        case kCmdPercent:
            work.text.resize(kPercentUnitsPerByte * maxUnits);
            work.bytes.resize(kPercentUnitsPerByte * maxUnits);
            break;
        case kCmdDecode:
            work.text.resize(maxUnits);
            work.run.resize(maxUnits);
            work.bytes.resize(kUtf8BytesPerUnit * maxUnits);
            break;
        default:
            work.bytes.resize(maxUnits);
            break;
    }
}

bool ConvertUtf8Stream(const ConvertOptions& options, Input& in, std::FILE* out, std::string* error,
                       ConvertLoss* loss) {
    LossCounter counter;
    counter.loss = options.strict ? nullptr : loss;
    if (options.command == kCmdToTis620 && !options.strict) {
        return ConvertUtf8ToCp874Stream(options, in, out, error, counter);
    }
    TextReader reader;
    StartText(&reader, &in, options.blockSize);
    BlockWork work;
    work.options = &options;
    work.out = out;
    auto decode = [&](const unsigned char* data, size_t size, bool last) {
        SizeBlockWork(work, size);
        return Utf8ToUtf16(data, size, last, work.units.data() + work.kept);
    };
    auto use = [&](const Utf8Decoded& decoded, const unsigned char* data, bool last) {
        const char16_t* units = work.units.data();
        const size_t count = work.kept + decoded.written;
        if (options.command == kCmdDecode) {
            const size_t limit = last ? count : (count >= kLongestEscape ? count - (kLongestEscape - 1) : 0);
            size_t size = 0;
            const size_t used = DecodeBlock(work, units, count, limit, last, &size);
            work.kept = count - used;
            std::memmove(work.units.data(), units + used, work.kept * sizeof(char16_t));
            return WriteAll(out, work.bytes.data(), size, error);
        }
        if (options.strict && !CheckStrict(reader, data, units, count, error)) return false;
        return EncodeBlock(work, units, count, error, [&](const unsigned char* bytes, size_t n) {
            NoteLoss(counter, data, decoded.read, bytes, n);
        });
    };
    return ReadValidUtf8(&reader, decode, use, error);
}

// A conversion as a command: its options, then each input.
int RunConvert(const CommandInfo& command, ConvertCommand which, int argc, char** argv) {
    ConvertOptions options;
    options.command = which;
    FileOptions files;
    bool help = false;
    const int fault = ScanArgs(command, argc, argv, &files, true, &help, [&](ArgScan& scan) {
        const char* arg = argv[scan.i];
        if (which == kCmdToTis620 && std::strcmp(arg, "--elevate") == 0) {
            options.elevate = true;
        } else if ((which == kCmdToTis620 || which == kCmdPercent) && std::strcmp(arg, "--strict") == 0) {
            options.strict = true;
        } else if (which == kCmdToUnicode && std::strcmp(arg, "--force") == 0) {
            options.force = true;
        } else if (which == kCmdEntities && std::strcmp(arg, "--keep-ascii") == 0) {
            options.keepAscii = true;
        } else {
            return UsageError(command, "unknown option " + Quoted(arg) + " for " + command.name);
        }
        return kExitDone;
    });
    if (fault != kExitDone) return fault;
    if (help) return PrintText(command.help);
    if (const int fault = CheckFileOptions(command, files)) return fault;
    return RunOnFiles(files, [&](Input& in, std::FILE* out, std::string* error) {
        ConvertLoss loss;
        if (!ConvertStream(options, in, out, error, &loss)) return kExitFailed;
        if (loss.characters > 0) {
            Complain(InputName(in.name) + ": " + std::to_string(loss.characters) +
                     (loss.characters == 1 ? " character" : " characters") +
                     " that code page 874 lacks written as '?', the first at line " + std::to_string(loss.line) +
                     ", column " + std::to_string(loss.column) + " (--strict stops there instead)");
        }
        return kExitDone;
    });
}

}  // namespace

bool ConvertStream(const ConvertOptions& options, Input& in, std::FILE* out, std::string* error,
                   ConvertLoss* loss) {
    if (options.command == kCmdToUnicode) return ConvertCp874Stream(options, in, out, error);
    return ConvertUtf8Stream(options, in, out, error, loss);
}

int RunToUnicode(const CommandInfo& command, int argc, char** argv) {
    return RunConvert(command, kCmdToUnicode, argc, argv);
}
int RunToTis620(const CommandInfo& command, int argc, char** argv) {
    return RunConvert(command, kCmdToTis620, argc, argv);
}
int RunEntities(const CommandInfo& command, int argc, char** argv) {
    return RunConvert(command, kCmdEntities, argc, argv);
}
int RunPercent(const CommandInfo& command, int argc, char** argv) {
    return RunConvert(command, kCmdPercent, argc, argv);
}
int RunDecode(const CommandInfo& command, int argc, char** argv) {
    return RunConvert(command, kCmdDecode, argc, argv);
}
