// What the graphs need of Linux: the executable's folder (/proc/self/exe), the
// environment the commands inherit, and the shell that runs them.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "output/plot.h"

namespace {

// The scripts that gnuplot reads from the program's folder.
constexpr const char* scripts[] = {"deriv_plot.plt", "errore.plt", "deriv_common.plt"};

// Why a file of status s may have been written by another user than the
// runner and root, or null where it cannot: owned by one of them and
// writable by no one else.  A folder above the scripts' may also be
// root's and sticky, as the system's temporary folder is, where no one
// may rename or remove another's names.
const char* untrusted(const struct stat& s, bool above)
{
	if (s.st_uid != geteuid() && s.st_uid != 0)
		return "appartiene a un altro utente";
	bool shared = above && s.st_uid == 0 && (s.st_mode & S_ISVTX) != 0;
	if ((s.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !shared)
		return "è scrivibile da altri utenti";
	return nullptr;
}

// Passes over the folder dir, saying on err which file and why.
bool passover(FILE* err, const char* dir, const char* path, const char* why)
{
	// A line that cannot be written changes nothing: the folder is
	// passed over all the same.
	(void)std::fprintf(err, "deriv: script non presi da %s: %s %s\n", dir, path, why);
	return false;
}

// Whether no one but the runner and root can have written the scripts
// of the folder dir (absolute and plain), the folder itself, or changed
// which folder that is: each folder above it up to the root, as sshd
// checks the path to authorized_keys.
bool trusted(const char* dir, FILE* err)
{
	char path[PATH_MAX];
	struct stat s;
	(void)std::snprintf(path, sizeof path, "%s", dir);
	for (bool above = false;; above = true) {
		if (stat(path, &s) != 0)
			return passover(err, dir, path, std::strerror(errno));
		if (const char* why = untrusted(s, above); why != nullptr)
			return passover(err, dir, path, why);
		char* slash = std::strrchr(path, '/');
		if (slash == nullptr || (slash == path && path[1] == '\0'))
			break;
		slash[slash == path ? 1 : 0] = '\0';
	}
	for (const char* name : scripts) {
		int n = std::snprintf(path, sizeof path, "%s/%s", dir, name);
		if (n < 0 || n >= static_cast<int>(sizeof path))
			return false;
		if (lstat(path, &s) != 0) {
			if (errno == ENOENT)
				continue;
			return passover(err, dir, path, std::strerror(errno));
		}
		const char* why =
			S_ISREG(s.st_mode) ? untrusted(s, false) : "non è un file regolare";
		if (why != nullptr)
			return passover(err, dir, path, why);
	}
	return true;
}

// The folder dir/rel, made absolute and plain into out[PATH_MAX], if it
// holds the first script and may be trusted; err is told of one that
// may not.
bool scriptsin(const char* dir, const char* rel, char* out, FILE* err)
{
	char path[PATH_MAX];
	int n = std::snprintf(path, sizeof path, "%s%s", dir, rel);
	if (n < 0 || n >= static_cast<int>(sizeof path) || realpath(path, out) == nullptr)
		return false;
	n = std::snprintf(path, sizeof path, "%s/deriv_plot.plt", out);
	return n > 0 && n < static_cast<int>(sizeof path) && access(path, R_OK) == 0 &&
	       trusted(out, err);
}

// The folder of the program's own scripts into dir[PATH_MAX].
bool scriptfolder(char* dir, FILE* err)
{
	char exe[PATH_MAX];
	ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
	if (n <= 0)
		return false;
	exe[n] = '\0';
	char* slash = std::strrchr(exe, '/');
	if (slash == nullptr)
		return false;
	*slash = '\0';
	return scriptsin(exe, "/../share/deriv", dir, err) || scriptsin(exe, "", dir, err);
}

}  // namespace

bool addscriptfolder(FILE* err)
{
	char dir[PATH_MAX];
	// gnuplot parts the folders of GNUPLOT_LIB at colons.
	if (!scriptfolder(dir, err) || std::strchr(dir, ':') != nullptr)
		return false;
	const char* user = std::getenv("GNUPLOT_LIB");
	bool before = user != nullptr && *user != '\0';
	char lib[2 * PATH_MAX];
	int n = std::snprintf(lib, sizeof lib, "%s%s%s", before ? user : "", before ? ":" : "",
			      dir);
	if (n < 0 || n >= static_cast<int>(sizeof lib))
		return false;  // a GNUPLOT_LIB of thousands of characters is kept as it is
	return setenv("GNUPLOT_LIB", lib, 1) == 0;
}

int runcommand(const char* cmd)
{
	return std::system(cmd);
}
