// The data folder, and files opened by UTF-8 names on every platform.
#include "data_files.h"

#include <vector>

#include "utf8.h"

namespace {

// The folder is a function-local static, built on first use and empty until SetDataFolder stores
// one.
std::string& Folder() {
    static std::string folder;
    return folder;
}

}  // namespace

void SetDataFolder(std::string folder) { Folder() = std::move(folder); }

std::string DataFilePath(std::string_view name, std::string_view installedPath) {
    if (Folder().empty()) return std::string(installedPath);
    // The name is appended as given, so the folder must end in its separator: "C:\\Tolvane\\" and
    // "words.txt" give "C:\\Tolvane\\words.txt".
    return Folder() + std::string(name);
}

std::FILE* OpenDataFile(const std::string& path) {
#ifdef _WIN32
    // fopen would read the name in the ANSI code page.
    std::vector<char16_t> wide(path.size() + 1);
    const Utf8Decoded decoded =
        Utf8ToUtf16(reinterpret_cast<const unsigned char*>(path.data()), path.size(), true, wide.data());
    // A name that is not valid UTF-8 opens nothing.
    if (decoded.invalid) return nullptr;
    wide[decoded.written] = u'\0';
    return _wfopen(reinterpret_cast<const wchar_t*>(wide.data()), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

bool ReadDataFile(const std::string& path, std::string* contents) {
    std::FILE* file = OpenDataFile(path);
    if (file == nullptr) return false;
    // Cleared only once the file has opened, so a failed open leaves *contents as it was.
    contents->clear();
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) contents->append(block, got);
    // fread returns 0 both at end of file and on error; ferror tells them apart.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}
