// Windows only: the data files the engines read (data_files.h) travel beside
// tolvane-cli.exe, in the folder the zip unpacks to.
#pragma once

// Makes the folder of the running program the data folder.
void UseDataFolderBesideProgram();
