// Repair of garbled Thai, one line at a time: Thai that went through the wrong
// code page once or twice is read back the way it went wrong. A line changes
// only when a reading of it is far likelier as Thai, under the character model
// of Thai text, than the line as it stands is under the best model that
// explains it (Thai, other languages, English); anything else passes unchanged.
//
// The kinds (the original is สวัสดี):
//   1  code page 874 bytes read as Windows-1252 or Latin-1      ÊÇÑÊ´Õ
//   2  code page 874 bytes read as another single-byte page     ĘÇŃĘ´Ő
//   3  UTF-8 read as code page 874                              เธชเธงเธฑเธชเธ”เธต
//   4  UTF-8 read as Windows-1252 or Latin-1                    à¸ªà¸§à¸±à¸ªà¸”à¸µ
//   5  UTF-8 read as Windows-1252 twice                         Ã Â¸Âª...
//   6  kind 3 with the undefined bytes replaced by U+FFFD or dropped: the lost
//      characters are chosen by a search under the same model, helped by
//      the Thai words' frequencies.
//   7  kind 4 through Windows-1252 with its five undefined bytes (0x81, 0x8D,
//      0x8F, 0x90, 0x9D) replaced by U+FFFD or dropped, chosen as in kind 6:
//      ก ญ ฏ ฐ ฝ and แ ํ ๏ ๐ lose their last byte that way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum RepairKind {
    kRepairNone = 0,
    kRepairCp874AsLatin1 = 1,
    kRepairCp874AsOtherPage = 2,
    kRepairUtf8AsCp874 = 3,
    kRepairUtf8AsLatin1 = 4,
    kRepairUtf8AsLatin1Twice = 5,
    kRepairUtf8AsCp874Lossy = 6,
    kRepairUtf8AsLatin1Lossy = 7,
};
inline constexpr int kRepairKindCount = 8;

struct RepairedLine {
    RepairKind kind = kRepairNone;  // kRepairNone: the line stands as it is
    std::string text;               // the repair, in UTF-8 (empty for kRepairNone)
    size_t lost = 0;                // characters it could not restore (U+FFFD left)
    size_t chosen = 0;              // lost characters the model chose (a guess: kinds 2, 6, 7)
    const char* codePage = "";      // the code page the line went through
    bool malformed = false;         // the line is not valid UTF-8, and stands as it is
};

// Whether lost characters are chosen by the model (kinds 6 and 7), or every one
// of them stays U+FFFD while the rest of the repair is made.
enum LostCharacters { kChooseLost, kKeepLostAsReplacement };

// Judges one line of UTF-8 without its line end. A line that is not valid
// UTF-8 stands as it is, with `malformed` set: callers need not check first.
// The reading is decided the same way whatever `lost` says.
RepairedLine RepairLine(std::string_view line, LostCharacters lost = kChooseLost);

// Whether a line of UTF-8 is certainly not garbled: valid UTF-8 of ASCII, Thai,
// and characters that no code page of the repair gives a byte of a Thai
// letter (emoji, zero-width space, “ … – €...; U+FFFD aside), with none of
// the letter pairs that UTF-8 read as code page 874 leaves. RepairLine leaves
// every such line as it is: the quick test that lets clean text through
// without further work.
bool IsLineCertainlyClean(std::string_view line);
