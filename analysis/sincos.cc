// Sine and cosine of a float rounded to the nearest float, in binary64
// arithmetic of the program's own, and at 333 bits where that is too close.
#include "analysis/sincos.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "analysis/multiprecision.h"

/*
 * Sine and cosine of a float x, in binary64 arithmetic, no library call.
 * u is 2^-53, half a unit of the last place of a double in [1, 2).
 *
 * 1. Reduction.  |x| = k pi/2 + r, |r| <= pi/4 (a hair more where k is
 *    rounded from an inexact quotient), r held as rh + rl, |rl| <= u |rh|.
 *    Below pi/4, r = |x|.  Below 2^20, by Cody and Waite: k from |x| 2/pi,
 *    then |x| - k halfpi1 - k halfpi2 - k halfpi3, where halfpi1 and
 *    halfpi2 have 33 bits each, so that k halfpi1 and k halfpi2 are exact,
 *    and |x| - k halfpi1 is exact too; the one rounding that follows is
 *    recovered by TwoSum.  That errs by less than 2^-98.  Above 2^20, by
 *    Payne and Hanek, the stored bits of 2/pi: |x| is m 2^e with m an
 *    integer of 24 bits, and 128 bits of 2^e 2/pi from weight 2 down, times
 *    m, give |x| 2/pi modulo 4 within 2^-102, all in integer arithmetic;
 *    then times pi/2 in 64-bit fixed point.  That errs by less than
 *    2^-61.3 |r|.  No float lies closer to a multiple of pi/2 than 2^-29.2
 *    (x = 16367173 2^72), none below 2^20 closer than 2^-27.8, so the first
 *    errs by less than 2^-70 |r| too.
 *
 * 2. Polynomials.  sin rh = rh + rh z S(z) and cos rh = 1 - z/2 + z^2 C(z)
 *    in z = rh^2, S and C Taylor's series up to r^17 and r^16 with their
 *    coefficients rounded; then sin r = sin rh + rl w and cos r = cos rh -
 *    rl rh, w = 1 - z/2.  At |r| <= 0.7854 the series' remainders are
 *    below 2^-62 sin r and 2^-58 cos r.
 *
 * 3. Error bound, to first order in u: each operation is (a op b)(1 + d),
 *    |d| <= u, and each error term is a power of rh with a positive factor,
 *    so that the error relative to sin r, or to cos r, is largest at the
 *    largest |rh|, 0.7854, where both are 0.7071.  A relative error of n u
 *    is at most n units of the last place.
 *    The sine: the tail rh z S(z) is at most 0.103 |rh| (|S| <= 1/6) and
 *    errs by 4.7 u of itself: z, rh z and the product 3 u; S(z) 1.7 u, of
 *    which its leading coefficient's rounding 0.5 u, the addition to it 1 u
 *    and everything after it, scaled by z S'(z)/S(z) <= 0.032, 0.2 u.  That
 *    is 0.48 u |rh|, 0.54 u of sin r; adding rl w to the tail 0.12 u, and
 *    rl w for rl cos rh 0.02 u; the reduction and the remainder 0.01 u.
 *    With the final rounding, half a unit: within 1.2 units of sin x.
 *    The cosine, in absolute errors (u is a unit of cos r in [0.5, 1)):
 *    1 - z/2 is formed exactly as w + e from z, whose rounding costs rh^2/2
 *    u = 0.31 u; its tail z^2 C(z) (|C| <= 1/24) is at most 0.0159 and
 *    errs by 5.7 u of itself, 0.09 u; the two additions of e and rl rh to
 *    it 0.04 u; rl rh for rl sin rh 0.07 u; the reduction and the remainder
 *    0.02 u.  With the final rounding: within 1.03 units of cos x.
 *    The midpoint test below allows 8 units: far more than the bound, and
 *    than the terms of second order (below 2^-50 u).
 *
 * All of it is binary64 on every machine.  On i386 g++ and clang evaluate
 * double in the x87 registers with a 64-bit significand: there the kernel
 * runs with the x87 precision control at 53 bits, so that each operation
 * rounds to 53 bits, once.  The exponent range stays the x87 one, which
 * changes nothing: every value is a normal double but the terms of z^4
 * for |x| < 2^-127, the smallest floats, which underflow in binary64 and
 * not in the x87 format, and are then added to terms more than 2^900
 * times larger, which they change in neither.  sincos_proof, run on i386
 * too, checks the same binary64 values as on x86-64 for every float.
 */
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(std::numeric_limits<float>::is_iec559);

namespace {

namespace mp = boost::multiprecision;

// 333 bits: enough for sine and cosine of any float, the reduction of an
// argument near 2^128 by multiples of pi included, to be exact far beyond
// single precision.
using precise =
	mp::number<mp::backends::cpp_bin_float<333, mp::backends::digit_base_2>, mp::et_off>;

enum class function { sine, cosine };

uint32_t bits(float v)
{
	return std::bit_cast<uint32_t>(v);
}

// The float nearest to v, ties to even, whatever way the library's own
// conversion rounds.
float nearest(const precise& v)
{
	float f = static_cast<float>(v);
	if (!std::isfinite(f))
		return f;
	precise d = abs(v - precise(f));
	for (float to :
	     {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()}) {
		float c = std::nextafter(f, to);
		if (!std::isfinite(c))
			continue;
		precise dc = abs(v - precise(c));
		if (dc < d || (dc == d && (bits(c) & 1) == 0)) {
			f = c;
			d = dc;
		}
	}
	return f;
}

// Rare, and large: kept out of the loops that call it.
[[gnu::noinline, gnu::cold]] float precisely(float x, function which)
{
	precise v(x);
	return nearest(which == function::cosine ? precise(cos(v)) : precise(sin(v)));
}

/*
 * A double w within a few units of its last place of sin x or cos x
 * rounds to the right float unless it lies that close to the midpoint
 * between two floats.  In the range of normal floats those midpoints are
 * where the 29 bits that rounding drops are 1 and then all zeros, so the
 * test is a few integer operations.  The few that fail it, about one
 * result in thirty million, and the inexact results too small for a
 * normal float (none, as it happens: sin x is x itself in binary64 below
 * 2^-26), are settled in 333 bits.
 */
float rounded(double w, float x, function which)
{
	constexpr int drop =
		std::numeric_limits<double>::digits - std::numeric_limits<float>::digits;
	constexpr uint64_t half = uint64_t{1} << (drop - 1);
	constexpr uint64_t units = 8;
	float f = static_cast<float>(w);
	if (static_cast<double>(f) == w)
		return f;  // a float already, as sin x is for the smallest x
	// All 64 bits of w; the mask keeps the dropped ones.
	uint64_t low = std::bit_cast<uint64_t>(w) & (2 * half - 1);
	uint64_t off = low > half ? low - half : half - low;
	if (off > units && std::fabs(w) >= std::numeric_limits<float>::min())
		return f;
	return precisely(x, which);
}

// 2^n, for n within binary64's normal exponents.
double power2(int n)
{
	return std::bit_cast<double>(static_cast<uint64_t>(1023 + n) << 52);
}

// The high 64 bits of a 64 by 64-bit product.
uint64_t mulhigh(uint64_t a, uint64_t b)
{
#ifdef __SIZEOF_INT128__
	__extension__ typedef unsigned __int128 wide;
	return static_cast<uint64_t>((static_cast<wide>(a) * b) >> 64);
#else
	uint64_t al = a & 0xffffffff, ah = a >> 32, bl = b & 0xffffffff, bh = b >> 32;
	uint64_t ll = al * bl, lh = al * bh, hl = ah * bl, hh = ah * bh;
	uint64_t mid = (ll >> 32) + (lh & 0xffffffff) + (hl & 0xffffffff);
	return hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
#endif
}

// The reduced argument: |x| = k pi/2 + rh + rl, and q = k mod 4.
struct reduced {
	double rh, rl;
	uint32_t q;
};

// The bits of 2/pi, 32 to a word, after a word of zeros: word j holds the
// bits of weight 2^-(32j-31) to 2^-32j.
constexpr uint32_t twooverpi[] = {
	0x00000000, 0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599,
	0x3c439041, 0xfe5163ab, 0xdebbc561, 0xb7246e3a, 0x424dd2e0, 0x06492eea,
};

// pi/2 2^63, rounded: pi/2 in 64-bit fixed point.
constexpr uint64_t halfpifixed = 0xc90fdaa22168c235;

// Cody and Waite's pi/2 = halfpi1 + halfpi2 + halfpi3, the first two of
// 33 bits each.
constexpr double halfpi1 = 0x1.921fb544p+0, halfpi2 = 0x1.0b4611a6p-34;
constexpr double halfpi3 = 0x1.3198a2e037073p-69;
constexpr double invhalfpi = 0x1.45f306dc9c883p-1;  // 2/pi
constexpr double moderate = 0x1p20;                 // Cody and Waite's range, k < 2^20

// a in [pi/4, 2^20).
reduced codywaite(double a)
{
	// Adding 1.5 2^52 rounds a 2/pi to an integer k, which the sum holds
	// in its low bits: k mod 4 is read there, with no conversion (whose
	// x87 code would change the control word).
	constexpr double shift = 0x1.8p52;
	double n = a * invhalfpi + shift;
	double k = n - shift;
	double y = a - k * halfpi1;  // exact, both terms multiples of 2^-32 and y < 1
	double p = k * halfpi2;      // exact
	double h = y - p;
	double b = h - y;
	double e = (y - (h - b)) + (-p - b);  // y - p = h + e exactly
	double l = e - k * halfpi3;
	double rh = h + l;  // |h| > 2^-28 > |l|
	return {rh, l - (rh - h), static_cast<uint32_t>(std::bit_cast<uint64_t>(n)) & 3};
}

// a = m 2^e, m < 2^24, a >= 2^20 (e >= -3), finite.
reduced paynehanek(uint32_t m, int e)
{
	// 128 bits of 2/pi 2^e, weights 2^1 to 2^-126: from bit e - 1 of
	// 2/pi on, shifted by the leading word of zeros.
	int n = e - 1 + 31;
	int w = n >> 5, s = n & 31;
	uint32_t g[4];
	for (int j = 0; j < 4; j++) {
		uint64_t pair =
			static_cast<uint64_t>(twooverpi[w + j]) << 32 | twooverpi[w + j + 1];
		g[j] = static_cast<uint32_t>((pair << s) >> 32);
	}
	// m times them, modulo 2^128: a 2/pi modulo 4 in units of 2^-126.
	uint64_t p3 = static_cast<uint64_t>(m) * g[3];
	uint64_t p2 = static_cast<uint64_t>(m) * g[2] + (p3 >> 32);
	uint64_t p1 = static_cast<uint64_t>(m) * g[1] + (p2 >> 32);
	uint64_t p0 = static_cast<uint64_t>(m) * g[0] + (p1 >> 32);
	auto r0 = static_cast<uint32_t>(p0), r1 = static_cast<uint32_t>(p1);
	auto r2 = static_cast<uint32_t>(p2), r3 = static_cast<uint32_t>(p3);
	uint32_t q = r0 >> 30;
	// The fraction in units of 2^-128, signed: from 1/2 on it is the
	// fraction less 1, and k one more.
	uint64_t hi = static_cast<uint64_t>(r0) << 34 | static_cast<uint64_t>(r1) << 2 | r2 >> 30;
	uint64_t lo = static_cast<uint64_t>(r2) << 34 | static_cast<uint64_t>(r3) << 2;
	bool negative = (hi >> 63) != 0;
	if (negative) {
		hi = ~hi + (lo == 0 ? 1 : 0);
		lo = ~lo + 1;
		q++;
	}
	// Its leading 64 bits; it is at least 2^-30, so they lie within hi
	// and lo.
	int lead = std::countl_zero(hi);
	uint64_t f = lead == 0 ? hi : hi << lead | lo >> (64 - lead);
	// Times pi/2: |r| = t 2^scale, t of 64 bits.
	uint64_t t = mulhigh(f, halfpifixed);
	int scale = -63 - lead;
	if ((t >> 63) == 0) {
		t <<= 1;
		scale--;
	}
	// The nearest 53 bits, and the signed remainder.
	uint64_t top = (t >> 11) + ((t >> 10) & 1);
	int64_t rest =
		static_cast<int64_t>(t & 0x7ff) - static_cast<int64_t>(((t >> 10) & 1) << 11);
	double rh = static_cast<double>(static_cast<int64_t>(top)) * power2(scale + 11);
	double rl = static_cast<double>(rest) * power2(scale);
	if (negative) {
		rh = -rh;
		rl = -rl;
	}
	return {rh, rl, q & 3};
}

// Taylor's coefficients, rounded: the sine's of r^3 to r^17, the
// cosine's of r^4 to r^16.
constexpr double s3 = -0x1.5555555555555p-3, s5 = 0x1.1111111111111p-7;
constexpr double s7 = -0x1.a01a01a01a01ap-13, s9 = 0x1.71de3a556c734p-19;
constexpr double s11 = -0x1.ae64567f544e4p-26, s13 = 0x1.6124613a86d09p-33;
constexpr double s15 = -0x1.ae7f3e733b81fp-41, s17 = 0x1.952c77030ad4ap-49;
constexpr double c4 = 0x1.5555555555555p-5, c6 = -0x1.6c16c16c16c17p-10;
constexpr double c8 = 0x1.a01a01a01a01ap-16, c10 = -0x1.27e4fb7789f5cp-22;
constexpr double c12 = 0x1.1eed8eff8d898p-29, c14 = -0x1.93974a8c07c9dp-37;
constexpr double c16 = 0x1.ae7f3e733b81fp-45;

// sin and cos of x, finite.
widepair kernel(float x)
{
	uint32_t b = bits(x) & 0x7fffffff;
	double a = std::bit_cast<float>(b);
	reduced r{a, 0, 0};
	if (b >= 0x3f490fdb) {  // pi/4, rounded up
		if (a < moderate)
			r = codywaite(a);
		else
			r = paynehanek((b & 0x7fffff) | 0x800000, static_cast<int>(b >> 23) - 150);
	}
	double rh = r.rh, rl = r.rl;
	double z = rh * rh;

	// sin rh = rh + rh z (s3 + z P(z)), cos rh = 1 - z/2 + z^2 (c4 + z Q(z)),
	// with P and Q by Estrin's scheme: in pairs, for a short chain of
	// dependent operations, and added to the leading term last, so that
	// it is rounded only once.
	double z2 = z * z, z4 = z2 * z2;
	double p = ((s5 + s7 * z) + z2 * (s9 + s11 * z)) + z4 * ((s13 + s15 * z) + z2 * s17);
	double q = ((c6 + c8 * z) + z2 * (c10 + c12 * z)) + z4 * (c14 + c16 * z);
	double ps = s3 + z * p, pc = c4 + z * q;

	// 1 - z/2 exactly, as w + e: the rounding error of w is a double.
	double hz = 0.5 * z;
	double w = 1 - hz;
	double e = (1 - w) - hz;
	// sin(rh + rl) = sin rh + rl cos rh, cos(rh + rl) = cos rh - rl sin rh,
	// to first order in rl.
	double sn = rh + ((rh * z) * ps + rl * w);
	double cs = w + (e + (z2 * pc - rl * rh));

	double s = (r.q & 1) != 0 ? cs : sn;
	double c = (r.q & 1) != 0 ? sn : cs;
	if ((r.q & 2) != 0)
		s = -s;
	if (((r.q + 1) & 2) != 0)
		c = -c;
	if (b != bits(x))
		s = -s;
	return {s, c};
}

#if defined(__i386__) && !defined(__SSE2_MATH__)
// The kernel with the x87 precision control at 53 bits, and as it was
// after.  The control word goes through memory in the asm statements
// that change it, and so do x and the results: the kernel's arithmetic
// can be moved neither before the first nor after the second.
widepair binary64(float x)
{
	uint16_t saved = 0;
	asm volatile("fnstcw %0" : "=m"(saved));
	auto pc53 = static_cast<uint16_t>((saved & ~0x300) | 0x200);
	asm volatile("fldcw %1" : "+m"(x) : "m"(pc53));
	widepair v = kernel(x);
	asm volatile("fldcw %2" : "+m"(v.s), "+m"(v.c) : "m"(saved));
	return v;
}
#else
widepair binary64(float x)
{
	return kernel(x);
}
#endif

}  // namespace

widepair widesinecosine(float x)
{
	if (!std::isfinite(x))
		return {x - x, x - x};
	return binary64(x);
}

void sinecosine(float x, float& s, float& c)
{
	if (!std::isfinite(x)) {
		s = c = x - x;
		return;
	}
	widepair v = binary64(x);
	s = rounded(v.s, x, function::sine);
	c = rounded(v.c, x, function::cosine);
}

float precisesine(float x)
{
	return precisely(x, function::sine);
}

float precisecosine(float x)
{
	return precisely(x, function::cosine);
}
