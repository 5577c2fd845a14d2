// The run: three questions, the analysis, its summary, the table file
// and the two graphs, in that order.
#pragma once

#include <cstdint>
#include <cstdio>

#include "output/table.h"

// Where a run reads, writes and what it starts.  main passes the
// console, savetable and the command interpreter; tests pass their own.
struct runio {
	FILE* in;   // the answers
	FILE* out;  // questions and results
	FILE* err;  // the diagnostic of a failed run
	// Saves the table as the named file, at its stage.
	tableresult (*savetable)(const char* name, const table& t, int32_t ncamp, tablework& w);
	int (*command)(const char*);  // runs one command line to its end
	tablework* work;              // what savetable works in
};

// The run's values: the answers, the sample table and the analysis's
// result.  The caller's, whole, so that nothing is allocated as the run
// goes; what they hold once the run ends is what it came to.
struct runstate {
	int32_t ncamp;
	float xinf, xsup;
	table t;
	result r;
};

// One whole run, in s; returns the exit status, 0 or 1.
int run(const runio& io, runstate& s);
