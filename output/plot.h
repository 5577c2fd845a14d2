// The two graph views, each drawn by gnuplot when the user presses Return.
#pragma once

#include <cstdio>

#include "dialogue/freefmt.h"

constexpr const char* plotcmd = "gnuplot -p deriv_plot.plt";
constexpr const char* errorcmd = "gnuplot -p errore.plt";

enum class ps {
	ok,
	write,  // a prompt could not be written (errno says why)
	read,   // no line came at a prompt: rd tells how the read ended
};

// Prompts, waits for Return and runs each command to its end through
// command; the commands' own status plays no part.
ps showplots(reader& r, FILE* out, int (*command)(const char*), rs& rd);
