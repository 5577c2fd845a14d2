// What the graphs need of a POSIX system: the executable's folder, the
// environment the commands inherit, and the shell that runs them.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "output/plot.h"

namespace {

// The folder dir/rel, made absolute and plain into out[PATH_MAX], if it
// holds the first script.
bool scriptsin(const char* dir, const char* rel, char* out)
{
	char path[PATH_MAX];
	int n = std::snprintf(path, sizeof path, "%s%s", dir, rel);
	if (n < 0 || n >= static_cast<int>(sizeof path) || realpath(path, out) == nullptr)
		return false;
	n = std::snprintf(path, sizeof path, "%s/deriv_plot.plt", out);
	return n > 0 && n < static_cast<int>(sizeof path) && access(path, R_OK) == 0;
}

// The folder of the program's own scripts into dir[PATH_MAX].
bool scriptfolder(char* dir)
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
	return scriptsin(exe, "/../share/deriv", dir) || scriptsin(exe, "", dir);
}

}  // namespace

bool addscriptfolder(FILE*)
{
	char dir[PATH_MAX];
	// gnuplot parts the folders of GNUPLOT_LIB at colons.
	if (!scriptfolder(dir) || std::strchr(dir, ':') != nullptr)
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
