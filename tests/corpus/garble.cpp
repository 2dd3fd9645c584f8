// Garbling: bytes read through the wrong code page with glibc iconv, one byte
// at a time, and written back as UTF-8.
#include "garble.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kIconvNames[kPageCount] = {
    "CP874", "CP1252", "ISO-8859-1", "CP1250", "ISO-8859-2", "CP1251", "CP1257", "CP1253", "CP1254",
};

// How an undefined byte reads: as the character of its value, as U+FFFD, or
// not at all.
enum Undefined { kAsItself, kAsReplacement, kDropped };

// The UTF-8 of each of the 256 bytes through `page`, empty where iconv finds
// the byte undefined. Worked out once per page.
const std::vector<std::string>& ByteTable(GarbleCodePage page) {
    static std::mutex mutex;
    static std::map<GarbleCodePage, std::vector<std::string>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = tables.find(page);
    if (found != tables.end()) return found->second;
    std::vector<std::string> table(256);
    iconv_t cd = iconv_open("UTF-8", kIconvNames[page]);
    for (int b = 0; b < 256 && cd != reinterpret_cast<iconv_t>(-1); ++b) {
        char in[1] = {static_cast<char>(b)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {
            table[b].assign(out, sizeof out - outLeft);
        }
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return tables.emplace(page, std::move(table)).first->second;
}

std::string Utf8OfCodePoint(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string BytesThrough(std::string_view bytes, GarbleCodePage page, Undefined undefined) {
    const std::vector<std::string>& table = ByteTable(page);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (!table[b].empty()) out += table[b];
        else if (undefined == kAsItself) out += Utf8OfCodePoint(b);
        else if (undefined == kAsReplacement) out += "\xEF\xBF\xBD";
    }
    return out;
}

// The code page 874 bytes of a UTF-8 text through iconv, '?' for each
// character it lacks (and for each byte of invalid UTF-8).
std::string Cp874BytesOf(std::string_view utf8) {
    iconv_t cd = iconv_open("CP874", "UTF-8");
    std::string out;
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.resize(utf8.size() + 1);
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    size_t written = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + written;
        size_t outLeft = out.size() - written;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        written = out.size() - outLeft;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // A character code page 874 lacks (EILSEQ) or a cut sequence: one
        // '?' for the whole character.
        size_t skip = 1;
        const unsigned char lead = static_cast<unsigned char>(*in);
        if (lead >= 0xF0) skip = 4;
        else if (lead >= 0xE0) skip = 3;
        else if (lead >= 0xC0) skip = 2;
        if (skip > inLeft) skip = inLeft;
        in += skip;
        inLeft -= skip;
        if (written >= out.size()) out.resize(out.size() * 2);
        out[written++] = '?';
    }
    iconv_close(cd);
    out.resize(written);
    return out;
}

}  // namespace

const char* IconvNameOf(GarbleCodePage page) { return kIconvNames[page]; }

std::string ThroughCp874(std::string_view utf8) {
    return BytesThrough(Cp874BytesOf(utf8), kPageWindows874, kAsItself);
}

std::string GarbleCp874Through(std::string_view utf8, GarbleCodePage page) {
    return BytesThrough(Cp874BytesOf(utf8), page, kAsItself);
}

std::string GarbleCp874ThroughLossy(std::string_view utf8, GarbleCodePage page) {
    return BytesThrough(Cp874BytesOf(utf8), page, kAsReplacement);
}

std::string GarbleUtf8Through(std::string_view utf8, GarbleCodePage page) {
    return BytesThrough(utf8, page, kAsItself);
}

std::string GarbleUtf8ThroughCp874Lossy(std::string_view utf8, bool replace) {
    return BytesThrough(utf8, kPageWindows874, replace ? kAsReplacement : kDropped);
}

std::string GarbleUtf8ThroughWindows1252Lossy(std::string_view utf8, bool replace) {
    return BytesThrough(utf8, kPageWindows1252, replace ? kAsReplacement : kDropped);
}

std::string ByteThrough(GarbleCodePage page, unsigned char b) { return ByteTable(page)[b]; }
