// Where the engines' data files are read from: their installed path, or the
// program's own folder once it is set; files whose names are not ASCII.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data_files.h"

namespace {

TEST(DataFiles, InstalledPathUntilAFolderIsSet) {
    EXPECT_EQ(DataFilePath("thbrk.tri", "/usr/share/libthai/thbrk.tri"), "/usr/share/libthai/thbrk.tri");
    SetDataFolder("C:\\Program Files\\โปรแกรม\\");
    EXPECT_EQ(DataFilePath("thbrk.tri", "/usr/share/libthai/thbrk.tri"), "C:\\Program Files\\โปรแกรม\\thbrk.tri");
    SetDataFolder("");
    EXPECT_EQ(DataFilePath("thbrk.tri", "/usr/share/libthai/thbrk.tri"), "/usr/share/libthai/thbrk.tri");
}

// A file in a folder named in Thai is read whole, bytes as they are; a missing
// one is an error, not an empty file.
TEST(DataFiles, ReadsWholeFilesByUtf8Names) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / u8"ข้อมูล";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "words.txt").string();
    std::string written(200000, '\0');
    for (size_t i = 0; i < written.size(); ++i) written[i] = static_cast<char>(i * 7 % 256);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(written.data(), 1, written.size(), out);
    std::fclose(out);

    std::string read = "left over";
    ASSERT_TRUE(ReadDataFile(path, &read));
    EXPECT_EQ(read, written);
    std::FILE* in = OpenDataFile(path);
    ASSERT_NE(in, nullptr);
    std::fclose(in);

    EXPECT_FALSE(ReadDataFile((folder / "missing.txt").string(), &read));
    EXPECT_EQ(OpenDataFile((folder / "missing.txt").string()), nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
