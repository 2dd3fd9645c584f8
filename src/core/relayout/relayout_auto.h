// Which runs of a line were typed with the other keyboard layout on, and the
// line put back: Thai typed under US (l;ylfu for สวัสดี) and English typed
// under Kedmanee (้ำสสน for hello), or under Pattachote. Judged by the
// compiled-in character models of Thai, English and other languages' text
// (src/core/model/): platform-free, nothing read at run time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "layout_keys.h"

struct RelayoutCounts {
    size_t toThai = 0;     // runs put back from US keys to Thai
    size_t toEnglish = 0;  // runs put back from Kedmanee keys to English
};

// The line (without its LF; a CR at its end stays where it is) with each run
// between spaces that was clearly typed with the other layout put back, and
// everything else as it was; `layout` is the Thai layout of the keys. Adds
// what it changed to *counts.
std::u16string RelayoutLineAuto(std::u16string_view line, RelayoutCounts* counts, KeyLayout layout = kKedmanee);
