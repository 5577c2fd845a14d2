// What the graphs ask of each system, for plot.cc alone: plot-linux.cc
// and plot-win32.cc give it.
#pragma once

#include <cstddef>
#include <cstdio>

#include "output/plot.h"

// The character that parts the folders of GNUPLOT_LIB for this system's
// gnuplot: a colon, or a semicolon on Windows.
extern const char libseparator;

// What the commands need before the scripts are looked for: on Windows,
// gnuplot's standard install folder at the end of PATH where PATH holds
// no gnuplot.exe; on Linux, where the command path holds no gnuplot, a
// line on err that says to install it.
void preparecommands(FILE* err);

// The running program's folder into dir, without a final separator.
bool programfolder(char* dir);

// The runner, as the checks below compare owners with it, into s.
bool whoruns(scriptsearch& s);

// The folder s.exe with rel after it ("/" parting its names), made
// absolute and plain into s.dir, where it holds deriv_plot.plt.
bool scriptsat(scriptsearch& s, const char* rel);

// Why the folder s.dir (absolute and plain) may hold what another user
// wrote, with the path that shows it in s.path; null where no one but
// the runner and the system can have written it, or where only paths
// that other users may write show it: those are added to s by
// addwritable.
const char* untrustedfolder(scriptsearch& s);

// The same for the script name in the folder s.dir; null also where it
// is not there.
const char* untrustedscript(scriptsearch& s, const char* name);

// Adds the path, len bytes, to the paths of s that other users may write.
void addwritable(scriptsearch& s, const char* path, size_t len);

// The environment variable name into value[pathroom], empty where it is
// unset; false where it does not fit.  setvariable gives it value.
bool getvariable(const char* name, char* value);
bool setvariable(const char* name, const char* value);
