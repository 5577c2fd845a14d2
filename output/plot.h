// The two graph views, each drawn by gnuplot when the user presses Return.
#pragma once

#include <cstdio>

#include "dialogue/freefmt.h"

enum class plotstatus {
	ok,
	write,  // a prompt could not be written (errno says why)
	read,   // no line came at a prompt: rd tells how the read ended
};

// Prompts, waits for Return and runs each command to its end through
// command; the commands' own status plays no part.
plotstatus showplots(reader& r, FILE* out, int (*command)(const char*), readstatus& rd);

// Puts the folder of the program's own scripts after the folders of
// GNUPLOT_LIB, where gnuplot looks for a script that the current
// directory does not hold, for every command the program starts.  The
// folder is found from the running executable: ../share/deriv from its
// folder once installed, its own folder in the build tree; and only one
// that no one but the runner and the system (root; on Windows also the
// administrators) can have written, nor its scripts, nor on Linux any
// folder above it but a sticky one of root's.  A folder passed over for
// that is named on err, one line with the reason.  On Windows gnuplot's
// standard install folder also goes at the end of PATH where PATH holds
// no gnuplot.exe, whether the scripts are found or not.  For the
// start-up, before the run: setting a variable may take memory.  False
// where no folder holds the scripts or GNUPLOT_LIB could not be set; it
// is then as it was.
bool addscriptfolder(FILE* err);

// What the search for the scripts' folder asks of each system
// (plot-linux.cc, plot-win32.cc).  Paths are UTF-8, each in pathroom
// bytes with the final null.
constexpr size_t pathroom = 1 << 17;

// The character that parts the folders of GNUPLOT_LIB for this system's
// gnuplot: a colon, or a semicolon on Windows.
extern const char libseparator;

// What the commands need before the scripts are looked for: on Windows,
// gnuplot's standard install folder at the end of PATH where PATH holds
// no gnuplot.exe; nothing elsewhere.
void preparecommands();

// The running program's folder into dir, without a final separator.
bool programfolder(char* dir);

// The folder dir with rel after it ("/" parting its names), made absolute
// and plain into out, where it holds deriv_plot.plt.
bool scriptsat(const char* dir, const char* rel, char* out);

// Why the folder dir (absolute and plain) may hold what another user
// wrote, with the path that shows it into path; null where no one but
// the runner and the system can have written it.
const char* untrustedfolder(const char* dir, char* path);

// Why the script name in the folder dir, its path put into path, may
// hold what another user wrote; null where it cannot, or is not there.
const char* untrustedscript(const char* dir, const char* name, char* path);

// The environment variable name into value, empty where it is unset;
// false where it does not fit.  setvariable gives it value.
bool getvariable(const char* name, char* value);
bool setvariable(const char* name, const char* value);

// Runs one command line to its end, as the platform's command
// interpreter would, and gives its exit status: std::system on POSIX; on
// Windows the program named first, searched along PATH alone (never in
// the current folder), started by its full path with the same command
// line.  A command that cannot be started is reported on standard error.
int runcommand(const char* cmd);
