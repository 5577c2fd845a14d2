#include <cstdio>
#include <cstdlib>

#include "dialogue/run.h"
#include "output/table.h"

int main()
{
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
