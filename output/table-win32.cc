// Saving the table file on Windows, as cmd's `> deriv_data` writes it
// (doc/table.md).
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <windows.h>

#include "output/table.h"

/*
 * Where deriv_data exists, it is opened and written from its start, its
 * end cut after the last line: the very file, so its owner, access list,
 * attributes, other names and alternate streams stay as they were, and
 * the system decides, as for cmd, whether it may be written.  Where none
 * exists, a new file is made as any new file of the folder.  A new table
 * whose writing fails is removed through its own handle, which no one
 * else can have renamed or removed meanwhile; an old one, as with `>`,
 * holds what was written of the new.
 */

namespace {

// The errno of a Windows error that saving a table can meet, so that the
// diagnostic reads as the C library's own.
int errnofrom(DWORD error)
{
	switch (error) {
	case ERROR_FILE_NOT_FOUND:
	case ERROR_PATH_NOT_FOUND:
	case ERROR_INVALID_DRIVE:
	case ERROR_BAD_NETPATH:
	case ERROR_BAD_NET_NAME:
		return ENOENT;
	case ERROR_ACCESS_DENIED:
	case ERROR_SHARING_VIOLATION:
	case ERROR_LOCK_VIOLATION:
	case ERROR_WRITE_PROTECT:
	case ERROR_CANNOT_MAKE:
		return EACCES;
	case ERROR_DISK_FULL:
	case ERROR_HANDLE_DISK_FULL:
		return ENOSPC;
	case ERROR_FILENAME_EXCED_RANGE:
		return ENAMETOOLONG;
	case ERROR_INVALID_NAME:
		return EINVAL;
	case ERROR_NOT_ENOUGH_MEMORY:
	case ERROR_OUTOFMEMORY:
		return ENOMEM;
	default:
		return EIO;
	}
}

// Writes all n bytes of p to h through the system's own WriteFile (Wine's
// C library turns a write that a full disk cuts short into EINVAL); false
// with errno set.
bool writeall(HANDLE h, const char* p, size_t n)
{
	while (n > 0) {
		DWORD w = 0;
		DWORD chunk = n < (1u << 30) ? static_cast<DWORD>(n) : 1u << 30;
		if (!WriteFile(h, p, chunk, &w, nullptr)) {
			errno = errnofrom(GetLastError());
			return false;
		}
		if (w == 0) {
			errno = ENOSPC;
			return false;
		}
		p += w;
		n -= w;
	}
	return true;
}

// Writes the table's rows to h, each line ended as Windows ends a line
// of text, in pieces of rows.  False with errno set.
bool writerows(HANDLE h, const table& t, int32_t ncamp, tablework& w)
{
	for (int32_t next = 0; next <= ncamp;)
		if (!writeall(h, w.rows, tablerows(w.rows, sizeof w.rows, t, ncamp, next, "\r\n")))
			return false;
	return true;
}

constexpr DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// How opentable found the name.
enum class opened {
	old,        // an old file, opened and cut to nothing
	removable,  // a new file, with the right to remove it
	kept,       // a new file that the folder's rights give no right to remove
};

// Opens name to be written as the table, as cmd's > opens it, into h:
// made where nothing has the name (with the right to remove it, where
// the folder's rights give that), opened and cut to nothing where
// something has; how says which.  Where that fails, open or write says
// which step, and errnum why.
tablestatus opentable(const wchar_t* name, HANDLE& h, opened& how, int& errnum)
{
	h = CreateFileW(name, GENERIC_WRITE | DELETE, sharing, nullptr, CREATE_NEW,
			FILE_ATTRIBUTE_NORMAL, nullptr);
	how = opened::removable;
	if (h != INVALID_HANDLE_VALUE)
		return tablestatus::ok;
	// Something has the name, or the folder gives a new file no right to
	// remove it: the name opened as cmd opens it, a file made where there
	// is still none.
	h = CreateFileW(name, GENERIC_WRITE, sharing, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
			nullptr);
	how = GetLastError() == ERROR_ALREADY_EXISTS ? opened::old : opened::kept;
	if (h == INVALID_HANDLE_VALUE) {
		DWORD error = GetLastError();
		// A folder at the name is refused as any file that may not be
		// written; the diagnostic says which it is.
		DWORD a = GetFileAttributesW(name);
		bool folder = a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
		errnum = folder ? EISDIR : errnofrom(error);
		return tablestatus::open;
	}
	if (!SetEndOfFile(h)) {
		errnum = errnofrom(GetLastError());
		(void)CloseHandle(h);
		return tablestatus::write;
	}
	return tablestatus::ok;
}

// Puts name, and the system's reason, in left: a new table that could
// not be removed.
void leftover(const char* name, DWORD error, leftoverfile& left)
{
	(void)std::snprintf(left.name, sizeof left.name, "%s", name);
	left.errnum = errnofrom(error);
}

}  // namespace

tableresult savetable(const char* name, const table& t, int32_t ncamp, tablework& w)
{
	tableresult r{tablestatus::ok, 0, {}};
	constexpr int wide = sizeof w.wide / sizeof w.wide[0];
	if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, w.wide, wide) <= 0) {
		r.status = tablestatus::open;
		r.errnum = errnofrom(GetLastError());
		return r;
	}
	HANDLE h = INVALID_HANDLE_VALUE;
	opened how = opened::old;
	r.status = opentable(w.wide, h, how, r.errnum);
	if (r.status != tablestatus::ok)
		return r;
	bool ok = writerows(h, t, ncamp, w);
	r.errnum = ok ? 0 : errno;
	if (!ok && how == opened::removable) {
		// Nothing of a new table is left where its writing failed.
		FILE_DISPOSITION_INFO gone{};
		gone.DeleteFile = TRUE;
		(void)SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
	}
	if (!CloseHandle(h) && ok) {
		ok = false;
		r.errnum = errnofrom(GetLastError());
	}
	// A new table still there once closed, which the folder kept or
	// whose removal came to nothing, is named.
	if (!ok && how != opened::old && GetFileAttributesW(w.wide) != INVALID_FILE_ATTRIBUTES)
		leftover(name, ERROR_ACCESS_DENIED, r.left);
	r.status = ok ? tablestatus::ok : tablestatus::write;
	return r;
}
