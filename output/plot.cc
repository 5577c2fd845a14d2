// The two graph views: a prompt, a line of input and a gnuplot command
// each; what they need of the system is in plot-linux.cc and
// plot-win32.cc.
#include "output/plot.h"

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
