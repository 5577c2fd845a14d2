// Scratch files for the unit tests, the same on every system.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "analysis/analysis.h"

// An empty file open for reading and writing in binary mode, removed
// when it is closed; null where none can be made.
FILE* scratchfile();

// A scratch file that holds s, to be read from its start.
FILE* scratchwith(const std::string& s);

// All that the file f holds, from its start.
std::string contents(FILE* f);

// A stream open for reading whose every read fails, its file being open
// only for writing.
FILE* unreadable();

// A stream whose writes fail as on a full disk, or null where the system
// has no such device.
FILE* fullstream();

// How a line ends in a text file of this system: "\r\n" on Windows,
// "\n" elsewhere.
extern const char* const lineend;

// The text s with each "\n" ended as this system ends a line.
std::string systemlines(const std::string& s);

// All that the file at path holds, or what of it can be read.
std::string slurp(const std::filesystem::path& path);

// Makes the file at path, created where it is missing, hold text alone.
void putfile(const std::filesystem::path& path, const std::string& text);

// Writes rows 0..ncamp of t to f as the program formats them, each line
// ended as this system ends one, and flushes f; false with errno set.
bool puttable(FILE* f, const table& t, int32_t ncamp);
