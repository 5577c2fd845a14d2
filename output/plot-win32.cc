// What the graphs need of Windows: the executable's folder, who may have
// written a folder, the environment the commands inherit, and a start of
// gnuplot that looks for it along PATH alone.
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <initializer_list>

#include <windows.h>

#include "dialogue/console.h"
#include "output/plot-system.h"
#include "output/plot.h"

namespace {

// The longest path, and the longest environment variable, that Windows
// has, in UTF-16 units with the final null.
constexpr DWORD maxpath = 32768;

// Joins a, b and c into out[maxpath]; false where they do not fit.
bool join(wchar_t* out, const wchar_t* a, const wchar_t* b, const wchar_t* c = L"")
{
	size_t na = std::wcslen(a), nb = std::wcslen(b), nc = std::wcslen(c);
	if (na + nb + nc >= maxpath)
		return false;
	std::wmemmove(out, a, na);
	std::wmemcpy(out + na, b, nb);
	std::wmemcpy(out + na + nb, c, nc);
	out[na + nb + nc] = L'\0';
	return true;
}

bool isfile(const wchar_t* path)
{
	DWORD a = GetFileAttributesW(path);
	return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The rights to a file or folder that let one change what it holds:
// write, append, remove what a folder holds, change the rights or the
// owner, and the generic rights that include them.
constexpr ACCESS_MASK changing = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD |
				 WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// Whether sid is the runner's, the administrators', the system's or the
// installer service's, or stands for a file's owner.
bool trusted(PSID sid, PSID runner)
{
	// NT SERVICE\TrustedInstaller, which owns Windows' own folders.
	SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
	alignas(SID) char installer[SECURITY_MAX_SID_SIZE];
	const DWORD rids[] = {80, 956008885, 3418522649, 1831038044, 1853292631, 2271478464};
	if (InitializeSid(installer, &nt, 6))
		for (DWORD i = 0; i < 6; i++)
			*GetSidSubAuthority(installer, i) = rids[i];
	return EqualSid(sid, runner) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
	       IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinCreatorOwnerSid) ||
	       IsWellKnownSid(sid, WinCreatorOwnerRightsSid) ||
	       (IsValidSid(installer) && EqualSid(sid, installer));
}

// Who may have written a file or folder.
enum class writer {
	none,     // no one but the runner, the administrators and the system
	others,   // others may change it, or it cannot be told
	another,  // its owner is another user
};

// Who may have written the file or folder path: no one else where its
// owner is one of them and its access list lets no one else change it.
writer written(const wchar_t* path, PSID runner)
{
	HANDLE h = CreateFileW(path, READ_CONTROL,
			       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
			       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
	if (h == INVALID_HANDLE_VALUE)
		return writer::others;
	alignas(SECURITY_DESCRIPTOR) char sd[1 << 16];
	DWORD need = 0;
	BOOL ok = GetKernelObjectSecurity(h, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
					  sd, sizeof sd, &need);
	(void)CloseHandle(h);
	PSID owner = nullptr;
	BOOL defaulted = FALSE, present = FALSE;
	PACL dacl = nullptr;
	if (!ok || !GetSecurityDescriptorOwner(sd, &owner, &defaulted) ||
	    !GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted))
		return writer::others;
	if (owner == nullptr || !IsValidSid(owner) || !trusted(owner, runner))
		return writer::another;
	// No access list lets everyone do anything.
	if (!present || dacl == nullptr)
		return writer::others;
	for (DWORD i = 0; i < dacl->AceCount; i++) {
		void* ace = nullptr;
		if (!GetAce(dacl, i, &ace))
			return writer::others;
		const auto* head = static_cast<const ACE_HEADER*>(ace);
		if ((head->AceFlags & INHERIT_ONLY_ACE) != 0 ||
		    head->AceType == ACCESS_DENIED_ACE_TYPE ||
		    head->AceType == ACCESS_DENIED_CALLBACK_ACE_TYPE ||
		    head->AceType == SYSTEM_AUDIT_ACE_TYPE ||
		    head->AceType == SYSTEM_ALARM_ACE_TYPE)
			continue;
		// Any other kind of entry that grants is taken to grant to
		// someone else, unless it is a plain one naming a trusted SID.
		bool plain = head->AceType == ACCESS_ALLOWED_ACE_TYPE ||
			     head->AceType == ACCESS_ALLOWED_CALLBACK_ACE_TYPE;
		const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
		if (!plain || ((allowed->Mask & changing) != 0 &&
			       !trusted(const_cast<DWORD*>(&allowed->SidStart), runner)))
			return writer::others;
	}
	return writer::none;
}

// The runner's own SID, into sid[size].
bool runnersid(char* sid, DWORD size)
{
	HANDLE token = nullptr;
	if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
		return false;
	alignas(TOKEN_USER) char user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
	DWORD n = 0;
	bool ok = GetTokenInformation(token, TokenUser, user, sizeof user, &n) &&
		  CopySid(size, sid, reinterpret_cast<TOKEN_USER*>(user)->User.Sid);
	(void)CloseHandle(token);
	return ok;
}

// Why the file or folder path (as UTF-8 in text, len bytes) may hold
// what another user wrote, or null where no one but the runner, the
// administrators and the system could have, or where others may change
// it: it is then added to s.
const char* untrusted(scriptsearch& s, const wchar_t* path, const char* text, size_t len)
{
	switch (written(path, s.runner)) {
	case writer::another:
		return "appartiene a un altro utente";
	case writer::others:
		addwritable(s, text, len);
		break;
	case writer::none:
		break;
	}
	return nullptr;
}

// The UTF-8 text s into out[maxpath] as UTF-16, and back into
// out[pathroom]; false where it is not whole or does not fit.
bool wide(const char* s, wchar_t* out)
{
	return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, -1, out, maxpath) > 0;
}

bool narrow(const wchar_t* s, char* out)
{
	return WideCharToMultiByte(CP_UTF8, 0, s, -1, out, static_cast<int>(pathroom), nullptr,
				   nullptr) > 0;
}

// Whether a folder of PATH, n characters at dir, is absolute: a drive's
// (C:\...) or a share's (\\server\...).  Any other would be taken from
// the current folder.
bool absolute(const wchar_t* dir, size_t n)
{
	auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
	bool letter = (dir[0] >= L'A' && dir[0] <= L'Z') || (dir[0] >= L'a' && dir[0] <= L'z');
	return (n >= 3 && letter && dir[1] == L':' && slash(dir[2])) ||
	       (n >= 2 && slash(dir[0]) && slash(dir[1]));
}

// Finds the file name in the folders of PATH, in order, into
// path[maxpath]; a folder may stand in double quotes.  Only absolute
// folders are searched, so never the current one: a gnuplot.exe left in
// a downloaded folder is not run.
bool alongpath(const wchar_t* name, wchar_t* path)
{
	wchar_t folders[maxpath];
	DWORD n = GetEnvironmentVariableW(L"PATH", folders, maxpath);
	if (n == 0 || n >= maxpath)
		return false;
	for (wchar_t* p = folders; *p != L'\0';) {
		wchar_t* dir = p;
		wchar_t* end = dir + std::wcscspn(dir, L";");
		p = *end == L';' ? end + 1 : end;
		if (end - dir >= 2 && *dir == L'"' && end[-1] == L'"') {
			dir++;
			end--;
		}
		size_t len = static_cast<size_t>(end - dir);
		if (len == 0 || !absolute(dir, len))
			continue;
		wchar_t after = *end;
		*end = L'\0';
		bool found =
			join(path, dir, end[-1] == L'\\' || end[-1] == L'/' ? L"" : L"\\", name) &&
			isfile(path);
		*end = after;
		if (found)
			return true;
	}
	return false;
}

// Writes "deriv: impossibile avviare NAME: reason" on standard error,
// the reason in the system's own words.
void cannotstart(const char* name, DWORD error)
{
	wchar_t why[512];
	char text[2048];
	DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
				 nullptr, error, 0, why, sizeof why / sizeof why[0], nullptr);
	while (n > 0 && (why[n - 1] == L'\r' || why[n - 1] == L'\n' || why[n - 1] == L'.' ||
			 why[n - 1] == L' '))
		n--;
	int len = n == 0 ? 0
			 : WideCharToMultiByte(CP_UTF8, 0, why, static_cast<int>(n), text,
					       sizeof text - 1, nullptr, nullptr);
	text[len > 0 ? len : 0] = '\0';
	if (len <= 0)
		(void)std::snprintf(text, sizeof text, "errore %lu", error);
	(void)report(stderr, {"deriv: impossibile avviare ", name, ": ", text});
}

}  // namespace

const char libseparator = ';';

// Where PATH holds no gnuplot.exe but gnuplot's installer has put one in
// its standard folder, that folder goes at the end of PATH.
void preparecommands(FILE* /*err*/)
{
	wchar_t found[maxpath], dir[maxpath];
	if (alongpath(L"gnuplot.exe", found))
		return;
	DWORD n = GetEnvironmentVariableW(L"ProgramFiles", dir, maxpath);
	if (n == 0 || n >= maxpath || !join(dir, dir, L"\\gnuplot\\bin") ||
	    !join(found, dir, L"\\gnuplot.exe") || !isfile(found))
		return;
	wchar_t path[maxpath];
	n = GetEnvironmentVariableW(L"PATH", path, maxpath);
	if (n >= maxpath || (n > 0 && !join(path, path, L";", dir)) ||
	    (n == 0 && !join(path, dir, L"")))
		return;
	(void)SetEnvironmentVariableW(L"PATH", path);
}

bool programfolder(char* dir)
{
	wchar_t exe[maxpath];
	DWORD n = GetModuleFileNameW(nullptr, exe, maxpath);
	if (n == 0 || n >= maxpath)
		return false;
	wchar_t* slash = std::wcsrchr(exe, L'\\');
	if (slash == nullptr)
		return false;
	*slash = L'\0';
	return narrow(exe, dir);
}

bool whoruns(scriptsearch& s)
{
	return runnersid(reinterpret_cast<char*>(s.runner), sizeof s.runner);
}

bool scriptsat(scriptsearch& s, const char* rel)
{
	wchar_t path[maxpath], full[maxpath], relative[maxpath];
	if (!wide(s.exe, path) || !wide(rel, relative))
		return false;
	for (wchar_t* c = relative; *c != L'\0'; c++)
		if (*c == L'/')
			*c = L'\\';
	if (!join(path, path, relative))
		return false;
	DWORD n = GetFullPathNameW(path, maxpath, full, nullptr);
	return n > 0 && n < maxpath && join(path, full, L"\\deriv_plot.plt") && isfile(path) &&
	       narrow(full, s.dir);
}

const char* untrustedfolder(scriptsearch& s)
{
	wchar_t folder[maxpath];
	size_t n = std::strlen(s.dir);
	std::memcpy(s.path, s.dir, n + 1);
	if (!wide(s.dir, folder))
		return "è scrivibile da altri utenti";
	return untrusted(s, folder, s.path, n);
}

const char* untrustedscript(scriptsearch& s, const char* name)
{
	wchar_t folder[maxpath], file[maxpath], script[maxpath];
	if (!wide(s.dir, folder) || !wide(name, file) || !join(script, folder, L"\\", file) ||
	    GetFileAttributesW(script) == INVALID_FILE_ATTRIBUTES || !narrow(script, s.path))
		return nullptr;
	return untrusted(s, script, s.path, std::strlen(s.path));
}

bool getvariable(const char* name, char* value)
{
	wchar_t wname[maxpath], text[maxpath];
	if (!wide(name, wname))
		return false;
	DWORD n = GetEnvironmentVariableW(wname, text, maxpath);
	if (n >= maxpath)
		return false;
	text[n] = L'\0';
	return narrow(text, value);
}

bool setvariable(const char* name, const char* value)
{
	wchar_t wname[maxpath], text[maxpath];
	return wide(name, wname) && wide(value, text) && SetEnvironmentVariableW(wname, text) != 0;
}

int runcommand(const char* cmd)
{
	// The program is the command's first word; the line is passed whole,
	// as the command interpreter would pass it.
	wchar_t line[1024];
	int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, cmd, -1, line,
				    sizeof line / sizeof line[0]);
	if (n <= 0)
		return -1;
	wchar_t name[MAX_PATH];
	size_t len = std::wcscspn(line, L" \t");
	if (len + 5 > MAX_PATH)
		return -1;
	std::wmemcpy(name, line, len);
	std::wmemcpy(name + len, L".exe", 5);
	char shown[MAX_PATH];
	(void)std::snprintf(shown, sizeof shown, "%.*s", static_cast<int>(len), cmd);

	wchar_t program[maxpath];
	if (!alongpath(name, program)) {
		// The commands are gnuplot's: the line says where to get it.
		(void)report(stderr,
			     {"deriv: impossibile avviare ", shown,
			      ": non si trova nel PATH; per i grafici installare gnuplot per "
			      "Windows (www.gnuplot.info)"});
		return 127;
	}

	// The child shares the console, or whatever the program's standard
	// streams are, as a command run by the interpreter would.
	STARTUPINFOW si{};
	si.cb = sizeof si;
	si.dwFlags = STARTF_USESTDHANDLES;
	si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
	si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
	si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
	for (HANDLE h : {si.hStdInput, si.hStdOutput, si.hStdError})
		if (h != nullptr && h != INVALID_HANDLE_VALUE)
			(void)SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
	PROCESS_INFORMATION pi{};
	if (!CreateProcessW(program, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
		cannotstart(shown, GetLastError());
		return -1;
	}
	(void)WaitForSingleObject(pi.hProcess, INFINITE);
	DWORD status = 0;
	if (!GetExitCodeProcess(pi.hProcess, &status))
		status = static_cast<DWORD>(-1);
	(void)CloseHandle(pi.hThread);
	(void)CloseHandle(pi.hProcess);
	return static_cast<int>(status);
}
