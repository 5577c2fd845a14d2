// The entry point: the console's buffers, the graphs' scripts, one run.
#include <cerrno>
#include <cstdio>

#include "dialogue/console.h"
#include "dialogue/run.h"
#include "dialogue/syserror.h"
#include "output/plot.h"
#include "output/table.h"

namespace {

// The console's buffers, given before first use: stdio would otherwise
// take them from the heap.
char inbuf[BUFSIZ];
char outbuf[BUFSIZ];

// What the search for the graphs' scripts works in.
scriptsearch search;

// What the table's save works in.
tablework work;

}  // namespace

int main()
{
	// Before any other use these cannot fail; if they did, stdio would
	// only fall back on buffers of its own.
	(void)std::setvbuf(stdin, inbuf, _IOFBF, sizeof inbuf);
	(void)std::setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);
	beginconsole();

	// gnuplot takes a script of the current directory first, then looks
	// in GNUPLOT_LIB: there it finds the program's own.  Without them it
	// still draws what the folder's own scripts say.
	(void)addscriptfolder(stderr, search);

	// The run's values, the table among them, live in this frame.
	runio io{stdin, stdout, stderr, savetable, runcommand, &work};
	runstate s;
	int status = run(io, s);
	// The run flushed every line it wrote; a deferred error can still
	// show when the console is closed.
	if (std::fclose(stdout) != 0 && status == 0) {
		(void)report(stderr, {"deriv: errore di scrittura sullo standard output: ",
				      syserror(errno)});
		status = 1;
	}
	endconsole();
	return status;
}
