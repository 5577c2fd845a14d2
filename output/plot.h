// The two graph views, each drawn by gnuplot when the user presses Return.
#pragma once

#include <cstddef>
#include <cstdio>

#include "dialogue/freefmt.h"

// Paths are UTF-8, each in pathroom bytes with the final null.
constexpr size_t pathroom = 1 << 17;

// The room that the search for the program's scripts works in: the
// caller's, so that nothing of one search is kept by the functions that
// make it.
struct scriptsearch {
	char exe[pathroom];   // the program's folder
	char dir[pathroom];   // a folder that holds the scripts
	char path[pathroom];  // the path that shows why it is passed over
	// The paths of it that other users may write, parted by ", ":
	// writablelen bytes, of writables paths (fewer where it is full);
	// the last one starts lastwritable bytes in.
	char writable[pathroom];
	size_t writablelen, lastwritable;
	int writables;
	char lib[pathroom];  // GNUPLOT_LIB with the folder after it
	// The runner, as the system knows it: its SID on Windows, its
	// effective user id on Linux.
	alignas(8) unsigned char runner[68];
	// On Linux, the last owner and group asked about, whether the group
	// is the owner's own, and the file of users or of groups as read.
	long long owner, group;
	bool own;
	char users[1 << 18];
};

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
// folder above it but a sticky one of root's.  On Linux a group may
// write them where it is the owner's own: the owner's primary group,
// which no other user has and no one else is listed in, as Debian's
// OpenSSH allows.  A folder passed over for that is named on err, one
// line with the reason and every path that others may write, so that
// one chmod go-w mends them all.  On Windows gnuplot's standard install
// folder also goes at the end of PATH where PATH holds
// no gnuplot.exe, whether the scripts are found or not; on Linux, where
// the command path holds no gnuplot, one line on err says to install it.
// For the start-up, before the run: setting a variable may take memory.
// False where no folder holds the scripts or GNUPLOT_LIB could not be
// set; it is then as it was.
bool addscriptfolder(FILE* err, scriptsearch& s);

// Runs one command line to its end, as the platform's command
// interpreter would, and gives its exit status: /bin/sh -c on POSIX, as
// std::system runs it, where a program named first that the command
// path does not hold is not started (addscriptfolder said so) and gives
// 127, as from the shell; on Windows the program named first, searched along PATH alone
// (never in the current folder), started by its full path with the same
// command line, and one that cannot be started is reported on standard
// error.
int runcommand(const char* cmd);
