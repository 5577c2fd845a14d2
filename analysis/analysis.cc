#include "analysis/analysis.h"

#include <cmath>
#include <limits>

/*
 * Every value is stored in single precision, but each formula is
 * evaluated in the x87 extended format (64-bit significand) and rounded
 * once, when its result is stored.  So i*h is exact before xinf is
 * added, the difference of two neighbouring samples loses nothing, and
 * sine and cosine of a stored abscissa are taken to 64 bits and then
 * rounded to the nearest float: the single-precision library functions
 * may miss that float by one unit, and a miss of one unit in fx,
 * divided by a small step, shows plainly in dnum and err.
 */
static_assert(std::numeric_limits<long double>::digits == 64,
	      "long double must be the x87 extended format");
static_assert(std::numeric_limits<float>::is_iec559);

using ld = long double;

namespace {

// Abscissa of row i, computed afresh from its index.
float at(int32_t i, float h, float xinf)
{
	return static_cast<float>(static_cast<ld>(i) * h + xinf);
}

// Length of [xinf, xsup] or [xsup, xinf], whichever is the interval.
float length(float xinf, float xsup)
{
	float lung = static_cast<float>(std::fabs(static_cast<ld>(xinf)) +
					std::fabs(static_cast<ld>(xsup)));
	if (std::signbit(xinf) == std::signbit(xsup))
		lung = static_cast<float>(std::fabs(std::fabs(static_cast<ld>(xinf)) -
						    std::fabs(static_cast<ld>(xsup))));
	return lung;
}

}  // namespace

result analyse(int32_t ncamp, float xinf, float xsup, table& t)
{
	float h = static_cast<float>(static_cast<ld>(length(xinf, xsup)) / ncamp);

	for (int32_t i = 0; i <= ncamp; i++) {
		t.x[i] = at(i, h, xinf);
		t.fx[i] = static_cast<float>(std::sin(static_cast<ld>(t.x[i])));
		t.dfx[i] = static_cast<float>(std::cos(static_cast<ld>(t.x[i])));
	}
	for (int32_t i = 0; i < ncamp; i++)
		t.dnum[i] = static_cast<float>((static_cast<ld>(t.fx[i + 1]) - t.fx[i]) / h);

	// The last sample has no right neighbour: extend the line through the
	// two differences before it.  With a single interval there is only
	// one difference, held flat.
	if (ncamp >= 2)
		t.dnum[ncamp] = static_cast<float>(2 * static_cast<ld>(t.dnum[ncamp - 1]) -
						   t.dnum[ncamp - 2]);
	else
		t.dnum[ncamp] = t.dnum[ncamp - 1];

	for (int32_t i = 0; i <= ncamp; i++)
		t.err[i] = static_cast<float>(std::fabs(static_cast<ld>(t.dnum[i]) - t.dfx[i]));

	// Strictly greater: the lowest of equal maxima wins, a NaN never
	// replaces the maximum and a NaN in row 0 is never replaced.
	result r{t.err[0], 0, 0};
	for (int32_t i = 1; i <= ncamp; i++)
		if (t.err[i] > r.errmax) {
			r.errmax = t.err[i];
			r.k = i;
		}
	r.xk = at(r.k, h, xinf);
	return r;
}
