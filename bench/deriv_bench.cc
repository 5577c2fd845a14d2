// The analysis at 1000 intervals, natively and in software, and the
// 1001-row table formatted and written to a scratch file.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "analysis/analysis.h"
#include "output/table.h"

namespace {

table t;
std::string scratch;

// The analysis natively, and in the exact software arithmetic as machines
// without the x87 format run it.
void analysis(benchmark::State& state, result (*how)(int32_t, float, float, table&))
{
	for (auto _ : state) {
		result r = how(maxcamp, -3, 3, t);
		benchmark::DoNotOptimize(r);
		benchmark::ClobberMemory();
	}
}
BENCHMARK_CAPTURE(analysis, native, analyse);
BENCHMARK_CAPTURE(analysis, software, analysesoftware);

// The rows alone, into a file kept open.
void rows(benchmark::State& state)
{
	analyse(maxcamp, -3, 3, t);
	FILE* f = std::tmpfile();
	for (auto _ : state) {
		if (lseek(fileno(f), 0, SEEK_SET) != 0 || !writetable(fileno(f), t, maxcamp))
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
		if (savetable(scratch.c_str(), t, maxcamp, errnum) != tablestatus::ok)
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
