#include "output/table.h"

#include <cerrno>

#include "dialogue/freefmt.h"

// Columns are right-aligned: every row ends each column at one place.
constexpr int iwidth = 4;   // the row index, up to maxcamp
constexpr int rwidth = 15;  // the longest real, as -1.00000775e-36

bool writetable(FILE* f, const table& t, int32_t ncamp)
{
	for (int32_t i = 0; i <= ncamp; i++) {
		line l;
		begin(l);
		inum(l, i, iwidth);
		rnum(l, t.x[i], rwidth);
		rnum(l, t.fx[i], rwidth);
		rnum(l, t.dfx[i], rwidth);
		rnum(l, t.dnum[i], rwidth);
		rnum(l, t.err[i], rwidth);
		if (!emit(f, l))
			return false;
	}
	return true;
}

tablestatus savetable(FILE* (*open)(), const table& t, int32_t ncamp, int& errnum)
{
	FILE* f = open();
	if (f == nullptr) {
		errnum = errno;
		return tablestatus::open;
	}
	// A write error may show only when the buffer is flushed at the close.
	bool ok = writetable(f, t, ncamp) && std::fflush(f) == 0;
	errnum = errno;
	if (std::fclose(f) != 0 && ok) {
		ok = false;
		errnum = errno;
	}
	return ok ? tablestatus::ok : tablestatus::write;
}

FILE* opentable()
{
	return std::fopen(tablename, "w");
}
