// The forward-difference analysis: the grid, sine and cosine, the
// differences and the largest error, natively or in software.
#include "analysis/analysis.h"

#include "analysis/sincos.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "analysis/multiprecision.h"

/*
 * Every value is stored in single precision, but each formula is
 * evaluated with a 64-bit significand, rounding to nearest even, and
 * rounded once more, to single precision, when its result is stored.  So
 * i*h is exact before xinf is added, and the difference of two
 * neighbouring samples loses nothing.  Where long double is the x87
 * extended format that is the machine's own arithmetic; elsewhere (a
 * 113-bit long double on arm64, riscv64 and s390x, a pair of doubles on
 * ppc64el) it is a software type of the same format, which gives the
 * same bits.  Each formula is written once, for either type.
 *
 * Sine and cosine of a stored abscissa are the floats nearest to them, on
 * every machine and in either arithmetic, from the program's own code
 * (sincos.cc), not the platform's: the single-precision library functions
 * may miss that float by one unit, and a miss of one unit in fx, divided
 * by a small step, shows plainly in dnum and err.
 */
static_assert(std::numeric_limits<float>::is_iec559);

namespace {

namespace mp = boost::multiprecision;

// The x87 extended format in software: 64-bit significand, the same
// exponent range; no expression templates, so every operation rounds.
using soft = mp::number<mp::backends::cpp_bin_float<64, mp::backends::digit_base_2, void,
						    std::int16_t, -16382, 16383>,
			mp::et_off>;

// The machine's own arithmetic, where long double is the x87 format and
// the build does not ask for the software one.
#if LDBL_MANT_DIG == 64 && !defined(DERIV_SOFTWARE)
#define NATIVE 1
#else
#define NATIVE 0
#endif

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
		sinecosine(t.x[i], t.fx[i], t.dfx[i]);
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

const bool nativearithmetic = NATIVE;

void arithmeticfault(const char* file, int line)
{
	(void)std::fprintf(stderr, "deriv: errore interno dell'aritmetica software, in %s:%d\n",
			   file, line);
	std::abort();
}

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
