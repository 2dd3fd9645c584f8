// Where the engines find the files they read at run time (a dictionary, a word
// list). An installed program reads each where its Debian package puts it; a
// program that carries them in its own folder, as the Windows zip does, names
// that folder at start-up, and every data file is then read from there. Paths
// are UTF-8 on every platform.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Sets the folder of the data files, with its trailing separator
// ("C:\\Tolvane\\"); empty (the default) reads each at its installed path.
void SetDataFolder(std::string folder);

// The path of the data file `name`: in the data folder when one is set,
// otherwise `installedPath`.
std::string DataFilePath(std::string_view name, std::string_view installedPath);

// Opens `path` to read bytes, whatever characters its name holds (on Windows
// through the wide-character call); nullptr where it cannot.
std::FILE* OpenDataFile(const std::string& path);

// Reads the whole of `path` into *contents; false where it cannot.
bool ReadDataFile(const std::string& path, std::string* contents);
