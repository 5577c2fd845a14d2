// The table's rows as text; saving them as a file is the system's part
// (table-posix.cc, table-win32.cc).
#include "output/table.h"

#include <cstring>

#include "dialogue/freefmt.h"

namespace {

// Columns are right-aligned: every row ends each column at one place.
constexpr int iwidth = 4;   // the row index, up to maxcamp
constexpr int rwidth = 15;  // the longest real, as -1.00000775e-36

// The rows on their way to the file; a whole table of 1000 intervals,
// about 90 kB, takes two writes.
char buf[1 << 16];

}  // namespace

bool writetable(int fd, const table& t, int32_t ncamp)
{
	size_t used = 0;
	for (int32_t i = 0; i <= ncamp; i++) {
		line l;
		begin(l);
		inum(l, i, iwidth);
		rnum(l, t.x[i], rwidth);
		rnum(l, t.fx[i], rwidth);
		rnum(l, t.dfx[i], rwidth);
		rnum(l, t.dnum[i], rwidth);
		rnum(l, t.err[i], rwidth);
		// A row is far shorter than a line's room.
		for (const char* e = tablelineend; *e != '\0'; e++)
			l.s[l.n++] = *e;
		size_t n = static_cast<size_t>(l.n);
		if (used + n > sizeof buf) {
			if (!writeall(fd, buf, used))
				return false;
			used = 0;
		}
		std::memcpy(buf + used, l.s, n);
		used += n;
	}
	return writeall(fd, buf, used);
}
