// The one text reader and the one line splitter of tolvane-cli.
#include "text_reader.h"

#include <cstring>

#include "utf16.h"

namespace {

// Reads one more block after the bytes held over; grows the buffer if a
// caller held over more than a sequence.
bool ReadMore(TextReader* r, std::string* error) {
    if (r->atEnd) return true;
    if (r->bytes.size() < r->carried + r->blockSize) r->bytes.resize(r->carried + r->blockSize);
    size_t got = 0;
    if (!ReadInput(*r->in, r->bytes.data() + r->carried, r->blockSize, &got, &r->atEnd, error)) return false;
    r->carried += got;
    return true;
}

void DropRaw(TextReader* r, size_t count) {
    std::memmove(r->bytes.data(), r->bytes.data() + count, r->carried - count);
    r->carried -= count;
    r->offset += count;
}

// Whether the bytes held are the start of a byte order mark, but not a whole
// one: then the next bytes must be read to tell.
bool MayBeByteOrderMark(const TextReader* r) {
    const unsigned char* b = r->bytes.data();
    switch (r->carried) {
    case 0: return true;
    case 1: return b[0] == 0xEF || b[0] == 0xFF || b[0] == 0xFE;
    case 2: return b[0] == 0xEF && b[1] == 0xBB;
    default: return false;
    }
}

// Looks for a byte order mark at the start of the input. It reads no further
// than it must to tell, so that a short line typed into a pipe is not kept
// waiting.
bool Start(TextReader* r, std::string* error) {
    while (MayBeByteOrderMark(r) && !r->atEnd) {
        if (!ReadMore(r, error)) return false;
    }
    r->started = true;
    const unsigned char* b = r->bytes.data();
    if (r->carried >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        r->byteOrderMark = true;
        DropRaw(r, 3);
    } else if (r->carried >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        r->byteOrderMark = true;
        r->encoding = b[0] == 0xFF ? kTextUtf16Le : kTextUtf16Be;
        DropRaw(r, 2);
    }
    return true;
}

// UTF-16 input: the whole characters of the raw bytes held, as UTF-8 after
// what the caller left of the last piece. A lone surrogate is an error.
bool Utf16Piece(TextReader* r, size_t* rawUsed, std::string* error) {
    const bool little = r->encoding == kTextUtf16Le;
    const unsigned char* b = r->bytes.data();
    const size_t units = r->carried / 2;
    size_t u = 0;
    while (u < units) {
        auto unit = [&](size_t k) -> char16_t {
            return little ? static_cast<char16_t>(b[2 * k] | b[2 * k + 1] << 8)
                          : static_cast<char16_t>(b[2 * k] << 8 | b[2 * k + 1]);
        };
        const char16_t first = unit(u);
        char32_t cp = first;
        size_t take = 1;
        if (IsHighSurrogate(first)) {
            if (u + 1 >= units && !r->atEnd) break;  // its other half comes with the next block
            if (u + 1 >= units || !IsLowSurrogate(unit(u + 1))) {
                *error = "invalid UTF-16 at byte " + std::to_string(r->offset + 2 * u);
                return false;
            }
            cp = CombineSurrogates(first, unit(u + 1));
            take = 2;
        } else if (IsLowSurrogate(first)) {
            *error = "invalid UTF-16 at byte " + std::to_string(r->offset + 2 * u);
            return false;
        }
        unsigned char* w;
        const size_t at = r->utf8.size();
        const size_t length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        r->utf8.resize(at + length);
        w = r->utf8.data() + at;
        if (length == 1) {
            w[0] = static_cast<unsigned char>(cp);
        } else if (length == 2) {
            w[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
            w[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else if (length == 3) {
            w[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
            w[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
            w[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            w[0] = static_cast<unsigned char>(0xF0 | cp >> 18);
            w[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
            w[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
            w[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        }
        u += take;
    }
    if (r->atEnd && r->carried % 2 != 0 && u == units) {
        *error = "invalid UTF-16 at byte " + std::to_string(r->offset + 2 * units) +
                 ": the input ends inside a unit";
        return false;
    }
    *rawUsed = 2 * u;
    return true;
}

}  // namespace

void StartText(TextReader* reader, Input* in, size_t blockSize) {
    *reader = TextReader{};
    reader->in = in;
    reader->blockSize = blockSize;
    reader->bytes.resize(blockSize + 8);
}

bool NextText(TextReader* r, const unsigned char** data, size_t* size, bool* last, std::string* error) {
    if (!r->started) {
        if (!Start(r, error)) return false;
        if (r->carried == 0 && !ReadMore(r, error)) return false;
    } else if (!ReadMore(r, error)) {
        return false;
    }
    if (r->encoding == kTextUtf8) {
        *data = r->bytes.data();
        *size = r->carried;
        *last = r->atEnd;
        r->handed = r->carried;
        return true;
    }
    size_t rawUsed = 0;
    if (!Utf16Piece(r, &rawUsed, error)) return false;
    DropRaw(r, rawUsed);
    *data = r->utf8.data();
    *size = r->utf8.size();
    *last = r->atEnd && r->carried == 0;
    r->handed = r->utf8.size();
    return true;
}

void TakeText(TextReader* r, size_t used) {
    if (r->encoding == kTextUtf8) {
        DropRaw(r, used);
    } else {
        r->utf8.erase(r->utf8.begin(), r->utf8.begin() + static_cast<std::ptrdiff_t>(used));
    }
}

size_t TextOffset(const TextReader& r, size_t index) {
    if (r.encoding == kTextUtf8) return r.offset + index;
    // UTF-16: two bytes a character, four for one beyond U+FFFF (four bytes of
    // UTF-8), counted back from the bytes not yet turned into UTF-8.
    size_t raw = 0;
    for (size_t i = index; i < r.utf8.size(); ++i) {
        const unsigned char b = r.utf8[i];
        if ((b & 0xC0) != 0x80) raw += b >= 0xF0 ? 4 : 2;
    }
    return r.offset - raw;
}

namespace {

bool HandLine(LineSplitter* s, const unsigned char* text, size_t size, bool complete,
              const std::function<bool(const Line&)>& use) {
    size_t content = size;
    if (complete && content > 0 && text[content - 1] == '\n') {
        --content;
        if (content > 0 && text[content - 1] == '\r') --content;
    }
    const Line line{text, content, text + content, size - content, s->cut};
    s->cut = false;
    return use(line);
}

// Cuts pieces off the gathered line while it is longer than the longest.
bool CutLongLine(LineSplitter* s, bool complete, const std::function<bool(const Line&)>& use) {
    for (;;) {
        size_t content = s->line.size();
        if (complete && content > 0 && s->line[content - 1] == '\n') --content;
        if (complete && content > 0 && s->line[content - 1] == '\r') --content;
        if (content <= s->longest) return true;
        const unsigned char* b = s->line.data();
        size_t cut = s->longest;
        while (cut > 0 && b[cut - 1] != ' ' && b[cut - 1] != '\t') --cut;
        if (cut == 0) {
            cut = s->longest;
            for (int back = 0; back < 3 && cut > 1 && (b[cut] & 0xC0) == 0x80; ++back) --cut;
        }
        const Line piece{b, cut, b + cut, 0, s->cut};
        s->cut = true;
        if (!use(piece)) return false;
        s->line.erase(s->line.begin(), s->line.begin() + static_cast<std::ptrdiff_t>(cut));
    }
}

}  // namespace

bool SplitLines(LineSplitter* s, const unsigned char* data, size_t size, bool last,
                const std::function<bool(const Line&)>& use) {
    size_t p = 0;
    while (p < size) {
        const auto* nl = static_cast<const unsigned char*>(std::memchr(data + p, '\n', size - p));
        const size_t next = nl ? static_cast<size_t>(nl - data) + 1 : size;
        if (s->line.empty() && nl && next - p <= s->longest) {
            // A whole line within the piece: handed on where it stands.
            if (!HandLine(s, data + p, next - p, true, use)) return false;
        } else {
            s->line.insert(s->line.end(), data + p, data + next);
            if (!CutLongLine(s, nl != nullptr, use)) return false;
            if (nl) {
                if (!HandLine(s, s->line.data(), s->line.size(), true, use)) return false;
                s->line.clear();
            }
        }
        p = next;
    }
    if (last && !s->line.empty()) {
        if (!HandLine(s, s->line.data(), s->line.size(), false, use)) return false;
        s->line.clear();
    }
    return true;
}
