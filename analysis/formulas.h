// The analysis's formulas, written once for either arithmetic: the
// machine's own x87 long double (analysis.cc) or the software type of the
// same format (software.cc).  Included by those two files alone.
#pragma once

#include "analysis/analysis.h"
#include "analysis/sincos.h"

#include <cmath>
#include <cstdint>

namespace {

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
