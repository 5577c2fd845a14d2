// Scratch files of the unit tests on POSIX: tmpfile, /dev/null and /dev/full.
#include "tests/scratch.h"

const char* const lineend = "\n";

FILE* scratchfile()
{
	return std::tmpfile();
}

FILE* fullstream()
{
	return std::fopen("/dev/full", "w");
}

FILE* unreadable()
{
	return std::fopen("/dev/null", "w");
}
