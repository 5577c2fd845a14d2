// The two graph views, each drawn by gnuplot when the user presses Return.
#pragma once

#include <cstddef>
#include <cstdio>

#include "dialogue/freefmt.h"

constexpr const char* plotcmd = "gnuplot -p deriv_plot.plt";
constexpr const char* errorcmd = "gnuplot -p errore.plt";

enum class plotstatus {
	ok,
	write,  // a prompt could not be written (errno says why)
	read,   // no line came at a prompt: rd tells how the read ended
};

// Prompts, waits for Return and runs each command to its end through
// command; the commands' own status plays no part.
plotstatus showplots(reader& r, FILE* out, int (*command)(const char*), readstatus& rd);

// The folder of this program's own scripts, found from the running
// executable: ../share/deriv from its folder once installed, its own
// folder in the build tree.  False when neither holds them.
bool scriptdir(char* dir, size_t size);

// Adds dir after the folders of GNUPLOT_LIB, where gnuplot looks for a
// script that the current directory does not hold, and hands the result
// to the commands the program starts.  Needs no memory from the heap.
void lendscripts(const char* dir);
