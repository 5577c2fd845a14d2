// The table's rows as text, the same on every system but for how a line
// ends; saving them as a file is each system's own (table-linux.cc,
// table-win32.cc).
#include "output/table.h"

#include <cstring>

#include "dialogue/text.h"

namespace {

// Columns are right-aligned: every row ends each column at one place.
constexpr int iwidth = 4;   // the row index, up to maxcamp
constexpr int rwidth = 15;  // the longest real, as -1.00000775e-36

}  // namespace

size_t tablerows(char* buf, size_t size, const table& t, int32_t ncamp, int32_t& next,
		 const char* lineend)
{
	size_t used = 0;
	size_t end = std::strlen(lineend);
	for (; next <= ncamp; next++) {
		line l;
		begin(l);
		inum(l, next, iwidth);
		rnum(l, t.x[next], rwidth);
		rnum(l, t.fx[next], rwidth);
		rnum(l, t.dfx[next], rwidth);
		rnum(l, t.dnum[next], rwidth);
		rnum(l, t.err[next], rwidth);
		size_t n = static_cast<size_t>(l.n);
		if (size - used < n + end)
			break;
		std::memcpy(buf + used, l.s, n);
		used += n;
		for (const char* e = lineend; *e != '\0'; e++)
			buf[used++] = *e;
	}
	return used;
}
