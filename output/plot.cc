#include "output/plot.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <unistd.h>

namespace {

// One prompt, one line of input, one command.
plotstatus view(reader& r, FILE* out, int (*command)(const char*), const char* prompt,
		const char* cmd, readstatus& rd)
{
	if (!say(out, prompt))
		return plotstatus::write;
	rd = readline(r);
	if (rd != readstatus::ok)
		return plotstatus::read;
	// The console was flushed by say, so whatever the command writes
	// comes after the prompt, through a pipe too.
	(void)command(cmd);
	return plotstatus::ok;
}

// The folder dir/rel, made absolute and plain, if it holds the first
// script.
bool holds(const char* dir, const char* rel, char* out)
{
	char path[PATH_MAX];
	int n = std::snprintf(path, sizeof path, "%s%s", dir, rel);
	if (n < 0 || n >= static_cast<int>(sizeof path) || realpath(path, out) == nullptr)
		return false;
	n = std::snprintf(path, sizeof path, "%s/deriv_plot.plt", out);
	return n > 0 && n < static_cast<int>(sizeof path) && access(path, R_OK) == 0;
}

// The environment handed to the commands: the program's own, with
// GNUPLOT_LIB set.  Static, so that the run needs no heap for it.
constexpr int maxenv = 1024;
char* env[maxenv];
char lib[2 * PATH_MAX + 16];
constexpr std::string_view libname = "GNUPLOT_LIB=";

}  // namespace

plotstatus showplots(reader& r, FILE* out, int (*command)(const char*), readstatus& rd)
{
	plotstatus st =
		view(r, out, command, "Press Return per visualizzare il grafico", plotcmd, rd);
	if (st != plotstatus::ok)
		return st;
	return view(r, out, command, "Press Return per visualizzare il grafico dell'errore",
		    errorcmd, rd);
}

bool scriptdir(char* dir, size_t size)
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
	char found[PATH_MAX];
	if (!holds(exe, "/../share/deriv", found) && !holds(exe, "", found))
		return false;
	// gnuplot parts the folders of GNUPLOT_LIB at colons.
	if (std::strchr(found, ':') != nullptr || std::strlen(found) >= size)
		return false;
	std::strcpy(dir, found);
	return true;
}

void lendscripts(const char* dir)
{
	const char* user = std::getenv("GNUPLOT_LIB");
	bool before = user != nullptr && *user != '\0';
	int n = std::snprintf(lib, sizeof lib, "%.*s%s%s%s", static_cast<int>(libname.size()),
			      libname.data(), before ? user : "", before ? ":" : "", dir);
	if (n < 0 || n >= static_cast<int>(sizeof lib))
		return;  // a GNUPLOT_LIB of thousands of characters is kept as it is

	int i = 0;
	for (; environ != nullptr && environ[i] != nullptr; i++)
		if (std::strncmp(environ[i], libname.data(), libname.size()) == 0) {
			environ[i] = lib;
			return;
		}
	if (i + 2 > maxenv) {
		// An environment of this size is rare enough to take from the heap.
		(void)setenv("GNUPLOT_LIB", lib + libname.size(), 1);
		return;
	}
	for (int j = 0; j < i; j++)
		env[j] = environ[j];
	env[i] = lib;
	env[i + 1] = nullptr;
	environ = env;
}
