// The proof of sinecosine, on every float.
/*
 * Every non-negative float bit pattern, sine and cosine, against a
 * reference that shares no code with it: glibc's double sin and cos,
 * rounded to float by one conversion, and MPFR's correctly
 * rounded sine and cosine wherever glibc's value lies within 8 units of
 * its last place of a midpoint between two floats (glibc's own bound is
 * one unit).  Each negative pattern is checked against its positive one,
 * bit for bit: sin(-x) = -sin x, cos(-x) = cos x.  A NaN or an infinity
 * must give NaN.  Any difference fails the run and is named.  The hard
 * cases, whose binary64 values round to the wrong float and which
 * sinecosine takes from a table, are among what it checks: it counts the
 * results that differ from their binary64 value's rounding.
 *
 * It also sums a hash of what sinecosine gives for every pattern and its
 * negative, and of the binary64 values that it rounds: two machines that
 * print the same sum computed the same bits, as .ci/run checks of x86-64
 * and i386.  The digest mode computes that sum alone, with neither
 * glibc's sine and cosine nor MPFR, and prints only its line: a cheap
 * check that another machine's sinecosine is the one proven here.
 *
 *   sincos_proof [threads]           (all the processors it may run on by default)
 *   sincos_proof digest [threads]
 */
#include "analysis/sincos.h"
#include "tests/everyfloat.h"

#include <atomic>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

#include <mpfr.h>

namespace {

constexpr uint64_t patterns = uint64_t{1} << 31;  // the non-negative ones
constexpr uint64_t chunk = uint64_t{1} << 20;
constexpr int shown = 40;  // differences printed at most

std::atomic<uint64_t> next{0};
std::atomic<uint64_t> differences{0};
std::atomic<uint64_t> settled{0};  // results that MPFR decided
std::atomic<uint64_t> tabled{0};   // results that sinecosine takes from its hard cases
std::atomic<uint64_t> digest{0};
std::mutex printing;

uint32_t bits(float v)
{
	return std::bit_cast<uint32_t>(v);
}

void differ(const char* name, float x, float ours, float want)
{
	if (differences++ >= shown)
		return;
	std::lock_guard<std::mutex> lock(printing);
	std::printf("%s %a (bits %08" PRIx32 "): %a, not %a\n", name, static_cast<double>(x),
		    bits(x), static_cast<double>(ours), static_cast<double>(want));
}

enum class function { sine, cosine };

// The float nearest to sin x or cos x, by MPFR, subnormal results
// included (emin and emax are the thread's, set for single precision).
float correct(float x, function which)
{
	mpfr_t a, r;
	mpfr_init2(a, 24);
	mpfr_init2(r, 24);
	mpfr_set_flt(a, x, MPFR_RNDN);
	int t = which == function::cosine ? mpfr_cos(r, a, MPFR_RNDN) : mpfr_sin(r, a, MPFR_RNDN);
	mpfr_subnormalize(r, t, MPFR_RNDN);
	float v = mpfr_get_flt(r, MPFR_RNDN);
	mpfr_clears(a, r, static_cast<mpfr_ptr>(nullptr));
	return v;
}

// glibc's w rounded once to float, unless a midpoint is that close.
float reference(double w, float x, function which)
{
	float f = static_cast<float>(w);
	double unit = std::nextafter(std::fabs(w), 2.0) - std::fabs(w);
	for (float to :
	     {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()}) {
		double mid = (static_cast<double>(f) + std::nextafter(f, to)) / 2;  // exact
		if (std::fabs(w - mid) <= 8 * unit) {
			settled++;
			return correct(x, which);
		}
	}
	return f;
}

// glibc's i386 sincos is much slower than its sin and cos, which g++
// would merge into it when they stand together.
[[gnu::noinline]] double libsin(double x)
{
	return std::sin(x);
}

[[gnu::noinline]] double libcos(double x)
{
	return std::cos(x);
}

uint64_t mix(uint64_t v)
{
	v ^= v >> 30;
	v *= 0xbf58476d1ce4e5b9;
	v ^= v >> 27;
	v *= 0x94d049bb133111eb;
	return v ^ (v >> 31);
}

// What sinecosine gives for one pattern and its negative.
struct results {
	float x, s, c, sn, cn;
	widepair w;
};

// The results of pattern b, their hash and that of the binary64 values
// added to the digest's sum.
results digestonly(uint32_t b, uint64_t& sum)
{
	results r{std::bit_cast<float>(b), 0, 0, 0, 0, widesinecosine(std::bit_cast<float>(b))};
	sinecosine(r.x, r.s, r.c);
	sinecosine(-r.x, r.sn, r.cn);
	const widepair& w = r.w;
	uint64_t ours = static_cast<uint64_t>(bits(r.s)) << 32 | bits(r.c);
	uint64_t negatives = static_cast<uint64_t>(bits(r.sn)) << 32 | bits(r.cn);
	uint64_t wide = mix(std::bit_cast<uint64_t>(w.s) ^ mix(std::bit_cast<uint64_t>(w.c)));
	sum += mix(b ^ mix(ours ^ mix(negatives ^ wide)));
	return r;
}

void check(uint32_t b, uint64_t& sum)
{
	auto [x, s, c, sn, cn, w] = digestonly(b, sum);
	if (!std::isfinite(x)) {
		if (!std::isnan(s) || !std::isnan(sn))
			differ("sin", x, s, std::numeric_limits<float>::quiet_NaN());
		if (!std::isnan(c) || !std::isnan(cn))
			differ("cos", x, c, std::numeric_limits<float>::quiet_NaN());
		return;
	}
	double dx = x;
	float rs = reference(libsin(dx), x, function::sine);
	float rc = reference(libcos(dx), x, function::cosine);
	if (bits(s) != bits(rs))
		differ("sin", x, s, rs);
	if (bits(c) != bits(rc))
		differ("cos", x, c, rc);
	if (bits(sn) != (bits(s) ^ 0x80000000))
		differ("sin", -x, sn, -s);
	if (bits(cn) != bits(c))
		differ("cos", -x, cn, c);
	// The results that differ from their binary64 value's rounding: the
	// hard cases', proven right above as every other.
	if (bits(static_cast<float>(w.s)) != bits(s) || bits(static_cast<float>(w.c)) != bits(c))
		tabled += (bits(static_cast<float>(w.s)) != bits(s)) +
			  (bits(static_cast<float>(w.c)) != bits(c));
}

// The proof, or the digest alone, of the chunks of patterns that this
// thread takes.
template <bool proof> void work()
{
	if constexpr (proof) {
		mpfr_set_emin(-148);  // 2^-149, the smallest subnormal float, is 0.1 2^-148
		mpfr_set_emax(128);
	}
	uint64_t sum = 0;
	for (;;) {
		uint64_t from = next.fetch_add(chunk);
		if (from >= patterns)
			break;
		for (uint64_t b = from; b < from + chunk; b++)
			if constexpr (proof)
				check(static_cast<uint32_t>(b), sum);
			else
				digestonly(static_cast<uint32_t>(b), sum);
	}
	digest += sum;
}

}  // namespace

int main(int argc, char** argv)
{
	bool digestmode = argc > 1 && std::strcmp(argv[1], "digest") == 0;
	int first = digestmode ? 2 : 1;
	int threads = argc > first ? std::atoi(argv[first]) : processors();
	if (threads < 1 || argc > first + 1) {
		std::fprintf(stderr, "usage: sincos_proof [digest] [threads]\n");
		return 2;
	}
	if (!digestmode && mpfr_buildopt_tls_p() == 0) {
		std::fprintf(stderr, "sincos_proof: this MPFR is not thread-safe\n");
		return 2;
	}
	double seconds = onthreads(threads, digestmode ? work<false> : work<true>);

	if (!digestmode)
		std::printf("every float: %" PRIu64
			    " patterns and their negatives, sine and cosine; "
			    "%" PRIu64 " results settled by MPFR; %" PRIu64
			    " from the table of hard cases; %" PRIu64 " differences\n",
			    patterns, settled.load(), tabled.load(), differences.load());
	std::printf("digest of the results and binary64 values: %016" PRIx64 "\n", digest.load());
	if (!digestmode)
		std::printf("%.0f s with %d threads\n", seconds, threads);
	if (std::fflush(stdout) != 0)
		return 2;
	return differences == 0 ? 0 : 1;
}
