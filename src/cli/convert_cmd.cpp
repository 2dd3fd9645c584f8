// to-unicode, to-tis620, entities, percent and decode. Each block of UTF-8
// from the one text reader is read into UTF-16 units (or straight into code
// page 874 bytes), handed to the core, and its result written out. What a
// block boundary cuts in two (an escape, a tone mark and the vowel before it)
// is carried over to the next block.
#include "convert_cmd.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cp874.h"
#include "escapes.h"
#include "text_reader.h"
#include "utf16.h"
#include "utf8.h"

const char kToUnicodeSynopsis[] = "[-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";
const char kToTis620Synopsis[] = "[--elevate] [--strict] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";
const char kEntitiesSynopsis[] = "[-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";
const char kPercentSynopsis[] = "[--strict] [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";
const char kDecodeSynopsis[] = "[-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]";

const char kToUnicodeHelp[] =
    "Usage: tolvane-cli to-unicode [-o OUT | -i [--backup SUFFIX]] [--quiet] [FILE...]\n"
    "\n"
    "Reads code page 874 (TIS-620) bytes and writes UTF-8.\n";

const char kToTis620Help[] =
    "Usage: tolvane-cli to-tis620 [--elevate] [--strict] [-o OUT | -i] [FILE...]\n"
    "\n"
    "Reads UTF-8 and writes code page 874 bytes. A character that code page 874\n"
    "lacks becomes '?'.\n"
    "  --elevate  smart tone-mark elevation, for old fonts\n"
    "  --strict   a character that code page 874 lacks is an error instead\n";

const char kEntitiesHelp[] =
    "Usage: tolvane-cli entities [-o OUT | -i] [FILE...]\n"
    "\n"
    "Reads UTF-8 and writes every character as a decimal numeric character\n"
    "reference (&#3585;).\n";

const char kPercentHelp[] =
    "Usage: tolvane-cli percent [--strict] [-o OUT | -i] [FILE...]\n"
    "\n"
    "Reads UTF-8 and writes every character as %xx escapes of its code page 874\n"
    "byte. A character that code page 874 lacks becomes %3f ('?').\n"
    "  --strict   a character that code page 874 lacks is an error instead\n";

const char kDecodeHelp[] =
    "Usage: tolvane-cli decode [-o OUT | -i] [FILE...]\n"
    "\n"
    "Reads UTF-8 with escapes and writes UTF-8: %xx is read as a code page 874\n"
    "byte, &#NN; to &#NNNN; as a character. What it does not read stays as it is:\n"
    "escapes of the value 0 (%00, &#00;), references of one digit or of five or\n"
    "more, and named or hexadecimal references.\n";

namespace {

// The longest escape: "&#NNNN;". A reader that stops short of the end keeps
// this many units minus one for the next block.
constexpr size_t kLongestEscape = 7;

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
bool ConvertCp874Stream(const ConvertOptions& options, Input& in, std::FILE* out, std::string* error) {
    static const std::array<uint32_t, 256> words = Cp874Utf8Words();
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

// Converts the units of one block with the core and writes the result.
bool EncodeBlock(BlockWork& work, const char16_t* units, size_t count, std::string* error) {
    const ConvertOptions& options = *work.options;
    switch (options.command) {
        case kCmdToTis620: {
            size_t n = Utf16ToCp874(units, count, work.bytes.data());
            if (n == 0) return true;
            const int last = work.bytes[n - 1];
            if (options.elevate) ElevateToneMarks(work.bytes.data(), n, work.lastByte);
            work.lastByte = last;
            return WriteAll(work.out, work.bytes.data(), n, error);
        }
        case kCmdPercent: {
            size_t n = Utf16ToCp874(units, count, work.bytes.data());
            size_t escaped = Cp874ToPercent(work.bytes.data(), n, work.text.data());
            NarrowAscii(work.text.data(), escaped, work.bytes.data());
            return WriteAll(work.out, work.bytes.data(), escaped, error);
        }
        case kCmdEntities: {
            size_t n = Utf16ToEntities(units, count, work.text.data());
            NarrowAscii(work.text.data(), n, work.bytes.data());
            return WriteAll(work.out, work.bytes.data(), n, error);
        }
        default:
            return true;
    }
}

// Decodes units[0, limit) into UTF-8 at work.bytes: a percent escape is a code
// page 874 byte, and a run of them is read as one byte text; a reference is the
// character with its number. An escape may start before `limit` and end after
// it, never beyond `count`. Returns the units used; *size gets the bytes.
size_t DecodeBlock(BlockWork& work, const char16_t* units, size_t count, size_t limit, size_t* size) {
    char16_t* text = work.text.data();
    size_t w = 0;
    size_t p = 0;
    while (p < limit) {
        int value = 0;
        size_t length = MatchEscapeAt(units, count, p, &value);
        if (length == 3) {
            size_t runLength = 0;
            do {
                work.run[runLength++] = static_cast<unsigned char>(value);
                p += 3;
            } while (p < limit && (length = MatchEscapeAt(units, count, p, &value)) == 3);
            w += Cp874ToUtf16(work.run.data(), runLength, text + w);
            continue;
        }
        if (length != 0) {
            text[w++] = static_cast<char16_t>(value);
            p += length;
            continue;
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
bool ConvertUtf8ToCp874Stream(const ConvertOptions& options, Input& in, std::FILE* out, std::string* error) {
    TextReader reader;
    StartText(&reader, &in, options.blockSize);
    std::vector<unsigned char> cp874;
    int lastByte = kTextStart;
    auto decode = [&](const unsigned char* data, size_t size, bool last) {
        if (cp874.size() < size) cp874.resize(size);
        return Utf8ToCp874(data, size, last, cp874.data());
    };
    auto use = [&](const Utf8Decoded& decoded, const unsigned char*, bool) {
        const size_t n = decoded.written;
        if (n == 0) return true;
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

bool ConvertUtf8Stream(const ConvertOptions& options, Input& in, std::FILE* out, std::string* error) {
    if (options.command == kCmdToTis620 && !options.strict) {
        return ConvertUtf8ToCp874Stream(options, in, out, error);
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
            const size_t used = DecodeBlock(work, units, count, limit, &size);
            work.kept = count - used;
            std::memmove(work.units.data(), units + used, work.kept * sizeof(char16_t));
            return WriteAll(out, work.bytes.data(), size, error);
        }
        if (options.strict && !CheckStrict(reader, data, units, count, error)) return false;
        return EncodeBlock(work, units, count, error);
    };
    return ReadValidUtf8(&reader, decode, use, error);
}

// A conversion as a command: its options, then each input.
int RunConvert(const CommandInfo& command, ConvertCommand which, int argc, char** argv) {
    ConvertOptions options;
    options.command = which;
    FileOptions files;
    ArgScan scan{argc, argv, 0};
    for (; scan.i < argc; ++scan.i) {
        int status = kExitDone;
        switch (TakeArg(command, scan, &files, true, &status)) {
            case kArgTaken:
                continue;
            case kArgHelp:
                return PrintText(command.help);
            case kArgWrong:
                return status;
            case kArgNotShared:
                break;
        }
        const char* arg = argv[scan.i];
        if (which == kCmdToTis620 && std::strcmp(arg, "--elevate") == 0) {
            options.elevate = true;
        } else if ((which == kCmdToTis620 || which == kCmdPercent) && std::strcmp(arg, "--strict") == 0) {
            options.strict = true;
        } else {
            return UsageError(command, "unknown option " + Quoted(arg) + " for " + command.name);
        }
    }
    if (const int fault = CheckFileOptions(command, files)) return fault;
    return RunOnFiles(command, files, [&](Input& in, std::FILE* out, std::string* error) {
        return ConvertStream(options, in, out, error) ? kExitDone : kExitFailed;
    });
}

}  // namespace

bool ConvertStream(const ConvertOptions& options, Input& in, std::FILE* out, std::string* error) {
    if (options.command == kCmdToUnicode) return ConvertCp874Stream(options, in, out, error);
    return ConvertUtf8Stream(options, in, out, error);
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
