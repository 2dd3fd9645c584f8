// Both directions of the key-by-key mapping of each Thai layout, from its
// table and the code page 874 decoding: the Thai of a key is the Unicode of
// its TIS-620 byte. Every map is built at compile time.
#include "layout_keys.h"

#include <array>

#include "cp874_table.h"
#include "kedmanee_table.h"
#include "pattachote_table.h"

namespace {

// US characters '!' (33) to '~' (126), the widest range a layout covers.
constexpr int kFirstKey = 33;
constexpr int kLastKey = 126;
constexpr int kKeys = kLastKey - kFirstKey + 1;

// One layout's two maps: the Unicode character of each US key character (0
// where the layout has no such key), and the inverse over the two blocks that
// a layout's characters come from, ASCII (slots 0x00 - 0x7F) and Thai
// (U+0E00 - U+0E7F, slots 0x80 - 0xFF), 0 where no key gives the character.
struct LayoutMaps {
    std::array<char16_t, kKeys> thai{};
    std::array<char16_t, 256> us{};
};

constexpr int SlotOf(char16_t c) {
    if (c < 0x80) return c;
    if (c >= 0x0E00 && c < 0x0E80) return c - 0x0E00 + 0x80;
    return -1;
}

// `table` holds the TIS-620 bytes of keys first..last. Where two keys give one
// character, the later key wins (Pattachote's '_': '`' over '&').
template <size_t N>
constexpr LayoutMaps MakeMaps(const unsigned char (&table)[N], int first) {
    LayoutMaps maps;
    for (size_t i = 0; i < N; ++i) {
        const int code = first + static_cast<int>(i);
        const char16_t c = kCp874ToUtf16[table[i]];
        maps.thai[code - kFirstKey] = c;
        maps.us[SlotOf(c)] = static_cast<char16_t>(code);
    }
    return maps;
}

constexpr LayoutMaps kKedmaneeMaps = MakeMaps(g_kedmaneeTable, kKedmaneeFirst);
constexpr LayoutMaps kPattachoteMaps = MakeMaps(g_pattachoteTable, kPattachoteFirst);

const LayoutMaps& MapsOf(KeyLayout layout) { return layout == kPattachote ? kPattachoteMaps : kKedmaneeMaps; }

}  // namespace

bool IsUsKeyChar(char16_t c, KeyLayout layout) {
    return c >= kFirstKey && c <= kLastKey && MapsOf(layout).thai[c - kFirstKey] != 0;
}

bool IsThaiKeyChar(char16_t c, KeyLayout layout) {
    const int slot = SlotOf(c);
    return slot >= 0 && MapsOf(layout).us[slot] != 0;
}

char16_t UsKeyToThai(char16_t c, KeyLayout layout) {
    if (c < kFirstKey || c > kLastKey) return c;
    const char16_t thai = MapsOf(layout).thai[c - kFirstKey];
    return thai != 0 ? thai : c;
}

char16_t ThaiKeyToUs(char16_t c, KeyLayout layout) {
    const int slot = SlotOf(c);
    if (slot < 0) return c;
    const char16_t us = MapsOf(layout).us[slot];
    return us != 0 ? us : c;
}

void UsKeysToThai(const char16_t* text, size_t count, char16_t* out, KeyLayout layout) {
    const LayoutMaps& maps = MapsOf(layout);
    for (size_t i = 0; i < count; ++i) {
        const char16_t c = text[i];
        const char16_t thai = c >= kFirstKey && c <= kLastKey ? maps.thai[c - kFirstKey] : 0;
        out[i] = thai != 0 ? thai : c;
    }
}

void ThaiKeysToUs(const char16_t* text, size_t count, char16_t* out, KeyLayout layout) {
    const LayoutMaps& maps = MapsOf(layout);
    for (size_t i = 0; i < count; ++i) {
        const char16_t c = text[i];
        const int slot = SlotOf(c);
        const char16_t us = slot >= 0 ? maps.us[slot] : 0;
        out[i] = us != 0 ? us : c;
    }
}
