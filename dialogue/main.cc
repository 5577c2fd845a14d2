// The entry point: the console's buffers, the graphs' scripts, one run.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analysis/analysis.h"
#include "dialogue/console.h"
#include "dialogue/run.h"
#include "output/plot.h"
#include "output/table.h"

namespace {

// The console's buffers, given before first use: stdio would otherwise
// take them from the heap.
char inbuf[BUFSIZ];
char outbuf[BUFSIZ];

// What the table's save works in.
tablework work;

}  // namespace

/*
 * The program loads no C++ library, whose operator new, guards of statics
 * and failed allocations Boost's code names: these stand in for them.  A
 * run allocates nothing (tests/alloc.sh, the hard cases of sine and
 * cosine among its runs): the 333-bit numbers are of a fixed size, and
 * Boost names operator new only in branches for integers of any size,
 * which they never take.  Should one be taken, the program ends as on any
 * fault of that arithmetic.
 */
void* operator new(std::size_t /*size*/)
{
	arithmeticfault(__FILE__, __LINE__);
}

// Nothing is ever allocated, so nothing is freed.
void operator delete(void* /*p*/) noexcept {}

void operator delete(void* /*p*/, std::size_t /*size*/) noexcept {}

// The program is one thread: a static whose guard's first byte is still
// zero is to be initialized, and its guard is so marked once it is, as
// the C++ ABI lays guards out.
// NOLINTBEGIN(bugprone-reserved-identifier): the C++ ABI's own names
extern "C" int __cxa_guard_acquire(int64_t* guard)
{
	return *reinterpret_cast<unsigned char*>(guard) == 0;
}

extern "C" void __cxa_guard_release(int64_t* guard)
{
	*reinterpret_cast<unsigned char*>(guard) = 1;
}

#ifdef __GLIBCXX__
// What GCC's C++ library calls where an allocation's size overflows: in
// its headers, and so in the program, on 32-bit machines, where the
// compiler cannot tell that Boost's sizes are small.  Its header declares
// them, without return.
namespace std {

void __throw_bad_alloc()
{
	arithmeticfault(__FILE__, __LINE__);
}

void __throw_bad_array_new_length()
{
	arithmeticfault(__FILE__, __LINE__);
}

}  // namespace std
#endif
// NOLINTEND(bugprone-reserved-identifier)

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
	(void)addscriptfolder(stderr);

	runio io{stdin, stdout, stderr, savetable, runcommand, &work};
	int status = run(io);
	// The run flushed every line it wrote; a deferred error can still
	// show when the console is closed.
	if (std::fclose(stdout) != 0 && status == 0) {
		(void)report(stderr, {"deriv: errore di scrittura sullo standard output: ",
				      std::strerror(errno)});
		status = 1;
	}
	endconsole();
	return status;
}
