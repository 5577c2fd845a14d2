// The table's rows as text; saving them as a file is the system's part
// (table-posix.cc).
#include "output/table.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "dialogue/freefmt.h"

namespace {

// Columns are right-aligned: every row ends each column at one place.
constexpr int iwidth = 4;   // the row index, up to maxcamp
constexpr int rwidth = 15;  // the longest real, as -1.00000775e-36

// The rows on their way to the file; a whole table of 1000 intervals,
// about 90 kB, takes two writes.
char buf[1 << 16];

// Writes all n bytes of p, through short writes and interruptions.
bool writeall(int fd, const char* p, size_t n)
{
	while (n > 0) {
		ssize_t w = write(fd, p, n);
		if (w < 0 && errno == EINTR)
			continue;
		if (w < 0)
			return false;
		p += w;
		n -= static_cast<size_t>(w);
	}
	return true;
}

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
		endline(l);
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
