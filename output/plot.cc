// The two graph views: a prompt, a line of input and a gnuplot command
// each, and the search for the folder of their scripts; what they need
// of each system is plot-system.h, given by plot-linux.cc and
// plot-win32.cc.
#include "output/plot.h"
#include "output/plot-system.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>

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

// Whether the scripts of the folder s.dir may be given to gnuplot: no
// one but the runner and the system can have written the folder or any
// of them.  A folder passed over is named on err, with the path and why,
// or with every path that others may write.
bool trusted(scriptsearch& s, FILE* err)
{
	s.writablelen = 0;
	s.lastwritable = 0;
	s.writables = 0;
	const char* why = untrustedfolder(s);
	for (size_t i = 0; why == nullptr && i < std::size(scripts); i++)
		why = untrustedscript(s, scripts[i]);
	if (why == nullptr && s.writables == 0)
		return true;
	// A line that cannot be written changes nothing: the folder is
	// passed over all the same.
	if (why != nullptr) {
		(void)report(err,
			     {"deriv: ignorati gli script di ", s.dir, ": ", s.path, " ", why});
		return false;
	}
	if (s.writables == 1) {
		(void)report(err, {"deriv: ignorati gli script di ", s.dir, ": ",
				   std::string_view(s.writable, s.writablelen),
				   " è scrivibile da altri utenti"});
	} else {
		// The last two are parted by " e ", not by ", ".
		(void)report(err, {"deriv: ignorati gli script di ", s.dir, ": ",
				   std::string_view(s.writable, s.lastwritable - 2), " e ",
				   std::string_view(s.writable + s.lastwritable,
						    s.writablelen - s.lastwritable),
				   " sono scrivibili da altri utenti"});
	}
	return false;
}

// Adds t to the paths that others may write, as far as there is room.
void put(scriptsearch& s, std::string_view t)
{
	size_t n = std::min(t.size(), sizeof s.writable - s.writablelen);
	std::memcpy(s.writable + s.writablelen, t.data(), n);
	s.writablelen += n;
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

void addwritable(scriptsearch& s, const char* path, size_t len)
{
	if (s.writables > 0)
		put(s, ", ");
	s.lastwritable = std::min(s.writablelen, sizeof s.writable);
	put(s, std::string_view(path, len));
	s.writables++;
}

bool addscriptfolder(FILE* err, scriptsearch& s)
{
	preparecommands(err);
	// Installed, the scripts lie in ../share/deriv; in the build tree,
	// beside the program.
	if (!programfolder(s.exe) || !whoruns(s))
		return false;
	bool found = false;
	for (const char* rel : {"/../share/deriv", ""})
		if (!found && scriptsat(s, rel))
			found = trusted(s, err);
	if (!found || std::strchr(s.dir, libseparator) != nullptr)
		return false;
	if (!getvariable("GNUPLOT_LIB", s.lib))
		return false;
	// A GNUPLOT_LIB too long to take one more folder is kept as it is.
	size_t n = std::strlen(s.lib), m = std::strlen(s.dir);
	if (n + 1 + m >= sizeof s.lib)
		return false;
	if (n > 0)
		s.lib[n++] = libseparator;
	std::memcpy(s.lib + n, s.dir, m + 1);
	return setvariable("GNUPLOT_LIB", s.lib);
}
