// Sine and cosine, the program's own against glibc's and the x87
// library's; the analysis at 1000 intervals, natively and in software;
// and the 1001-row table formatted and written to a scratch file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "analysis/analysis.h"
#include "analysis/sincos.h"
#include "output/table.h"

namespace {

table t;
std::string scratch;
tablework work;

// The analysis natively, and in the software arithmetic as machines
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

// Sine and cosine of a float, one pair a call, over a set of inputs
// walked in order: floats drawn uniformly from [-10, 10], and the
// abscissas of a table on [-3, 3] as the analysis walks them.
constexpr int uniformcount = 4096;
float uniform[uniformcount];
float grid[maxcamp + 1];

template <typename Real, void (*sincosof)(float, Real&, Real&), const float* xs, int n>
void pairs(benchmark::State& state)
{
	int i = 0;
	for (auto _ : state) {
		Real s, c;
		sincosof(xs[i], s, c);
		benchmark::DoNotOptimize(s);
		benchmark::DoNotOptimize(c);
		i = i + 1 == n ? 0 : i + 1;
	}
}

// The program's own, rounded to single precision; glibc's sincosf, in
// single precision too; and the x87 library's sincosl of the same float,
// which the native analysis once called.
void ours(float x, float& s, float& c)
{
	sinecosine(x, s, c);
}

void glibcf(float x, float& s, float& c)
{
	sincosf(x, &s, &c);
}

void x87l(float x, long double& s, long double& c)
{
	sincosl(x, &s, &c);
}

// Registered in main, by these names.
void registerpairs()
{
	benchmark::RegisterBenchmark("pairs/uniform/ours",
				     pairs<float, ours, uniform, uniformcount>);
	benchmark::RegisterBenchmark("pairs/uniform/sincosf",
				     pairs<float, glibcf, uniform, uniformcount>);
	benchmark::RegisterBenchmark("pairs/grid/ours", pairs<float, ours, grid, maxcamp + 1>);
	benchmark::RegisterBenchmark("pairs/grid/sincosf", pairs<float, glibcf, grid, maxcamp + 1>);
	benchmark::RegisterBenchmark("pairs/grid/sincosl",
				     pairs<long double, x87l, grid, maxcamp + 1>);
}

// Writes the table's rows to fd as the program's saving does.
bool writerows(int fd, const table& tab, int32_t ncamp)
{
	static char buf[1 << 16];
	for (int32_t next = 0; next <= ncamp;) {
		size_t n = tablerows(buf, sizeof buf, tab, ncamp, next, "\n");
		if (write(fd, buf, n) != static_cast<ssize_t>(n))
			return false;
	}
	return true;
}

// The rows alone, into a file kept open.
void rows(benchmark::State& state)
{
	analyse(maxcamp, -3, 3, t);
	FILE* f = std::tmpfile();
	for (auto _ : state) {
		if (lseek(fileno(f), 0, SEEK_SET) != 0 || !writerows(fileno(f), t, maxcamp))
			state.SkipWithError("write failed");
	}
	std::fclose(f);
}
BENCHMARK(rows);

// The whole table stage: create, write, close.
void tablefile(benchmark::State& state)
{
	analyse(maxcamp, -3, 3, t);
	for (auto _ : state)
		if (savetable(scratch.c_str(), t, maxcamp, work).status != tablestatus::ok)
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
	std::mt19937 g(1);
	std::uniform_real_distribution<float> draw(-10, 10);
	for (float& x : uniform)
		x = draw(g);
	analyse(maxcamp, -3, 3, t);
	std::copy(std::begin(t.x), std::end(t.x), std::begin(grid));
	registerpairs();
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	std::remove(scratch.c_str());
	std::remove(dir);
	return 0;
}
