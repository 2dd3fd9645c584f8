// The one reader of text input for every command of tolvane-cli that reads
// Unicode text, and the one line splitter of the commands that judge lines.
//
// The reader takes an input block by block and hands out its bytes as UTF-8,
// keeping the bytes of a sequence that a block boundary cuts for the next
// block. At the start it looks for a byte order mark: the UTF-8 one is taken
// off (and remembered), and one of UTF-16LE or UTF-16BE makes it read UTF-16
// and hand out its UTF-8. It knows where each block stands in the input, so
// that a fault names its byte: "invalid UTF-8 at byte N".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common.h"
#include "utf8.h"

enum TextEncoding { kTextUtf8, kTextUtf16Le, kTextUtf16Be };

struct TextReader {
    Input* in = nullptr;
    size_t blockSize = kDefaultBlockSize;
    std::vector<unsigned char> bytes;  // bytes[0, carried): held over; then the block read
    std::vector<unsigned char> utf8;   // UTF-16 input: the block as UTF-8
    size_t carried = 0;
    size_t offset = 0;                 // input offset of bytes[0]
    size_t handed = 0;                 // bytes handed out by the last NextText
    bool started = false;              // the byte order mark has been looked for
    bool atEnd = false;                // the input has no more
    bool byteOrderMark = false;        // the input started with one (of any encoding)
    TextEncoding encoding = kTextUtf8;
};

// Starts reading `in`.
void StartText(TextReader* reader, Input* in, size_t blockSize = kDefaultBlockSize);

// The next piece of the text as UTF-8 (after the bytes held over): *data and
// *size, and *last when nothing follows it. Returns false on a read error or
// on input that is not UTF-16 where it must be, with the reason in *error.
// A piece may end inside a UTF-8 sequence unless *last: the caller says with
// TakeText how many bytes it used, and the rest comes again at the start of
// the next piece.
bool NextText(TextReader* reader, const unsigned char** data, size_t* size, bool* last,
              std::string* error);
// The caller of NextText used `used` bytes of the piece.
void TakeText(TextReader* reader, size_t used);
// The input offset of byte `index` of the piece in hand (UTF-16 input: of the
// character it belongs to).
size_t TextOffset(const TextReader& reader, size_t index);

// Reads the whole input as valid UTF-8, decoding each piece with `decode`
// (which reads as Utf8ToUtf16 does: a cut sequence waits unless atEnd, the
// first invalid one stops it) and handing what it decoded to `use`. Invalid
// UTF-8 stops it after what came before has been used, with the error
// "invalid UTF-8 at byte N". The usual loop of a command that converts text.
template <class Decode, class Use>
bool ReadValidUtf8(TextReader* reader, Decode decode, Use use, std::string* error) {
    for (;;) {
        const unsigned char* data;
        size_t size;
        bool last;
        if (!NextText(reader, &data, &size, &last, error)) return false;
        const Utf8Decoded decoded = decode(data, size, last);
        if (!use(decoded, data, last || decoded.invalid)) return false;
        if (decoded.invalid) {
            *error = "invalid UTF-8 at byte " + std::to_string(TextOffset(*reader, decoded.read));
            return false;
        }
        TakeText(reader, decoded.read);
        if (last) return true;
    }
}

// The longest line that the line splitter hands on whole: a longer one comes
// in pieces, each cut after its last space or tab, or where a UTF-8 sequence
// starts when it has none.
inline constexpr size_t kLongestLine = 1 << 20;

// Splits a stream of bytes into lines. Whole lines within one piece are handed
// on where they stand; a line that runs on into the next piece is gathered.
struct LineSplitter {
    std::vector<unsigned char> line;  // the line in progress
    size_t longest = kLongestLine;
    bool cut = false;                 // the line in progress follows a piece cut off
};

// One line or piece of a line: its text without the line end, the line end
// ("\n", "\r\n" or nothing at the end of the input or of a cut piece), and
// whether it continues a line of which a piece came before.
struct Line {
    const unsigned char* text;
    size_t size;
    const unsigned char* end;
    size_t endSize;
    bool continued;
};

// Hands each line that `data` completes to `use`; with `last`, the rest too.
// Returns false as soon as `use` does.
bool SplitLines(LineSplitter* splitter, const unsigned char* data, size_t size, bool last,
                const std::function<bool(const Line&)>& use);
