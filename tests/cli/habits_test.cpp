// Whole runs of tolvane-cli for what must never make a file worse, and for the
// habits of a command-line tool: to-unicode refusing UTF-8, the count of '?',
// a mixed file of real lines read line by line, UTF-16 in, --from's spellings,
// a full standard output, -o on a symbolic link, the length of a report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace fs = std::filesystem;

namespace {

class Habits : public CliProcessTest {};

TEST_F(Habits, ToUnicodeRefusesUtf8AndWritesNothing) {
    for (bool pipe : {false, true}) {
        EXPECT_EQ(Run("to-unicode", "ok สวัสดี\n", "", pipe), 1);
        EXPECT_EQ(out_, "");
        EXPECT_EQ(err_, "tolvane-cli: standard input: is UTF-8 already: converted again it would be garbled "
                        "(--force converts it anyway)\n");
        EXPECT_EQ(Run("to-unicode --force", "ก", "", pipe), 0);
        EXPECT_EQ(out_, "เธ\u0081");  // each byte of ก's UTF-8 as code page 874
        // ASCII is the same both ways, and code page 874 after a long run of it
        // comes through whole from a pipe too (read ahead, then read again).
        const std::string ascii(200000, 'a');
        EXPECT_EQ(Run("to-unicode", ascii + "\xA1\n", "", pipe), 0);
        EXPECT_EQ(out_, ascii + "ก\n");
    }
    EXPECT_EQ(Run("to-unicode -o out.txt", "ก"), 1);
    EXPECT_FALSE(fs::exists(Work("out.txt")));
    // With -i, a UTF-8 file is left as it is and named; the others go on.
    WriteFile(Work("utf8.txt"), "ก\n");
    WriteFile(Work("old.txt"), "\xA1\n");
    EXPECT_EQ(Run("to-unicode -i utf8.txt old.txt"), 1);
    EXPECT_EQ(ReadFile(Work("utf8.txt")), "ก\n");
    EXPECT_EQ(ReadFile(Work("old.txt")), "ก\n");
    EXPECT_EQ(err_.rfind("tolvane-cli: 'utf8.txt': is UTF-8 already", 0), 0u) << err_;
    EXPECT_NE(err_.find("; left as it was\n"), std::string::npos) << err_;
}

TEST_F(Habits, QuestionMarksAreCountedWithTheFirstPlace) {
    const struct {
        const char* args;
        const char* input;
        const char* error;
    } cases[] = {
        {"to-tis620", "ok?\nกé x😀\n", "2 characters that code page 874 lacks written as '?', the first at line 2, column 2"},
        {"percent", "é", "1 character that code page 874 lacks written as '?', the first at line 1, column 1"},
        {"to-tis620 --elevate", "a\n\nb\n😀😀é", "3 characters that code page 874 lacks written as '?', the first at line 4, column 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args, c.input), 0) << c.args;
        EXPECT_EQ(err_, std::string("tolvane-cli: standard input: ") + c.error + " (--strict stops there instead)\n")
            << c.args;
    }
    // Nothing lost, nothing said; a '?' of the text is no loss.
    EXPECT_EQ(Run("to-tis620", "what? ก\n"), 0);
    EXPECT_EQ(err_, "");
    EXPECT_EQ(Run("to-tis620 --strict", "ok\né"), 1);
    EXPECT_EQ(err_, "tolvane-cli: standard input: U+00E9 at byte 3 has no code page 874 byte\n");
}

// Clean real lines with one line of code page 874 in the middle: each clean
// line byte for byte, that one converted (iconv makes its bytes).
TEST_F(Habits, AMixedFileIsReadLineByLine) {
    std::ifstream corpus("/work/shared/corpus/thai-social.txt", std::ios::binary);
    if (!corpus) GTEST_SKIP() << "no corpus";
    std::vector<std::string> lines;
    for (std::string line; lines.size() < 400 && std::getline(corpus, line);) lines.push_back(line);
    WriteFile(Work("line.txt"), "ภาษาไทย ก่อน น้ำ\n");
    ASSERT_EQ(std::system(("iconv -f UTF-8 -t CP874 '" + Work("line.txt").string() + "' >'" +
                           Work("line874.txt").string() + "'")
                              .c_str()),
              0);
    std::string input, clean;
    for (size_t i = 0; i < lines.size(); ++i) {
        input += (i == lines.size() / 2 ? ReadFile(Work("line874.txt")) : lines[i] + "\n");
        clean += (i == lines.size() / 2 ? std::string("ภาษาไทย ก่อน น้ำ\n") : lines[i] + "\n");
    }
    WriteFile(Work("mixed.txt"), input);
    EXPECT_EQ(Run("fix mixed.txt"), 0) << err_;
    EXPECT_TRUE(out_ == clean) << "the clean lines changed, or the code page 874 line was not converted";
    EXPECT_EQ(Run("detect mixed.txt"), 0);
    EXPECT_NE(out_.find("encoding=mixed lines=400 utf8=399 cp874=1 "), std::string::npos) << out_;
}

TEST_F(Habits, Utf16IsNamedByDetectAndWrittenAsUtf8ByFix) {
    const std::string le("\xFF\xFE\x2A\x0E\x27\x0E\x0A\x00", 8);  // สว LF
    const std::string be("\xFE\xFF\x0E\x2A\x0E\x27\x00\x0A", 8);
    EXPECT_EQ(Run("fix", le), 0);
    EXPECT_EQ(out_, "\xEF\xBB\xBFสว\n");
    EXPECT_EQ(Run("fix", be), 0);
    EXPECT_EQ(out_, "\xEF\xBB\xBFสว\n");
    EXPECT_EQ(Run("detect", le), 0);
    EXPECT_EQ(out_.rfind("encoding=utf-16le lines=1 ", 0), 0u) << out_;
    EXPECT_EQ(Run("detect", be), 0);
    EXPECT_EQ(out_.rfind("encoding=utf-16be lines=1 ", 0), 0u) << out_;
    // A clean UTF-8 file with a byte order mark comes out byte for byte.
    EXPECT_EQ(Run("fix", "\xEF\xBB\xBFสวัสดี\r\nhello"), 0);
    EXPECT_EQ(out_, "\xEF\xBB\xBFสวัสดี\r\nhello");
}

TEST_F(Habits, FromTakesTheUsualSpellingsInAnyCase) {
    const struct {
        const char* from;
        const char* output;
    } cases[] = {
        {"utf-8", "\xA1\n"}, {"UTF8", "\xA1\n"},        {"cp874", "ก\n"},
        {"TIS-620", "ก\n"},  {"tis620", "ก\n"}, {"Windows-874", "ก\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::string("fix --from ") + c.from, "\xA1\n"), 0) << c.from;
        EXPECT_EQ(out_, c.output) << c.from;
        EXPECT_EQ(Run(std::string("detect --from=") + c.from, "\xA1\n"), 0) << c.from;
    }
    EXPECT_EQ(Run("fix --from latin1"), 2);
}

TEST_F(Habits, AFullStandardOutputIsAnError) {
    WriteFile(Work("in.txt"), "ok\n");
    for (const char* args : {"to-unicode in.txt", "to-tis620 in.txt", "entities in.txt", "percent in.txt",
                             "decode in.txt", "relayout --to-thai in.txt", "relayout --auto in.txt", "fix in.txt",
                             "detect in.txt", "--help", "fix --help", "--version"}) {
        const std::string command = "cd '" + Work("").string() + "' && '" TOLVANE_CLI_PATH "' " + args +
                                    " >/dev/full 2>'" + (dir_ / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 1) << args;
        EXPECT_NE(ReadFile(dir_ / "stderr").find("cannot write standard output"), std::string::npos) << args;
    }
}

TEST_F(Habits, OutputToASymbolicLinkWritesItsTarget) {
    WriteFile(Work("target.txt"), "old");
    fs::create_symlink("target.txt", Work("link.txt"));
    for (const char* args : {"to-unicode -o link.txt", "to-unicode -olink.txt", "to-unicode --output=link.txt"}) {
        EXPECT_EQ(Run(args, "\xA1"), 0) << args;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Work("link.txt")))) << args;
        EXPECT_EQ(ReadFile(Work("target.txt")), "ก") << args;
        WriteFile(Work("target.txt"), "old");
    }
}

TEST_F(Habits, AReportNamesAScreenfulOfLinesAtMost) {
    std::string input;
    for (int i = 0; i < 25; ++i) input += "เธ\xEF\xBF\xBDเธฒเธฃ 12 เธ\xEF\xBF\xBD\n";
    EXPECT_EQ(Run("fix --report", input), 0);
    EXPECT_NE(err_.find("tolvane-cli: standard input: 50 lost characters were guessed by the model (--no-guess keeps "
                        "them U+FFFD), on lines 1, 2, 3, "),
              std::string::npos)
        << err_;
    EXPECT_NE(err_.find(", 19, 20 and 5 more\n"), std::string::npos) << err_;
    EXPECT_EQ(Run("fix --report --no-guess", input), 0);
    EXPECT_NE(err_.find("tolvane-cli: standard input: 50 characters could not be restored, on lines 1, 2, 3, "),
              std::string::npos)
        << err_;
}

}  // namespace
