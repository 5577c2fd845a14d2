// The floor of a run: what no program that does a run's work can go
// below.  Linked static, it loads nothing; it reads the answers, writes
// the bytes that deriv writes for them (1000 intervals on [-3, 3], taken
// from a run of deriv when it is built: bench/floorbytes.cmake) to the
// console and to deriv_data, and starts the same two shells, each run to
// its end.  No arithmetic, no text made, no check: bench/run.sh times
// deriv against it.
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "floorbytes.h"

namespace {

char in[4096];
long got, taken;

// Waits for one more line of answers, reading more where none is left.
void answer()
{
	for (;;) {
		const void* end = std::memchr(in + taken, '\n', static_cast<size_t>(got - taken));
		if (end != nullptr) {
			taken = static_cast<const char*>(end) - in + 1;
			return;
		}
		long n = read(0, in + got, sizeof in - static_cast<size_t>(got));
		if (n <= 0)
			_exit(1);
		got += n;
	}
}

// Where the console's line that starts at at ends, past its line end.
long lineend(long at)
{
	const void* end =
		std::memchr(consolebytes + at, '\n', sizeof consolebytes - static_cast<size_t>(at));
	return static_cast<const char*>(end) - consolebytes + 1;
}

// Writes the console's next lines, from at, in one write.
long say(long at, int lines)
{
	long to = at;
	for (int i = 0; i < lines; i++)
		to = lineend(to);
	if (write(1, consolebytes + at, static_cast<size_t>(to - at)) != to - at)
		_exit(1);
	return to;
}

// By vfork and exec, the cheapest way there is: glibc's posix_spawn sets
// each signal's action in the child, 129 system calls a shell.
void shell(const char* cmd)
{
	char sh[] = "sh", c[] = "-c";
	char* argv[] = {sh, c, const_cast<char*>(cmd), nullptr};
	int status;
	pid_t pid = vfork();
	if (pid == 0) {
		execv("/bin/sh", argv);
		_exit(127);
	}
	if (pid < 0 || waitpid(pid, &status, 0) != pid)
		_exit(1);
}

}  // namespace

int main()
{
	// The three questions, each before its answer; the summary.
	long at = 0;
	for (int i = 0; i < 3; i++) {
		at = say(at, 1);
		answer();
	}
	at = say(at, 1);

	int f = open("deriv_data", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
	if (f < 0 || write(f, deriv_databytes, sizeof deriv_databytes) != sizeof deriv_databytes ||
	    close(f) != 0)
		_exit(1);

	// The table's line and the first prompt; the second prompt.
	at = say(at, 2);
	answer();
	shell("gnuplot -p deriv_plot.plt");
	at = say(at, 1);
	answer();
	shell("gnuplot -p errore.plt");
	return close(1) == 0 ? 0 : 1;
}
