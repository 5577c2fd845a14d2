// The run: three questions, the analysis, its summary, the table file
// and the two graphs, in that order.
#pragma once

#include <cstdio>

// Where a run reads, writes and what it starts.  main passes the
// console, deriv_data and the command interpreter; tests pass their own.
struct runio {
	FILE* in;                     // the answers
	FILE* out;                    // questions and results
	FILE* err;                    // the diagnostic of a failed run
	FILE* (*opentable)();         // creates the table file, at its stage
	int (*command)(const char*);  // runs one command line to its end
};

// One whole run; returns the exit status, 0 or 1.
int run(const runio& io);
