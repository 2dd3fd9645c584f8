// The repair's real-world cases, kept as data in tests/corpus/repair_cases/
// (see the README there): found and made-up lines stand as they are when
// clean and come back exactly from every lossless garbling, and from a lossy
// one with every character right but those it lost (which are guesses, and
// counted); negative lines stand as they are; known failures are expected to
// fail, and said when they pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "garblings.h"
#include "repair.h"
#include "utf8.h"

namespace {

struct Case {
    std::string file;
    int line;
    std::string text;
};

// `\uXXXX` and `\UXXXXXXXX` as their characters.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const size_t digits = s[i] == '\\' && i + 1 < s.size() ? (s[i + 1] == 'u' ? 4 : s[i + 1] == 'U' ? 8 : 0) : 0;
        if (digits && i + 2 + digits <= s.size()) {
            AppendUtf8(&out, static_cast<char32_t>(std::stoul(s.substr(i + 2, digits), nullptr, 16)));
            i += 1 + digits;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The fields of each case line of `name` (TAB-separated, comments and empty
// lines left out).
std::vector<std::pair<int, std::vector<std::string>>> ReadFields(const std::string& name) {
    std::ifstream in(std::string(TOLVANE_REPAIR_CASES) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::pair<int, std::vector<std::string>>> out;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(Unescape(line.substr(start, tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        out.push_back({number, std::move(fields)});
    }
    return out;
}

std::vector<Case> ReadCases(const std::string& name) {
    std::vector<Case> cases;
    for (auto& [number, fields] : ReadFields(name)) cases.push_back({name, number, fields[0]});
    return cases;
}

// For a lossy garbling: whether `out` differs from `expected` only where
// `g` lost a character (a guess there may be wrong, and is counted).
bool RightBesideLostCharacters(const Garbling& g, const std::string& expected, const std::string& out,
                               size_t* lost, size_t* guessedRight) {
    std::u32string want, got;
    if (!Utf8ToCodePoints(expected, &want) || !Utf8ToCodePoints(out, &got) || want.size() != got.size()) {
        return false;
    }
    for (size_t i = 0; i < want.size(); ++i) {
        std::string one;
        AppendUtf8(&one, want[i]);
        const bool wasLost = g.garble(one) != g.intact(one);
        *lost += wasLost;
        *guessedRight += wasLost && got[i] == want[i];
        if (!wasLost && got[i] != want[i]) return false;
    }
    return true;
}

std::string Output(const std::string& line) {
    const RepairedLine r = RepairLine(line);
    return r.kind == kRepairNone ? line : r.text;
}

// The name known-failures.txt gives a case that is changed when it is clean.
constexpr const char* kAsItStands = "as it stands";

// (garbling, case) of each known failure.
std::set<std::pair<std::string, std::string>> KnownFailures() {
    std::set<std::pair<std::string, std::string>> known;
    for (auto& [number, fields] : ReadFields("known-failures.txt")) {
        EXPECT_GE(fields.size(), 2u) << "known-failures.txt:" << number;
        if (fields.size() >= 2) known.insert({fields[0], fields[1]});
    }
    return known;
}

TEST(RepairCases, CleanLinesStandAndGarbledOnesComeBack) {
    std::set<std::pair<std::string, std::string>> known = KnownFailures();
    for (const Case& c : ReadCases("negative.txt")) known.erase({kAsItStands, c.text});
    std::vector<Case> cases = ReadCases("found.txt");
    for (Case& c : ReadCases("made-up.txt")) cases.push_back(std::move(c));
    ASSERT_GT(cases.size(), 30u);
    size_t tried = 0, knownStill = 0, lost = 0, guessedRight = 0;
    for (const Case& c : cases) {
        const RepairedLine clean = RepairLine(c.text);
        if (known.erase({kAsItStands, c.text}) > 0) {
            if (clean.kind == kRepairNone) std::printf("known failure now passes, move it: %s\t%s\n", kAsItStands, c.text.c_str());
            else ++knownStill;
        } else {
            EXPECT_EQ(clean.kind, kRepairNone) << c.file << ":" << c.line << " " << c.text << " became " << clean.text;
        }
        for (const Garbling& g : kGarblings) {
            const std::string garbled = g.garble(c.text);
            const std::string expected = g.throughCp874 ? ThroughCp874(c.text) : c.text;
            if (garbled == expected) continue;
            ++tried;
            const std::string out = Output(garbled);
            const bool right = g.lossy ? RightBesideLostCharacters(g, expected, out, &lost, &guessedRight)
                                       : out == expected;
            const bool isKnown = known.erase({g.name, c.text}) > 0;
            if (isKnown) {
                if (right) std::printf("known failure now passes, move it: %s\t%s\n", g.name, c.text.c_str());
                else ++knownStill;
                continue;
            }
            EXPECT_TRUE(right) << c.file << ":" << c.line << ", " << g.name << ": " << garbled
                                         << "\n  gave     " << out << "\n  expected " << expected
                                         << "\n  to keep it as a known failure:\n" << g.name << "\t" << c.text;
        }
    }
    for (const auto& [garbling, text] : known) {
        ADD_FAILURE() << "known-failures.txt names a case or garbling that no file has: " << garbling << "\t" << text;
    }
    std::printf("%zu cases, %zu garbled lines, %zu known failures; %zu of %zu lost characters chosen right\n",
                cases.size(), tried, knownStill, guessedRight, lost);
}

TEST(RepairCases, NegativeLinesStand) {
    const std::vector<Case> cases = ReadCases("negative.txt");
    ASSERT_GT(cases.size(), 10u);
    const std::set<std::pair<std::string, std::string>> known = KnownFailures();
    for (const Case& c : cases) {
        const RepairedLine r = RepairLine(c.text);
        if (known.count({kAsItStands, c.text})) {
            if (r.kind == kRepairNone) std::printf("known failure now passes, move it: %s\t%s\n", kAsItStands, c.text.c_str());
            continue;
        }
        EXPECT_EQ(r.kind, kRepairNone) << c.file << ":" << c.line << " " << c.text << " became " << r.text;
    }
}

}  // namespace
