// Whole runs of tolvane-cli over several files: one after the other on
// standard output, -i writing each back (a clean file untouched, the mode and
// a symbolic link kept, --backup, a file that cannot be written left as it was
// while the others go on), and the progress line, shown on a terminal only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_run.h"

namespace fs = std::filesystem;

namespace {

class Files : public CliProcessTest {
protected:
    // A file with a time stamp far in the past, so that a rewrite shows.
    void WriteOld(const char* name, const std::string& text, fs::perms mode = fs::perms(0644)) {
        WriteFile(Work(name), text);
        fs::permissions(Work(name), mode);
        fs::last_write_time(Work(name), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    }
    bool Untouched(const char* name) {
        return fs::last_write_time(Work(name)) < fs::file_time_type::clock::now() - std::chrono::hours(24);
    }
};

const char kGarbled[] = "เธชเธงเธฑเธชเธ”เธต\n";  // UTF-8 read as code page 874
const char kRepaired[] = "สวัสดี\n";
const char kClean[] = "สวัสดี hello\n";

TEST_F(Files, SeveralInputsFollowEachOtherOnStandardOutput) {
    WriteFile(Work("a"), "\xA1");
    WriteFile(Work("b"), "\xA2");
    EXPECT_EQ(Run("to-unicode a - b", "\xA3"), 0);
    EXPECT_EQ(out_, "กฃข");
    // A missing input is named and skipped; the others are still converted.
    EXPECT_EQ(Run("to-unicode a missing b"), 1);
    EXPECT_EQ(out_, "กข");
    EXPECT_EQ(err_.rfind("tolvane-cli: 'missing': cannot open: ", 0), 0u) << err_;
}

TEST_F(Files, InPlaceRewritesOnlyWhatChangesAndKeepsModeAndLinks) {
    WriteOld("clean.txt", kClean);
    WriteOld("garbled.txt", kGarbled, fs::perms(0640));
    WriteOld("target.txt", kGarbled, fs::perms(0600));
    fs::create_symlink("target.txt", Work("link.txt"));
    EXPECT_EQ(Run("fix -i clean.txt garbled.txt link.txt"), 0) << err_;
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, "");
    EXPECT_EQ(ReadFile(Work("clean.txt")), kClean);
    EXPECT_TRUE(Untouched("clean.txt"));
    EXPECT_EQ(ReadFile(Work("garbled.txt")), kRepaired);
    EXPECT_FALSE(Untouched("garbled.txt"));
    EXPECT_EQ(fs::status(Work("garbled.txt")).permissions(), fs::perms(0640));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Work("link.txt"))));
    EXPECT_EQ(ReadFile(Work("target.txt")), kRepaired);
    EXPECT_EQ(fs::status(Work("target.txt")).permissions(), fs::perms(0600));
    // Nothing else is left in the folder.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_ / "work")) ++files;
    EXPECT_EQ(files, 4u);
}

TEST_F(Files, BackupKeepsTheOriginalOfWhatChanged) {
    WriteOld("clean.txt", kClean);
    WriteOld("garbled.txt", kGarbled);
    EXPECT_EQ(Run("fix -i --backup .orig clean.txt garbled.txt"), 0) << err_;
    EXPECT_EQ(ReadFile(Work("garbled.txt")), kRepaired);
    EXPECT_EQ(ReadFile(Work("garbled.txt.orig")), kGarbled);
    EXPECT_FALSE(fs::exists(Work("clean.txt.orig")));  // not rewritten, so nothing to keep
    EXPECT_EQ(Run("to-tis620 -i --backup=~ garbled.txt"), 0) << err_;
    EXPECT_EQ(ReadFile(Work("garbled.txt~")), kRepaired);
}

TEST_F(Files, AFileThatFailsIsLeftAsItWasAndTheOthersGoOn) {
    WriteOld("a.txt", "ok ก\n");
    WriteOld("bad.txt", "ok\n\xFF\n");
    WriteOld("c.txt", "ok ข\n");
    EXPECT_EQ(Run("entities -i a.txt bad.txt c.txt"), 1);
    EXPECT_EQ(ReadFile(Work("a.txt")), "&#111;&#107;&#32;&#3585;&#10;");
    EXPECT_EQ(ReadFile(Work("bad.txt")), "ok\n\xFF\n");
    EXPECT_TRUE(Untouched("bad.txt"));
    EXPECT_EQ(ReadFile(Work("c.txt")), "&#111;&#107;&#32;&#3586;&#10;");
    EXPECT_EQ(err_, "tolvane-cli: 'bad.txt': invalid UTF-8 at byte 3; left as it was\n");
}

// A folder that cannot be written: read-only for a user; for root, which
// writes anywhere, a read-only bind mount in a mount namespace of its own.
TEST_F(Files, AFolderThatCannotBeWrittenLeavesItsFileAndGoesOn) {
    fs::create_directory(Work("locked"));
    WriteOld("locked/in.txt", kGarbled);
    WriteOld("free.txt", kGarbled);
    std::string command = "'" TOLVANE_CLI_PATH "' fix -i locked/in.txt free.txt";
    if (geteuid() == 0) {
        if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace";
        command = "unshare -m sh -c \"mount --bind locked locked && mount -o remount,bind,ro locked && " +
                  command + "\"";
    } else {
        fs::permissions(Work("locked"), fs::perms(0555));
    }
    const std::string script = "cd '" + Work("").string() + "' && " + command + " 2>'" +
                               (dir_ / "stderr").string() + "'";
    const int status = std::system(script.c_str());
    fs::permissions(Work("locked"), fs::perms(0755));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadFile(Work("locked/in.txt")), kGarbled);
    EXPECT_EQ(ReadFile(Work("free.txt")), kRepaired);
    const std::string error = ReadFile(dir_ / "stderr");
    EXPECT_EQ(error.rfind("tolvane-cli: 'locked/in.txt': cannot create a file beside 'locked/in.txt': ", 0), 0u)
        << error;
    EXPECT_NE(error.find("; left as it was\n"), std::string::npos) << error;
}

// The progress line: under a pseudo-terminal (script -qc), for several files,
// it is written and erased at the end; into a file, or with --quiet, never.
TEST_F(Files, ProgressIsShownOnATerminalOnly) {
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script(1)";
    WriteFile(Work("a.txt"), kGarbled);
    WriteFile(Work("b.txt"), kGarbled);
    auto underTerminal = [&](const std::string& args) {
        const std::string command = "cd '" + Work("").string() + "' && script -qec \"'" TOLVANE_CLI_PATH "' " +
                                    args + "\" /dev/null >'" + (dir_ / "tty").string() + "' </dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << args;
        return ReadFile(dir_ / "tty");
    };
    const std::string shown = underTerminal("fix -i a.txt b.txt");
    EXPECT_NE(shown.find("\rtolvane-cli: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("file 2 of 2"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << shown;  // erased at the end
    EXPECT_EQ(underTerminal("fix -i --quiet a.txt b.txt"), "");
    EXPECT_EQ(underTerminal("to-tis620 -o out.txt a.txt"), "");  // one small file: no line
    // Not a terminal: nothing.
    EXPECT_EQ(Run("fix -i a.txt b.txt"), 0);
    EXPECT_EQ(err_, "");
}

}  // namespace
