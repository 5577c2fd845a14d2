// The table file deriv_data: one line per row of the sample table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/analysis.h"

constexpr const char* tablename = "deriv_data";

// Puts rows next, next + 1, ... ncamp of t into buf[size], one line of
// six columns each, ended by lineend: as many whole rows as fit.  Gives
// the bytes put and moves next past the last row put; a row takes far
// less than 256 bytes, so a larger buf takes one at least.
size_t tablerows(char* buf, size_t size, const table& t, int32_t ncamp, int32_t& next,
		 const char* lineend);

// A new file beside the table is named newnameprefix and six lower-case
// letters or digits, which newnameletters puts at six from seed.  Linux
// makes the file only where nothing has the name (O_EXCL), which makes
// any name safe: a seed from the clock and the process is enough.
constexpr const char* newnameprefix = ".deriv.";
void newnameletters(char* six, uint64_t seed);

enum class tablestatus {
	ok,
	open,   // the file could not be created or opened
	write,  // a write, the close or the replacing failed, or no room was left
};

// A new file that savetable made beside the table and could not remove:
// its name, empty where none is left, and the system's reason.
struct leftoverfile {
	char name[4096];
	int errnum;
};

// How a save went: its status, the system's reason where it failed, and
// the new file that it left, whether it failed or not.
struct tableresult {
	tablestatus status;
	int errnum;
	leftoverfile left;
};

// What a save works in, the caller's, so that no run allocates: the
// rows as text, room for a whole table of maxcamp intervals (86,086
// bytes), so that it is written in one piece, as `cat` writes it; a new
// file's name and its folder's; on Linux the names of the old and the new
// file's extended attributes with one value of each; on Windows the name
// in UTF-16.
struct tablework {
	char rows[1 << 17];
	char newname[4096];
	char folder[4096];
#ifdef _WIN32
	wchar_t wide[32768];
#else
	char oldnames[1 << 16], newnames[1 << 16];
	char oldvalue[1 << 16], newvalue[1 << 16];
#endif
};

// Saves the table as the file name, where the caller's own shell would
// write `> name` (the rules, and which system does what: doc/table.md).
tableresult savetable(const char* name, const table& t, int32_t ncamp, tablework& w);

// The rules by which Linux saves the table (doc/table.md), as one
// decision over what the name holds, which step of replacing it whole
// failed, and the system's reason; table-linux.cc makes the calls.

// What the table's name holds.
enum class holding {
	none,   // nothing: a new file takes the name
	own,    // the runner's plain file, which a new one replaces whole where it shows all it has
	other,  // anything else, a file held open among them: written in place
};

// The steps of replacing the table whole, in their order, and the one
// that may follow a lack of room.
enum class savestep {
	make,    // the new file made beside the name
	rights,  // the old table's owner, attributes, flags and mode given to it
	shown,   // all of them read back from it
	write,   // the table written into it, and closed
	signal,  // no signal that ends the run came meanwhile
	lease,   // a write lease on the old table: no one else holds it open
	rename,  // the new file given the name
	fits,    // the old table's place asked for the new table's length
};

// What the save does after a step.
enum class saveway {
	whole,    // the step done: the next one, or the table saved
	inplace,  // the new file removed, the table written in place as `>` writes it
	fits,     // the new file removed, the old table's place asked for the new table's length
	keep,     // the new file removed, the old table as it was: the run fails, a write failed
	fail,     // no table could be made: the run fails, as an open that failed
};

// What follows step s of a save where the name holds h, errnum its
// reason (0: done).
saveway nextway(holding h, savestep s, int errnum);
