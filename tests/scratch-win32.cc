// Scratch files of the unit tests on Windows, in the user's folder for
// temporary files: the C library's tmpfile makes them in the root of the
// current drive, which only an administrator may write.
#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "tests/scratch.h"

const char* const lineend = "\r\n";

FILE* scratchfile()
{
	wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
	DWORD n = GetTempPathW(MAX_PATH + 1, dir);
	if (n == 0 || n > MAX_PATH || GetTempFileNameW(dir, L"drv", 0, name) == 0)
		return nullptr;
	// D: removed when closed.
	FILE* f = _wfopen(name, L"w+bD");
	if (f == nullptr)
		(void)DeleteFileW(name);
	return f;
}

FILE* fullstream()
{
	return nullptr;
}

FILE* unreadable()
{
	HANDLE h = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
			       OPEN_EXISTING, 0, nullptr);
	if (h == INVALID_HANDLE_VALUE)
		return nullptr;
	int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY);
	if (fd < 0) {
		(void)CloseHandle(h);
		return nullptr;
	}
	FILE* f = _fdopen(fd, "r");
	if (f == nullptr)
		(void)_close(fd);
	return f;
}
