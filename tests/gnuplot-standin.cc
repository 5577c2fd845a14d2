// A stand-in gnuplot.exe for the tests on Windows, as the shell script
// of tests/lib.sh is on POSIX: it records how it was started and draws
// nothing.  Each record is made only where its variable names a file:
//
//   GNUPLOT_LOG     "ARGUMENTS in FOLDER", the last name of the working folder
//   GNUPLOT_REPORT  "program: " the stand-in's own path, "line: " the whole
//                   command line, "folder: " the working folder, "lib: "
//                   GNUPLOT_LIB, a line each
//   GNUPLOT_SAY     if set, "[gnuplot ARGUMENTS]" on standard output
//   GNUPLOT_FAIL    if set, "gnuplot: cannot draw" on standard error, status 1
//
// Text is UTF-8; the records' lines end in LF alone.
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include <windows.h>

namespace {

std::string utf8(const wchar_t* s, size_t n)
{
	int len = WideCharToMultiByte(CP_UTF8, 0, s, static_cast<int>(n), nullptr, 0, nullptr,
				      nullptr);
	std::string out(len > 0 ? static_cast<size_t>(len) : 0, '\0');
	if (len > 0)
		WideCharToMultiByte(CP_UTF8, 0, s, static_cast<int>(n), out.data(), len, nullptr,
				    nullptr);
	return out;
}

std::string variable(const wchar_t* name)
{
	static wchar_t value[32768];
	DWORD n = GetEnvironmentVariableW(name, value, 32768);
	return n > 0 && n < 32768 ? utf8(value, n) : std::string();
}

bool isset(const wchar_t* name)
{
	return GetEnvironmentVariableW(name, nullptr, 0) > 0;
}

// Appends text to the file named by the variable name, if it is set.
void record(const wchar_t* name, const std::string& text)
{
	static wchar_t file[32768];
	DWORD n = GetEnvironmentVariableW(name, file, 32768);
	if (n == 0 || n >= 32768)
		return;
	HANDLE h = CreateFileW(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
			       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
	if (h == INVALID_HANDLE_VALUE)
		return;
	DWORD done;
	(void)WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
	(void)CloseHandle(h);
}

}  // namespace

int main()
{
	// The arguments are the command line after the program's own name,
	// as they were given.
	const wchar_t* line = GetCommandLineW();
	const wchar_t* p = line;
	if (*p == L'"') {
		p = std::wcschr(p + 1, L'"');
		p = p == nullptr ? line + std::wcslen(line) : p + 1;
	} else {
		p += std::wcscspn(p, L" \t");
	}
	while (*p == L' ' || *p == L'\t')
		p++;
	const std::string args = utf8(p, std::wcslen(p));

	static wchar_t cwd[32768];
	DWORD n = GetCurrentDirectoryW(32768, cwd);
	std::string folder = n > 0 && n < 32768 ? utf8(cwd, n) : std::string();
	size_t slash = folder.find_last_of("\\/");
	std::string last = slash == std::string::npos ? folder : folder.substr(slash + 1);

	static wchar_t self[32768];
	n = GetModuleFileNameW(nullptr, self, 32768);
	const std::string program = n > 0 && n < 32768 ? utf8(self, n) : std::string();

	record(L"GNUPLOT_LOG", args + " in " + last + "\n");
	record(L"GNUPLOT_REPORT",
	       "program: " + program + "\nline: " + utf8(line, std::wcslen(line)) +
		       "\nfolder: " + folder + "\nlib: " + variable(L"GNUPLOT_LIB") + "\n");
	if (isset(L"GNUPLOT_SAY")) {
		std::printf("[gnuplot %s]\n", args.c_str());
		std::fflush(stdout);
	}
	if (isset(L"GNUPLOT_FAIL")) {
		std::fprintf(stderr, "gnuplot: cannot draw\n");
		return 1;
	}
	return 0;
}
