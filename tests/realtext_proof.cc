// The proof of realtext, on every float.
/*
 * Every one of the 2^32 bit patterns, written by realtext and by the C++
 * library's std::to_chars(char*, char*, float), the shortest text that
 * reads back, in fixed or exponent notation as the library chooses: the
 * two texts must be the same, byte for byte.  realfield's text, the same
 * right-aligned, must be blanks and then the library's.  For NaN and the infinities
 * the library writes nan, -nan, inf and -inf where realtext writes NaN
 * and Inf, -Inf: those are checked against each other by that table.
 * Any difference fails the run and is named.
 *
 *   realtext_proof [threads]    (all the processors it may run on by default)
 */
#include "dialogue/text.h"
#include "tests/everyfloat.h"

#include <atomic>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

constexpr uint64_t patterns = uint64_t{1} << 32;
constexpr uint64_t chunk = uint64_t{1} << 20;
constexpr int shown = 40;  // differences printed at most

std::atomic<uint64_t> next{0};
std::atomic<uint64_t> differences{0};
std::atomic<uint64_t> fixed{0};  // finite texts without an exponent
std::mutex printing;

void differ(uint32_t b, std::string_view ours, std::string_view want)
{
	if (differences++ >= shown)
		return;
	std::lock_guard<std::mutex> lock(printing);
	std::printf("bits %08" PRIx32 " (%a): %.*s, not %.*s\n", b,
		    static_cast<double>(std::bit_cast<float>(b)), static_cast<int>(ours.size()),
		    ours.data(), static_cast<int>(want.size()), want.data());
}

// What realtext writes for what the library writes, where they differ.
std::string_view ownword(std::string_view library)
{
	if (library == "nan" || library == "-nan")
		return "NaN";
	if (library == "inf")
		return "Inf";
	if (library == "-inf")
		return "-Inf";
	return library;
}

void check(uint32_t b, uint64_t& nexp)
{
	float v = std::bit_cast<float>(b);
	char want[64];
	char ours[maxreal];
	auto r = std::to_chars(want, want + sizeof want, v);
	std::string_view w(want, static_cast<size_t>(r.ptr - want));
	int n = realtext(ours, v);
	std::string_view o(ours, static_cast<size_t>(n));
	if (!std::isfinite(v))
		w = ownword(w);
	else
		nexp += std::memchr(want, 'e', w.size()) != nullptr;
	if (o != w)
		differ(b, o, w);
	char field[maxreal];
	int m = realfield(field, v);
	std::string_view f(field, maxreal);
	if (m != n || f.substr(static_cast<size_t>(maxreal - m)) != w ||
	    f.find_first_not_of(' ') != static_cast<size_t>(maxreal - m))
		differ(b, f, w);
}

void work()
{
	uint64_t nexp = 0, count = 0;
	for (;;) {
		uint64_t from = next.fetch_add(chunk);
		if (from >= patterns)
			break;
		for (uint64_t b = from; b < from + chunk; b++)
			check(static_cast<uint32_t>(b), nexp);
		count += chunk;
	}
	fixed += count - nexp;
}

}  // namespace

int main(int argc, char** argv)
{
	int threads = argc > 1 ? std::atoi(argv[1]) : processors();
	if (threads < 1 || argc > 2) {
		std::fprintf(stderr, "usage: realtext_proof [threads]\n");
		return 2;
	}
	double seconds = onthreads(threads, work);

	// NaN and the infinities: the exponent field all ones, either sign.
	uint64_t nonfinite = uint64_t{1} << 24;
	std::printf("every float: %" PRIu64 " patterns, %" PRIu64 " written in fixed notation, "
		    "%" PRIu64 " with an exponent, %" PRIu64 " NaN or infinite; %" PRIu64
		    " differences\n",
		    patterns, fixed.load() - nonfinite, patterns - fixed.load(), nonfinite,
		    differences.load());
	std::printf("%.0f s with %d threads\n", seconds, threads);
	if (std::fflush(stdout) != 0)
		return 2;
	return differences == 0 ? 0 : 1;
}
