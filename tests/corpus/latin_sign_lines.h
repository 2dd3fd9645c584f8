// Real-looking Thai lines with signs and words of Latin-1 and Windows-1252
// beside the Thai: the text on which a repair through a Latin page would be a
// false repair. Built systematically from every printable character of both
// pages (currency, units, degrees, ©, ®, fractions, guillemets, quotes...) in
// a few ways it stands next to Thai, and from real words of Latin-script
// languages (the message catalogues) with each accented letter.
#pragma once

#include <string>
#include <vector>

struct SignLine {
    std::string line;  // UTF-8
    std::string what;  // the sign or word, and how it stands ("£ before digits")
    std::string how;   // how it stands ("before digits"; "word", "word between Thai")
    bool word;         // a word of another language, not a sign
};

// The lines, with `thai` (clean real Thai lines, a few dozen are enough) as
// the text around each sign or word.
std::vector<SignLine> LatinSignLines(const std::vector<std::string>& thai);
