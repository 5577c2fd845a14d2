// The entry point: the console's buffers, the graphs' scripts, one run.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "dialogue/run.h"
#include "output/plot.h"
#include "output/table.h"

namespace {

// The console's buffers, given before first use: stdio would otherwise
// take them from the heap.
char inbuf[BUFSIZ];
char outbuf[BUFSIZ];

}  // namespace

int main()
{
	// Before any other use these cannot fail; if they did, stdio would
	// only fall back on buffers of its own.
	(void)std::setvbuf(stdin, inbuf, _IOFBF, sizeof inbuf);
	(void)std::setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);

	// gnuplot takes a script of the current directory first, then looks
	// in GNUPLOT_LIB: there it finds the program's own.
	char dir[PATH_MAX];
	if (scriptdir(dir, sizeof dir))
		lendscripts(dir);

	runio io{stdin, stdout, stderr, savetable, std::system};
	int status = run(io);
	// The run flushed every line it wrote; a deferred error can still
	// show when the console is closed.
	if (std::fclose(stdout) != 0 && status == 0) {
		std::perror("deriv: errore di scrittura sullo standard output");
		status = 1;
	}
	return status;
}
