// What the graphs need of a POSIX system: the executable's folder, the
// environment the commands inherit, and the shell that runs them.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <unistd.h>

#include "output/plot.h"

namespace {

// The folder dir/rel, made absolute and plain into out[PATH_MAX], if it
// holds the first script.
bool holds(const char* dir, const char* rel, char* out)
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
	return holds(exe, "/../share/deriv", dir) || holds(exe, "", dir);
}

// The environment handed to the commands: the program's own, with
// GNUPLOT_LIB set.  Static, so that the run needs no heap for it.
constexpr int maxenv = 1024;
char* env[maxenv];
char lib[2 * PATH_MAX + 16];
constexpr std::string_view libname = "GNUPLOT_LIB=";

}  // namespace

bool addscriptfolder()
{
	char dir[PATH_MAX];
	// gnuplot parts the folders of GNUPLOT_LIB at colons.
	if (!scriptfolder(dir) || std::strchr(dir, ':') != nullptr)
		return false;
	const char* user = std::getenv("GNUPLOT_LIB");
	bool before = user != nullptr && *user != '\0';
	int n = std::snprintf(lib, sizeof lib, "%.*s%s%s%s", static_cast<int>(libname.size()),
			      libname.data(), before ? user : "", before ? ":" : "", dir);
	if (n < 0 || n >= static_cast<int>(sizeof lib))
		return false;  // a GNUPLOT_LIB of thousands of characters is kept as it is

	int i = 0;
	for (; environ != nullptr && environ[i] != nullptr; i++)
		if (std::strncmp(environ[i], libname.data(), libname.size()) == 0) {
			environ[i] = lib;
			return true;
		}
	if (i + 2 > maxenv)  // an environment of this size is rare enough to take from the heap
		return setenv("GNUPLOT_LIB", lib + libname.size(), 1) == 0;
	for (int j = 0; j < i; j++)
		env[j] = environ[j];
	env[i] = lib;
	env[i + 1] = nullptr;
	environ = env;
	return true;
}

int runcommand(const char* cmd)
{
	return std::system(cmd);
}
