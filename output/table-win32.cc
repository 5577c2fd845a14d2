// Saving the table file on Windows: replaced whole where that changes nothing
// but the content, written in place otherwise (doc/table.md).
#include <cerrno>
#include <cstdint>
#include <cwchar>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "output/table.h"

namespace {

// The longest path that Windows has, in UTF-16 units with the final null.
constexpr DWORD maxpath = 32768;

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
	case ERROR_UNABLE_TO_REMOVE_REPLACED:
		return EACCES;
	case ERROR_DISK_FULL:
	case ERROR_HANDLE_DISK_FULL:
		return ENOSPC;
	case ERROR_FILE_EXISTS:
	case ERROR_ALREADY_EXISTS:
		return EEXIST;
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

// What is at the table's name.
enum class oldtable {
	none,       // nothing: a new file takes the name
	ownfile,    // a plain file of one name: replaced whole where the new one's owner is its
	elsewhere,  // a link, a file of several names, one the kernel hides: written in place
	folder,     // a folder: no table
	unknown,    // the folder of the name cannot be read: failed
};

// The owner of the open file h, into sid[size]; false where it cannot be
// read.
bool owner(HANDLE h, char* sid, DWORD size)
{
	alignas(SECURITY_DESCRIPTOR) char sd[1024];
	DWORD need = 0;
	PSID who = nullptr;
	BOOL defaulted = FALSE;
	return GetKernelObjectSecurity(h, OWNER_SECURITY_INFORMATION, sd, sizeof sd, &need) &&
	       GetSecurityDescriptorOwner(sd, &who, &defaulted) && who != nullptr &&
	       IsValidSid(who) && CopySid(size, sid, who);
}

// The old table's owner, where it has one of its own.
alignas(SID) char oldowner[SECURITY_MAX_SID_SIZE];

oldtable lookat(const wchar_t* name, DWORD& error)
{
	// The name itself, not what a link at it points to.
	HANDLE h = CreateFileW(name, READ_CONTROL | FILE_READ_ATTRIBUTES,
			       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
			       OPEN_EXISTING,
			       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
	if (h == INVALID_HANDLE_VALUE) {
		error = GetLastError();
		if (error == ERROR_FILE_NOT_FOUND)
			return oldtable::none;
		// A file that may not even be looked at may still be written:
		// the kernel decides.
		return error == ERROR_PATH_NOT_FOUND ? oldtable::unknown : oldtable::elsewhere;
	}
	BY_HANDLE_FILE_INFORMATION info;
	oldtable what = oldtable::elsewhere;
	if (GetFileInformationByHandle(h, &info)) {
		DWORD a = info.dwFileAttributes;
		if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0 && (a & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
			what = oldtable::folder;
		else if ((a & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)) == 0 &&
			 info.nNumberOfLinks == 1 && owner(h, oldowner, sizeof oldowner))
			what = oldtable::ownfile;
	}
	(void)CloseHandle(h);
	return what;
}

/*
 * Ctrl-C, Ctrl-Break and the console's closing end a program through a
 * handler that the system runs on a thread of its own.  While a new
 * table is being made, this one is called first: it marks the event and
 * waits until the new file is in place or removed, then lets the next
 * handler, at last the system's, end the program.  Just before the new
 * file takes the name, the saving thread looks for the mark; where there
 * is one it removes the new file and waits for that end, so that the old
 * table stays as it was and nothing is left beside it.
 */
volatile LONG stopped;
HANDLE settled;

BOOL WINAPI holdstop(DWORD)
{
	(void)InterlockedExchange(&stopped, 1);
	(void)WaitForSingleObject(settled, INFINITE);
	return FALSE;
}

// A new file beside name, made exclusively with a name of its own, into
// temp[maxpath] and h.
bool makenew(const wchar_t* name, wchar_t* temp, HANDLE& h, DWORD& error)
{
	const wchar_t* slash = std::wcsrchr(name, L'\\');
	const wchar_t* fslash = std::wcsrchr(name, L'/');
	if (fslash != nullptr && (slash == nullptr || fslash > slash))
		slash = fslash;
	size_t dir = slash == nullptr ? 0 : static_cast<size_t>(slash - name + 1);
	if (dir + 16 > maxpath) {
		error = ERROR_FILENAME_EXCED_RANGE;
		return false;
	}
	std::wmemcpy(temp, name, dir);
	LARGE_INTEGER t;
	(void)QueryPerformanceCounter(&t);
	uint64_t seed = static_cast<uint64_t>(t.QuadPart) ^ (uint64_t{GetCurrentProcessId()} << 32);
	static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
	for (int tries = 0; tries < 100; tries++) {
		seed = seed * 6364136223846793005u + 1442695040888963407u;
		uint64_t r = seed >> 16;
		std::wmemcpy(temp + dir, L".deriv.", 7);
		for (int i = 0; i < 6; i++, r /= 36)
			temp[dir + 7 + i] = letters[r % 36];
		temp[dir + 13] = L'\0';
		h = CreateFileW(temp, GENERIC_WRITE | READ_CONTROL, 0, nullptr, CREATE_NEW,
				FILE_ATTRIBUTE_NORMAL, nullptr);
		if (h != INVALID_HANDLE_VALUE)
			return true;
		error = GetLastError();
		if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
			return false;
	}
	return false;
}

// Writes the table to h and closes h, both checked; errnum says why not.
bool writeclose(HANDLE h, const table& t, int32_t ncamp, int& errnum)
{
	int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
	if (fd < 0) {
		errnum = errno;
		(void)CloseHandle(h);
		return false;
	}
	bool ok = writetable(fd, t, ncamp);
	errnum = errno;
	if (_close(fd) != 0 && ok) {
		ok = false;
		errnum = errno;
	}
	return ok;
}

// The old table truncated and written in place, as a command
// interpreter's > writes it.
tablestatus writeinplace(const wchar_t* name, const table& t, int32_t ncamp, int& errnum)
{
	HANDLE h = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
			       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (h == INVALID_HANDLE_VALUE) {
		errnum = errnofrom(GetLastError());
		return tablestatus::open;
	}
	if (!SetEndOfFile(h)) {
		errnum = errnofrom(GetLastError());
		(void)CloseHandle(h);
		return tablestatus::write;
	}
	return writeclose(h, t, ncamp, errnum) ? tablestatus::ok : tablestatus::write;
}

// How a new table in a file of its own came out.
enum class made {
	placed,      // it has the name
	notcreated,  // no new file could be made: failed
	notwritten,  // the new file could not be written, and is gone: failed
	refused,     // it may not take the old table's place: written in place
	raced,       // another run made or moved the table meanwhile: look again
};

// The table in a new file beside name, which then takes the name:
// moved there where no table is, or put in the old one's place, whose
// attributes and access list it keeps, where its owner is the new
// file's.  A console control event before that leaves no new file.
made replacewhole(const wchar_t* name, bool existed, const table& t, int32_t ncamp, int& errnum)
{
	static wchar_t temp[maxpath];
	HANDLE h = INVALID_HANDLE_VALUE;
	DWORD error = 0;
	(void)InterlockedExchange(&stopped, 0);
	(void)ResetEvent(settled);
	(void)SetConsoleCtrlHandler(holdstop, TRUE);

	made result = made::placed;
	alignas(SID) char newowner[SECURITY_MAX_SID_SIZE];
	if (!makenew(name, temp, h, error)) {
		errnum = errnofrom(error);
		// A folder that takes no new file: an old table is written in
		// place, as the one way left.
		result = existed && error == ERROR_ACCESS_DENIED ? made::refused : made::notcreated;
	} else if (existed &&
		   (!owner(h, newowner, sizeof newowner) || !EqualSid(newowner, oldowner))) {
		(void)CloseHandle(h);
		result = made::refused;
	} else if (!writeclose(h, t, ncamp, errnum)) {
		result = made::notwritten;
	} else if (InterlockedCompareExchange(&stopped, 0, 0) != 0) {
		(void)DeleteFileW(temp);
		(void)SetEvent(settled);
		Sleep(INFINITE);
	} else if (existed ? !ReplaceFileW(name, temp, nullptr, 0, nullptr, nullptr)
			   : !MoveFileExW(temp, name, 0)) {
		error = GetLastError();
		errnum = errnofrom(error);
		// The old table held open by a program that lets it be written
		// but not removed is written in place.
		bool raced = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
			     error == ERROR_FILE_NOT_FOUND;
		bool inuse = error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
			     error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
		result = raced ? made::raced : inuse ? made::refused : made::notwritten;
		// Without its old name the old table is gone already: the new
		// one takes it.
		if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT && MoveFileExW(temp, name, 0))
			result = made::placed;
	}
	if (result != made::placed && result != made::notcreated)
		(void)DeleteFileW(temp);
	(void)SetConsoleCtrlHandler(holdstop, FALSE);
	(void)SetEvent(settled);
	return result;
}

}  // namespace

tablestatus savetable(const char* name, const table& t, int32_t ncamp, int& errnum)
{
	// The name joined to the current folder, as the system itself would
	// take it (Wine's ReplaceFileW takes no relative name); no link is
	// followed.
	static wchar_t given[maxpath], wname[maxpath];
	DWORD n = 0;
	if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, given, maxpath) <= 0 ||
	    (n = GetFullPathNameW(given, maxpath, wname, nullptr)) == 0 || n >= maxpath) {
		errnum = n >= maxpath ? ENAMETOOLONG : errnofrom(GetLastError());
		return tablestatus::open;
	}
	if (settled == nullptr)
		settled = CreateEventW(nullptr, TRUE, TRUE, nullptr);

	// Three looks at most: other runs may make or replace the table
	// between a look and the move.
	for (int tries = 0; tries < 3 && settled != nullptr; tries++) {
		DWORD error = 0;
		oldtable old = lookat(wname, error);
		switch (old) {
		case oldtable::folder:
			errnum = EISDIR;
			return tablestatus::open;
		case oldtable::unknown:
			errnum = errnofrom(error);
			return tablestatus::open;
		case oldtable::elsewhere:
			return writeinplace(wname, t, ncamp, errnum);
		case oldtable::none:
		case oldtable::ownfile:
			break;
		}
		bool existed = old == oldtable::ownfile;
		switch (replacewhole(wname, existed, t, ncamp, errnum)) {
		case made::placed:
			return tablestatus::ok;
		case made::notcreated:
			return tablestatus::open;
		case made::notwritten:
			return tablestatus::write;
		case made::refused:
			return writeinplace(wname, t, ncamp, errnum);
		case made::raced:
			break;
		}
	}
	return writeinplace(wname, t, ncamp, errnum);
}

const char* const tablelineend = "\r\n";

// Through the system's own WriteFile: Wine's C library turns a write that
// a full disk cuts short into EINVAL.
bool writeall(int fd, const char* p, size_t n)
{
	HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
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
