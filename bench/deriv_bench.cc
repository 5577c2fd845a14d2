// Sine and cosine, the program's own against glibc's, the x87 library's
// and, if given, another library's; the analysis at 1000 intervals, natively and in software;
// and the 1001-row table formatted and written to a scratch file.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include <dlfcn.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "analysis/analysis.h"
#include "analysis/sincos.h"
#include "analysis/software.h"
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
// walked in order: floats drawn uniformly from [-10, 10]; the abscissas of
// a table on [-3, 3] as the analysis walks them; random finite bit
// patterns, most of them tiny or huge; and |x| from 1e4 to 1e30, drawn
// uniformly in its logarithm, either sign.
constexpr int drawn = 4096;
float uniform[drawn];
float grid[maxcamp + 1];
float patterns[drawn];
float large[drawn];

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

// Another library's sincosf of the same signature as glibc's, correctly
// rounded say, loaded from the shared library named by --against=PATH:
// CORE-MATH's cr_sincosf, as doc/speed.md builds it.
using sincosfof = void (*)(float, float*, float*);
sincosfof other;

void againstf(float x, float& s, float& c)
{
	other(x, &s, &c);
}

template <const float* xs, int n> void registerinput(const std::string& name)
{
	benchmark::RegisterBenchmark(("pairs/" + name + "/ours").c_str(),
				     pairs<float, ours, xs, n>);
	benchmark::RegisterBenchmark(("pairs/" + name + "/sincosf").c_str(),
				     pairs<float, glibcf, xs, n>);
	if (other != nullptr)
		benchmark::RegisterBenchmark(("pairs/" + name + "/against").c_str(),
					     pairs<float, againstf, xs, n>);
}

// Registered in main, by these names.
void registerpairs()
{
	registerinput<uniform, drawn>("uniform");
	registerinput<grid, maxcamp + 1>("grid");
	registerinput<patterns, drawn>("patterns");
	registerinput<large, drawn>("large");
	benchmark::RegisterBenchmark("pairs/grid/sincosl",
				     pairs<long double, x87l, grid, maxcamp + 1>);
}

// Loads the function to compare with from --against=PATH[:SYMBOL]
// (cr_sincosf unless named), taking the argument out of argv.
bool loadagainst(int& argc, char** argv)
{
	constexpr std::string_view flag = "--against=";
	for (int i = 1; i < argc; i++) {
		std::string_view arg = argv[i];
		if (arg.substr(0, flag.size()) != flag)
			continue;
		std::string path(arg.substr(flag.size())), symbol = "cr_sincosf";
		if (size_t colon = path.rfind(':'); colon != std::string::npos) {
			symbol = path.substr(colon + 1);
			path.resize(colon);
		}
		void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
		void* f = lib != nullptr ? dlsym(lib, symbol.c_str()) : nullptr;
		if (f == nullptr) {
			std::fprintf(stderr, "deriv_bench: %s\n", dlerror());
			return false;
		}
		other = reinterpret_cast<sincosfof>(f);
		std::copy(argv + i + 1, argv + argc, argv + i);
		argc--;
		i--;
	}
	return true;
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

// The rows of sixteen tables in turn: one table replayed has its digits'
// branches learnt by heart by the predictor, as no run has them.
void rowsunseen(benchmark::State& state)
{
	static table tabs[16];
	for (int i = 0; i < 16; i++)
		analyse(maxcamp, -3 + 0.37f * static_cast<float>(i),
			3 + 0.11f * static_cast<float>(i), tabs[i]);
	FILE* f = std::tmpfile();
	int i = 0;
	for (auto _ : state) {
		if (lseek(fileno(f), 0, SEEK_SET) != 0 || !writerows(fileno(f), tabs[i], maxcamp))
			state.SkipWithError("write failed");
		i = (i + 1) % 16;
	}
	std::fclose(f);
}
BENCHMARK(rowsunseen);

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
	if (!loadagainst(argc, argv))
		return 2;
	std::mt19937 g(1);
	std::uniform_real_distribution<float> draw(-10, 10);
	for (float& x : uniform)
		x = draw(g);
	for (float& x : patterns)
		do
			x = std::bit_cast<float>(static_cast<uint32_t>(g()));
		while (!std::isfinite(x));
	std::uniform_real_distribution<double> exponent(4, 30);
	for (float& x : large)
		x = static_cast<float>(std::pow(10.0, exponent(g))) * (g() % 2 != 0 ? -1 : 1);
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
