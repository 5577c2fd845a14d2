// The two graph views: a prompt, a line of input and a gnuplot command
// each, and the search for the folder of their scripts; what they need
// of each system is plot-system.h, given by plot-linux.cc and
// plot-win32.cc.
#include "output/plot.h"
#include "output/plot-system.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "dialogue/console.h"
#include "dialogue/text.h"

namespace {

constexpr const char* plotcommand = "gnuplot -p deriv_plot.plt";
constexpr const char* errorcommand = "gnuplot -p errore.plt";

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

// The scripts that gnuplot reads from the program's folder.
constexpr const char* scripts[] = {"deriv_plot.plt", "errore.plt", "deriv_common.plt"};

// Whether the scripts of the folder dir may be given to gnuplot: no one
// but the runner and the system can have written the folder or any of
// them.  A folder passed over is named on err, with the path and why.
bool trusted(const char* dir, FILE* err)
{
	static char path[pathroom];
	const char* why = untrustedfolder(dir, path);
	for (size_t i = 0; why == nullptr && i < std::size(scripts); i++)
		why = untrustedscript(dir, scripts[i], path);
	if (why == nullptr)
		return true;
	// A line that cannot be written changes nothing: the folder is
	// passed over all the same.
	(void)report(err, {"deriv: ignorati gli script di ", dir, ": ", path, " ", why});
	return false;
}

}  // namespace

plotstatus showplots(reader& r, FILE* out, int (*command)(const char*), readstatus& rd)
{
	plotstatus st =
		view(r, out, command, "Press Return per visualizzare il grafico", plotcommand, rd);
	if (st != plotstatus::ok)
		return st;
	return view(r, out, command, "Press Return per visualizzare il grafico dell'errore",
		    errorcommand, rd);
}

bool addscriptfolder(FILE* err)
{
	preparecommands();
	// Installed, the scripts lie in ../share/deriv; in the build tree,
	// beside the program.
	static char exe[pathroom], dir[pathroom];
	if (!programfolder(exe))
		return false;
	bool found = false;
	for (const char* rel : {"/../share/deriv", ""})
		if (!found && scriptsat(exe, rel, dir))
			found = trusted(dir, err);
	if (!found || std::strchr(dir, libseparator) != nullptr)
		return false;
	static char lib[pathroom];
	if (!getvariable("GNUPLOT_LIB", lib))
		return false;
	// A GNUPLOT_LIB too long to take one more folder is kept as it is.
	size_t n = std::strlen(lib), m = std::strlen(dir);
	if (n + 1 + m >= sizeof lib)
		return false;
	if (n > 0)
		lib[n++] = libseparator;
	std::memcpy(lib + n, dir, m + 1);
	return setvariable("GNUPLOT_LIB", lib);
}
