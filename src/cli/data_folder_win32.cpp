// The running program's folder, from GetModuleFileNameW, as the data folder.
#include "data_folder_win32.h"

#include <windows.h>

#include <string>
#include <vector>

#include "data_files.h"
#include "utf8.h"

void UseDataFolderBesideProgram() {
    // A path may be longer than MAX_PATH: grow until the name fits.
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return;  // the engines then look at their installed paths
        if (length < path.size()) break;
        path.resize(path.size() * 2);
    }
    size_t folderLength = length;
    while (folderLength > 0 && path[folderLength - 1] != L'\\' && path[folderLength - 1] != L'/') --folderLength;
    std::string folder(kUtf8BytesPerUnit * folderLength, '\0');
    folder.resize(Utf16ToUtf8(reinterpret_cast<const char16_t*>(path.data()), folderLength,
                              reinterpret_cast<unsigned char*>(folder.data())));
    SetDataFolder(std::move(folder));
}
