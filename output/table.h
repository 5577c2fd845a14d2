// The table file deriv_data: one line per row of the sample table.
#pragma once

#include <cstdint>

#include "analysis/analysis.h"

constexpr const char* tablename = "deriv_data";

// Writes rows 0..ncamp to the open file fd, one line of six columns each,
// ended by lineend ("\r\n" on Windows), through a buffer of its own.
// False with errno set when a write fails.
bool writetable(int fd, const table& t, int32_t ncamp, const char* lineend = "\n");

enum class tablestatus {
	ok,
	open,   // the file could not be created or opened
	write,  // a write, the close or the replacing failed
};

// Saves the table as the file name, or as the file that its chain of
// symbolic links ends at.  A regular file, or none, is replaced whole or
// not at all: the table goes to a new file beside it, which then takes
// its name and its permission bits.  Anything else (a device, a FIFO,
// or a file in a folder that takes no new file) is written in place.
// On failure errnum tells the system's reason.
tablestatus savetable(const char* name, const table& t, int32_t ncamp, int& errnum);
