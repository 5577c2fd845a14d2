#include "output/plot.h"

namespace {

// One prompt, one line of input, one command.
ps view(reader& r, FILE* out, int (*command)(const char*), const char* prompt, const char* cmd,
	rs& rd)
{
	if (!say(out, prompt))
		return ps::write;
	rd = readline(r);
	if (rd != rs::ok)
		return ps::read;
	// The console was flushed by say, so whatever the command writes
	// comes after the prompt, through a pipe too.
	(void)command(cmd);
	return ps::ok;
}

}  // namespace

ps showplots(reader& r, FILE* out, int (*command)(const char*), rs& rd)
{
	ps st = view(r, out, command, "Press Return per visualizzare il grafico", plotcmd, rd);
	if (st != ps::ok)
		return st;
	return view(r, out, command, "Press Return per visualizzare il grafico dell'errore",
		    errorcmd, rd);
}
