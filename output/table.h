// The table file deriv_data: one line per row of the sample table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/analysis.h"

constexpr const char* tablename = "deriv_data";

// Writes rows 0..ncamp to the open file fd, one line of six columns each,
// ended as the system ends a line of text, through a buffer of its own.
// False with errno set when a write fails.
bool writetable(int fd, const table& t, int32_t ncamp);

// The system's part of the writing (table-posix.cc, table-win32.cc): how
// a line of text ends ("\n", or "\r\n" on Windows), and a write of all n
// bytes of p to fd, false with errno set.
extern const char* const tablelineend;
bool writeall(int fd, const char* p, size_t n);

enum class tablestatus {
	ok,
	open,   // the file could not be created or opened
	write,  // a write, the close or the replacing failed
};

// Saves the table as the file name, where the caller's own shell would
// write `> name`: replaced whole or not at all where nothing but the
// content and the times could tell that from writing in place, written
// in place otherwise (the rules: doc/table.md).  On failure errnum tells
// the system's reason.
tablestatus savetable(const char* name, const table& t, int32_t ncamp, int& errnum);

// A new file that the last savetable made beside the table and could not
// remove: its name and the system's reason.
struct leftoverfile {
	char name[4096];
	int errnum;
};

// The new file that the last savetable left, or null where it left none.
const leftoverfile* tableleftover();
