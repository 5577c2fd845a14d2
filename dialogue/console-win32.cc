// A Windows console shows the program's UTF-8 texts right only in the
// UTF-8 code page: it is set for the run and put back after it.
#include <windows.h>

#include "dialogue/console.h"

namespace {

// The console's output code page before the run; 0 where there is no
// console, or nothing to put back.
UINT before;

// A console control event that ends the program puts the code page back
// first; the system's own handler then ends the program.
BOOL WINAPI putback(DWORD)
{
	if (before != 0)
		(void)SetConsoleOutputCP(before);
	return FALSE;
}

}  // namespace

void beginconsole()
{
	UINT cp = GetConsoleOutputCP();
	if (cp == 0 || cp == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8))
		return;
	before = cp;
	(void)SetConsoleCtrlHandler(putback, TRUE);
}

void endconsole()
{
	if (before == 0)
		return;
	(void)SetConsoleOutputCP(before);
	(void)SetConsoleCtrlHandler(putback, FALSE);
	before = 0;
}
