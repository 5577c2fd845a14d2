// The rules by which Linux saves the table, replaced whole or written in
// place (doc/table.md): one decision, over no system call.
#include <cerrno>

#include "output/table.h"

namespace {

// The disk has no room left: no block or no inode, on the file system or
// in the runner's quota.
bool noroom(int e)
{
	return e == ENOSPC || e == EDQUOT;
}

// The disk or the memory ran out, or the file grew past its limit, where
// writing in place would fail as well.
bool ranout(int e)
{
	return noroom(e) || e == ENOMEM || e == EFBIG;
}

// The file system cannot say whether a length fits a file's place.
bool unsupported(int e)
{
	return e == EOPNOTSUPP || e == ENOSYS;
}

}  // namespace

saveway nextway(holding h, savestep s, int errnum)
{
	if (h == holding::other)
		return saveway::inplace;
	if (s == savestep::fits)
		return errnum == 0 || unsupported(errnum) ? saveway::inplace : saveway::keep;
	if (errnum == 0)
		return saveway::whole;
	// Where the old table's place may hold what the disk gave no room
	// for beside it, the file system is asked.
	bool room = h == holding::own && noroom(errnum);
	switch (s) {
	case savestep::write:
	case savestep::signal:
		return room ? saveway::fits : saveway::keep;
	case savestep::shown:
	case savestep::lease:
		return saveway::inplace;
	case savestep::make:
	case savestep::rights:
	case savestep::rename:
	case savestep::fits:
		break;
	}
	if (room)
		return saveway::fits;
	if (!ranout(errnum))
		return saveway::inplace;
	return h == holding::none && s == savestep::make ? saveway::fail : saveway::keep;
}
