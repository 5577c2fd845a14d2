// Nothing is allocated in a run: with the counting allocation functions
// linked in, a whole run at 1000 intervals, the analysis and the
// table writing among it, must not call them once.
#include <cstdio>
#include <cstdlib>
#include <new>

#include <unistd.h>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "dialogue/run.h"
#include "output/table.h"
#include "tests/alloccount.h"
#include "tests/scratch.h"

namespace {

// Streams whose buffers are given before the count starts: stdio would
// otherwise allocate each at its first use.
char inbuf[BUFSIZ], outbuf[BUFSIZ], errbuf[BUFSIZ], tablebuf[BUFSIZ];
FILE* tablestream;
runstate state;  // the run's values, as main's frame holds them
tablework work;

tableresult saved(const char*, const table& t, int32_t ncamp, tablework&)
{
	return {puttable(tablestream, t, ncamp) ? tablestatus::ok : tablestatus::write, 0, {}};
}

int nothing(const char*)
{
	return 0;
}

FILE* stream(char* buf)
{
	FILE* f = std::tmpfile();
	std::setvbuf(f, buf, _IOFBF, BUFSIZ);
	return f;
}

// Called through volatile pointers: a new-expression whose result goes
// unused may be left out altogether (clang does at -O2), and a call the
// compiler can see may be too.
void* (*volatile allocate)(size_t) = operator new;
void (*volatile release)(void*) noexcept = operator delete;

TEST(Allocation, CounterCounts)
{
	long before = allocations();
	FILE* f = std::tmpfile();
	std::fclose(f);
	release(allocate(sizeof(int)));
	EXPECT_GE(allocations() - before, 2);
}

// What setenv takes is the start-up's, not counted: a new variable takes
// memory for itself and for a longer environment.
TEST(Allocation, SetenvLeftOut)
{
	long before = allocations();
	ASSERT_EQ(setenv("DERIV_ALLOC_TEST", "a value of its own", 1), 0);
	EXPECT_EQ(allocations() - before, 0);
	EXPECT_STREQ(getenv("DERIV_ALLOC_TEST"), "a value of its own");
	ASSERT_EQ(unsetenv("DERIV_ALLOC_TEST"), 0);
}

TEST(Allocation, NoneInAnalysisAndTable)
{
	static table t;
	FILE* f = stream(tablebuf);
	long before = allocations();
	result r = analyse(maxcamp, -3, 3, t);
	bool ok = puttable(f, t, maxcamp);
	long during = allocations() - before;
	std::fclose(f);
	EXPECT_TRUE(ok);
	EXPECT_GE(r.k, 0);
	EXPECT_EQ(during, 0);
}

TEST(Allocation, NoneInAWholeRun)
{
	FILE* in = stream(inbuf);
	std::fputs("0\n1000\n-3\n3.5\n\n\n", in);
	std::rewind(in);
	FILE* out = stream(outbuf);
	FILE* err = stream(errbuf);
	FILE* table = stream(tablebuf);
	tablestream = table;
	long before = allocations();
	int status = run(runio{in, out, err, saved, nothing, &work}, state);
	long during = allocations() - before;
	EXPECT_EQ(status, 0);
	EXPECT_EQ(during, 0);
	EXPECT_GT(std::ftell(out), 0);
	EXPECT_GT(std::ftell(table), 0);
	std::fclose(in);
	std::fclose(out);
	std::fclose(err);
	std::fclose(table);
}

}  // namespace
