// The lines of signs and words beside Thai: each character of Latin-1 and
// Windows-1252 from 0x80 up (read through iconv) in each of a few places,
// and words with each accented letter from other languages' catalogues.
#include "latin_sign_lines.h"

#include <algorithm>
#include <map>
#include <set>

#include "catalogue_corpus.h"
#include "garble.h"

namespace {

// The printable characters of both pages beyond ASCII, each once.
std::vector<std::string> LatinCharacters() {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (GarbleCodePage page : {kPageLatin1, kPageWindows1252}) {
        for (int b = 0x80; b < 0x100; ++b) {
            const std::string c = ByteThrough(page, static_cast<unsigned char>(b));
            // C1 controls (Latin-1's 0x80 - 0x9F) are not signs.
            if (c.empty() || (c.size() == 2 && static_cast<unsigned char>(c[0]) == 0xC2 &&
                              static_cast<unsigned char>(c[1]) < 0xA0)) {
                continue;
            }
            if (seen.insert(c).second) out.push_back(c);
        }
    }
    return out;
}

// The characters that open a pair, and what closes each.
const std::map<std::string, std::string> kPairs = {
    {"«", "»"}, {"»", "«"}, {"‹", "›"}, {"“", "”"}, {"‘", "’"}, {"„", "“"}, {"¿", "?"}, {"¡", "!"},
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Words of Latin-script languages from their catalogues that hold a letter
// beyond ASCII and nothing outside Latin-1 and Windows-1252, up to `perLetter`
// for each such letter, the most frequent first.
std::vector<std::string> AccentedWords(const std::vector<std::string>& letters, size_t perLetter) {
    static const char* const kLanguages[] = {"fr", "de", "es", "pt", "it", "ca", "da", "nb", "sv",
                                             "is", "fi", "nl", "et", "ga", "gl", "eu", "af", "cy"};
    const std::set<std::string> allowed(letters.begin(), letters.end());
    std::map<std::string, size_t> counts;
    for (const char* language : kLanguages) {
        for (const std::string& line : CatalogueLines(language, true)) {
            size_t i = 0;
            while (i < line.size()) {
                // A word: ASCII letters and characters beyond ASCII.
                size_t end = i;
                bool accented = false, ok = true;
                while (end < line.size()) {
                    const unsigned char b = static_cast<unsigned char>(line[end]);
                    if (IsAsciiLetter(line[end])) {
                        ++end;
                        continue;
                    }
                    if (b < 0x80) break;
                    size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                    const std::string c = line.substr(end, n);
                    ok &= allowed.count(c) > 0;
                    accented = true;
                    end += n;
                }
                if (end == i) {
                    ++i;
                    continue;
                }
                if (accented && ok && end - i >= 4) ++counts[line.substr(i, end - i)];
                i = end;
            }
        }
    }
    std::vector<std::pair<size_t, std::string>> byCount;
    for (const auto& [word, count] : counts) byCount.push_back({count, word});
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::string> out;
    for (const std::string& letter : letters) {
        size_t taken = 0;
        for (const auto& [count, word] : byCount) {
            if (taken == perLetter) break;
            if (word.find(letter) == std::string::npos) continue;
            if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(word);
            ++taken;
        }
    }
    return out;
}

}  // namespace

std::vector<SignLine> LatinSignLines(const std::vector<std::string>& thai) {
    std::vector<SignLine> out;
    if (thai.size() < 2) return out;
    const std::vector<std::string> characters = LatinCharacters();
    size_t turn = 0;
    auto around = [&](size_t k) -> const std::string& { return thai[(turn + k) % thai.size()]; };
    for (const std::string& c : characters) {
        for (int context = 0; context < 3; ++context, turn += 2) {
            const std::string& a = around(0);
            const std::string& b = around(1);
            out.push_back({a + " " + c + " " + b, c + " alone", "alone", false});
            out.push_back({a + c + b, c + " between Thai", "between Thai", false});
            out.push_back({a + " " + c + "20 " + b, c + " before digits", "before digits", false});
            out.push_back({a + " 20" + c + " " + b, c + " after digits", "after digits", false});
            out.push_back({a + c, c + " at the end", "at the end", false});
            out.push_back({c + a, c + " at the start", "at the start", false});
            out.push_back({a + " " + c + c + c, c + " repeated", "repeated", false});
            const auto pair = kPairs.find(c);
            if (pair != kPairs.end()) out.push_back({a + " " + c + b + pair->second, c + " around Thai", "around Thai", false});
        }
    }
    for (const std::string& word : AccentedWords(characters, 3)) {
        for (int context = 0; context < 2; ++context, turn += 2) {
            const std::string& a = around(0);
            const std::string& b = around(1);
            out.push_back({a + " " + word + " " + b, word, "word", true});
            out.push_back({a + word + b, word + " between Thai", "word between Thai", true});
        }
    }
    return out;
}
