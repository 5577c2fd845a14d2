#include <climits>
#include <cstdio>
#include <cstdlib>

#include "dialogue/run.h"
#include "output/plot.h"
#include "output/table.h"

int main()
{
	// gnuplot takes a script of the current directory first, then looks
	// in GNUPLOT_LIB: there it finds the program's own.
	char dir[PATH_MAX];
	if (scriptdir(dir, sizeof dir))
		lendscripts(dir);

	runio io{stdin, stdout, stderr, opentable, std::system};
	int status = run(io);
	// The run flushed every line it wrote; a deferred error can still
	// show when the console is closed.
	if (std::fclose(stdout) != 0 && status == 0) {
		std::perror("deriv: errore di scrittura sullo standard output");
		status = 1;
	}
	return status;
}
