#include "analysis/analysis.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <boost/multiprecision/cpp_bin_float.hpp>

/*
 * Every value is stored in single precision, but each formula is
 * evaluated with a 64-bit significand, rounding to nearest even, and
 * rounded once more, to single precision, when its result is stored.  So
 * i*h is exact before xinf is added, and the difference of two
 * neighbouring samples loses nothing.  Where long double is the x87
 * extended format that is the machine's own arithmetic; elsewhere (a
 * 113-bit long double on arm64, riscv64 and s390x, a 53-bit one on armhf)
 * it is an exact software type of the same format, which gives the same
 * bits.  Each formula is written once, for either type.
 *
 * Sine and cosine of a stored abscissa are the floats nearest to them, on
 * every machine: the single-precision library functions may miss that
 * float by one unit, and a miss of one unit in fx, divided by a small
 * step, shows plainly in dnum and err.
 */
static_assert(std::numeric_limits<float>::is_iec559);

namespace {

namespace mp = boost::multiprecision;

// The x87 extended format in software: 64-bit significand, the same
// exponent range; no expression templates, so every operation rounds.
using soft = mp::number<mp::backends::cpp_bin_float<64, mp::backends::digit_base_2, void,
						    std::int16_t, -16382, 16383>,
			mp::et_off>;

// Enough bits for sine and cosine of any float, the reduction of an
// argument near 2^128 by multiples of pi included, to be exact far
// beyond single precision.
using exact = mp::number<mp::backends::cpp_bin_float<333, mp::backends::digit_base_2>, mp::et_off>;

// The machine's own arithmetic, where long double is the x87 format and
// the build does not ask for the software one.
#if LDBL_MANT_DIG == 64 && !defined(DERIV_SOFTWARE)
#define NATIVE 1
#else
#define NATIVE 0
#endif

uint32_t bits(float v)
{
	return std::bit_cast<uint32_t>(v);
}

// The float nearest to v, ties to even, whatever way the library's own
// conversion rounds.
float nearest(const exact& v)
{
	float f = static_cast<float>(v);
	if (!std::isfinite(f))
		return f;
	exact d = abs(v - exact(f));
	for (float to :
	     {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()}) {
		float c = std::nextafter(f, to);
		if (!std::isfinite(c))
			continue;
		exact dc = abs(v - exact(c));
		if (dc < d || (dc == d && (bits(c) & 1) == 0)) {
			f = c;
			d = dc;
		}
	}
	return f;
}

// Rare, and large: kept out of the loops that call it.
[[gnu::noinline, gnu::cold]] float exactly(float x, bool cosine)
{
	exact v(x);
	return nearest(cosine ? exact(cos(v)) : exact(sin(v)));
}

// The significand of w with its leading bit: x87's is stored whole, in
// the low eight bytes; double's holds its 52 fraction bits.
#if NATIVE
uint64_t significand(long double w)
{
	uint64_t m;
	std::memcpy(&m, &w, sizeof m);
	return m;
}
#endif

uint64_t significand(double w)
{
	return std::bit_cast<uint64_t>(w);
}

/*
 * A sine or cosine w taken wider than single precision, within a few
 * units of its own last place, rounds to the right float unless it lies
 * that close to the midpoint between two floats.  In the range of normal
 * floats those midpoints are where the bits that rounding drops are 1
 * and then all zeros, so the test is a few integer operations on every
 * sample.  The few that fail it, and the inexact results too small for
 * a normal float, are settled exactly.  Of all positive floats, three
 * would round wrongly from double's sine and cosine: sin 9830.39844,
 * cos 1.10046776e19 and cos 1.72699834e20; this test sends each of them
 * to the exact path.
 */
template <typename W> float rounded(W w, float x, bool cosine)
{
	constexpr int drop = std::numeric_limits<W>::digits - std::numeric_limits<float>::digits;
	constexpr uint64_t half = uint64_t{1} << (drop - 1);
	constexpr uint64_t units = 8;
	float f = static_cast<float>(w);
	if (static_cast<W>(f) == w)
		return f;  // exact already, as sin x is for the smallest x
	uint64_t low = significand(w) & (2 * half - 1);
	uint64_t off = low > half ? low - half : half - low;
	using std::fabs;
	if ((off > units && fabs(w) >= std::numeric_limits<float>::min()) || std::isnan(w))
		return f;
	return exactly(x, cosine);
}

// Sine and cosine of a stored abscissa f as each path takes them:
// natively from the x87 functions, in software from double's, whatever
// long double is there.  Both in one place, so that they share one
// reduction of the argument (sincos).
#if NATIVE
void sinecosine(long double x, float f, float& s, float& c)
{
	long double ws = std::sin(x), wc = std::cos(x);
	s = rounded(ws, f, false);
	c = rounded(wc, f, true);
}
#endif

void sinecosine(const soft&, float f, float& s, float& c)
{
	double ws = std::sin(static_cast<double>(f)), wc = std::cos(static_cast<double>(f));
	s = rounded(ws, f, false);
	c = rounded(wc, f, true);
}

template <typename W> float store(const W& v)
{
	return static_cast<float>(v);
}

template <typename W> W magnitude(const W& v)
{
	using std::fabs;
	return fabs(v);
}

// Abscissa of row i, computed afresh from its index.
template <typename W> float at(int32_t i, float h, float xinf)
{
	return store(W(i) * W(h) + W(xinf));
}

// Length of [xinf, xsup] or [xsup, xinf], whichever is the interval.
template <typename W> float length(float xinf, float xsup)
{
	W a = magnitude(W(xinf)), b = magnitude(W(xsup));
	float lung = store(a + b);
	if (std::signbit(xinf) == std::signbit(xsup))
		lung = store(magnitude(W(a - b)));
	return lung;
}

template <typename W> result analysewith(int32_t ncamp, float xinf, float xsup, table& t)
{
	float h = store(W(length<W>(xinf, xsup)) / W(ncamp));

	for (int32_t i = 0; i <= ncamp; i++) {
		t.x[i] = at<W>(i, h, xinf);
		sinecosine(W(t.x[i]), t.x[i], t.fx[i], t.dfx[i]);
	}
	for (int32_t i = 0; i < ncamp; i++)
		t.dnum[i] = store((W(t.fx[i + 1]) - W(t.fx[i])) / W(h));

	// The last sample has no right neighbour: extend the line through the
	// two differences before it.  With a single interval there is only
	// one difference, held flat.
	if (ncamp >= 2)
		t.dnum[ncamp] = store(W(2) * W(t.dnum[ncamp - 1]) - W(t.dnum[ncamp - 2]));
	else
		t.dnum[ncamp] = t.dnum[ncamp - 1];

	for (int32_t i = 0; i <= ncamp; i++)
		t.err[i] = store(magnitude(W(W(t.dnum[i]) - W(t.dfx[i]))));

	// Strictly greater: the lowest of equal maxima wins, a NaN never
	// replaces the maximum and a NaN in row 0 is never replaced.
	result r{t.err[0], 0, 0};
	for (int32_t i = 1; i <= ncamp; i++)
		if (t.err[i] > r.errmax) {
			r.errmax = t.err[i];
			r.k = i;
		}
	r.xk = at<W>(r.k, h, xinf);
	return r;
}

}  // namespace

result analyse(int32_t ncamp, float xinf, float xsup, table& t)
{
#if NATIVE
	return analysewith<long double>(ncamp, xinf, xsup, t);
#else
	return analysewith<soft>(ncamp, xinf, xsup, t);
#endif
}

result analysesoftware(int32_t ncamp, float xinf, float xsup, table& t)
{
	return analysewith<soft>(ncamp, xinf, xsup, t);
}

float softsin(float x)
{
	float s, c;
	sinecosine(soft(x), x, s, c);
	return s;
}

float softcos(float x)
{
	float s, c;
	sinecosine(soft(x), x, s, c);
	return c;
}

float exactsin(float x)
{
	return exactly(x, false);
}

float exactcos(float x)
{
	return exactly(x, true);
}
