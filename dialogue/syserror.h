// The reasons of the system's errors, in Italian, whatever the locale.
#pragma once

// The reason for errnum in the program's own words, for the errors a run
// can meet with its files and its console: Italian, as the C library's
// Italian catalogue says them, since the program reads no locale; any
// other as the C library gives it.
const char* syserror(int errnum);
