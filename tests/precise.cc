// Sine and cosine at 333 bits: the reduction by a pi/2 summed from its
// binary words, then the Taylor series.
#include "tests/precise.h"

#include <cmath>
#include <cstdint>

namespace {

enum class function { sine, cosine };

// pi/4 to 384 bits, 64 to a word from the binary point down.
constexpr uint64_t quarterpi[] = {0xc90fdaa22168c234, 0xc4c6628b80dc1cd1, 0x29024e088a67cc74,
				  0x020bbea63b139b22, 0x514a08798e3404dd, 0xef9519b3cd3a431b};

// pi/2 at 333 bits, summed from its words, the smallest first.
precise halfpi()
{
	precise p = 0;
	for (int i = 5; i >= 0; i--)
		p += ldexp(precise(quarterpi[i]), -64 * i - 63);
	return p;
}

// sin r, or cos r, for |r| below 0.8, by the Taylor series: each term
// r^2 times the last over the next two factors of the factorial, until
// one changes the sum no more.  About 50 terms at 333 bits, the sum
// within 2^-326 relatively.
precise series(const precise& r, function which)
{
	bool cosine = which == function::cosine;
	precise term = cosine ? precise(1) : r;
	precise sum = term;
	precise r2 = r * r;
	for (unsigned n = cosine ? 1 : 2;; n += 2) {
		term = -(term * r2) / (n * (n + 1));
		precise next = sum + term;
		if (next == sum)
			return sum;
		sum = next;
	}
}

/*
 * x less the multiple k of pi/2 nearest to it, r = x - k pi/2 with |r| <=
 * pi/4 and a hair, then sin(r + j pi/2) with j = k, or k + 1 for the
 * cosine, modulo 4: sin r, cos r, -sin r or -cos r.  pi/2 errs by 2^-332
 * relatively, so k pi/2 by 2^-204 for the largest float's k, and no float
 * lies closer to a multiple of pi/2 than 2^-30: r keeps more than 170
 * bits, far more than rounding to a float needs.  Boost's conversion to
 * float rounds to nearest, ties to even.
 */
float precisely(float x, function which)
{
	if (!std::isfinite(x))
		return x - x;
	precise v(x), p = halfpi();
	precise k = floor(v / p + 0.5);
	precise r = v - k * p;
	int j = static_cast<int>(k - 4 * floor(ldexp(k, -2)));
	if (which == function::cosine)
		j++;
	precise y = series(r, j % 2 == 0 ? function::sine : function::cosine);
	return static_cast<float>(j % 4 < 2 ? y : precise(-y));
}

}  // namespace

float precisesine(float x)
{
	return precisely(x, function::sine);
}

float precisecosine(float x)
{
	return precisely(x, function::cosine);
}
