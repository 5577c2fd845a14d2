// The table file deriv_data: one line per row of the sample table.
#pragma once

#include <cstdint>
#include <cstdio>

#include "analysis/analysis.h"

constexpr const char* tablename = "deriv_data";

// Writes rows 0..ncamp to f, one line of six columns each.  False with
// errno set when a write fails; f is left open.
bool writetable(FILE* f, const table& t, int32_t ncamp);

enum class tablestatus {
	ok,
	open,   // the file could not be created or opened
	write,  // a write, the flush or the close failed
};

// Opens the file through open, writes the table and closes the file,
// checking the close too.  On failure errnum tells the system's reason.
tablestatus savetable(FILE* (*open)(), const table& t, int32_t ncamp, int& errnum);

// Creates or replaces deriv_data in the current directory.
FILE* opentable();
