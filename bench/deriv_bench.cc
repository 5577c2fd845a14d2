// The analysis at 1000 intervals, and the 1001-row table formatted and
// written to a scratch file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "analysis/analysis.h"
#include "output/table.h"

namespace {

table t;
std::string scratch;

FILE* openscratch()
{
	return std::fopen(scratch.c_str(), "w");
}

void analysis(benchmark::State& state)
{
	for (auto _ : state) {
		result r = analyse(maxcamp, -3, 3, t);
		benchmark::DoNotOptimize(r);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(analysis);

// The rows alone, into a file kept open.
void rows(benchmark::State& state)
{
	analyse(maxcamp, -3, 3, t);
	FILE* f = std::tmpfile();
	for (auto _ : state) {
		std::rewind(f);
		if (!writetable(f, t, maxcamp) || std::fflush(f) != 0)
			state.SkipWithError("write failed");
	}
	std::fclose(f);
}
BENCHMARK(rows);

// The whole table stage: create, write, close.
void tablefile(benchmark::State& state)
{
	analyse(maxcamp, -3, 3, t);
	int errnum = 0;
	for (auto _ : state)
		if (savetable(openscratch, t, maxcamp, errnum) != tablestatus::ok)
			state.SkipWithError("save failed");
}
BENCHMARK(tablefile);

}  // namespace

int main(int argc, char** argv)
{
	char dir[] = "/tmp/deriv_bench.XXXXXX";
	if (mkdtemp(dir) == nullptr)
		return 1;
	scratch = std::string(dir) + "/deriv_data";
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	std::remove(scratch.c_str());
	std::remove(dir);
	return 0;
}
