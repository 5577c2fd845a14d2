// Sine and cosine of a float rounded to the nearest float, in binary64
// arithmetic of the program's own, and from a table where that is too
// close.
#include "analysis/sincos.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

/*
 * Sine and cosine of a float x, in binary64 arithmetic, no library call.
 * u is 2^-53, the largest relative rounding error of one operation.
 *
 * 1. Reduction.  x 64/pi = 128j + k + t with j and k integers and |t| <=
 *    1/2, or a hair more: x = 2 pi j + a + b, a = k pi/64, b = pi t/64,
 *    |b| <= 0.0246.  Below 14, h = x 64/pi rounded once, k = h rounded to
 *    an integer and t = h - k, exact: t errs by the rounding of h and of
 *    64/pi, 2 u |h| < 2^-43.8.  Up to 2^15, 64/pi in two parts, the first
 *    of 29 bits: h = x invstep1 and h - k are exact, and t = (h - k) +
 *    x invstep2 errs by u |t| and by 2^-25.6 u |x| for the rounding of
 *    the product and the rest of 64/pi.  From 2^15 on, by Payne and
 *    Hanek: 128 bits of 2^e 2/pi from weight 2 down, times the integer m
 *    of |x| = m 2^e, give x 64/pi modulo 128 within 2^-97, in integer
 *    arithmetic, and t its fraction, its top 64 bits converted to a
 *    double and the rest added: within 2 u |t|.  No float lies
 *    closer to a multiple of pi/2 than 2^-29.2 (x = 16367173 2^72): there
 *    t is at least 2^-24.8, so every result is a normal float.
 *
 * 2. sin b = t S(t^2) and cos b = 1 + t^2 C(t^2), S and C minimax
 *    polynomials of 3 terms each, their coefficients rounded, within
 *    2^-49.32 of sin b relatively and 2^-63.14 of cos b for |t| <=
 *    0.50042.  Both at once, in two lanes (see lanes below): {t s1, 1 + z
 *    c2} + {t z, z^2} {s3 + z s5, c4 + z c6}, z = t^2.
 *
 * 3. sin x = sin b cos a + cos b sin a and cos x = cos b cos a - sin b
 *    sin a, with cos a and sin a the doubles nearest to them from a table
 *    of 128 rows.
 *
 * 4. Error, to first order in u, relative to sin x or cos x, and so as
 *    many units of the last place of the result at most.  sin b errs by
 *    its polynomial's 12.8 u, the product t s1 and the sum, 1 u each,
 *    and the second term's roundings scaled by 10^-4; cos b by 2 u.
 *    Where sin a is 0 and cos a is 1 or -1, sin x is sin b itself, give
 *    or take its sign, and so is cos x where cos a is 0: 14.9 u, and what
 *    t errs relatively.  Elsewhere the result is at least sin(pi/128),
 *    half of the smallest sin a but 0, so the term cos b sin a is at
 *    most about twice the result and errs by 4 u of itself, and sin b
 *    cos a at most the result and errs by 16.9 u; the sum rounds once
 *    more: 26 u, and an absolute error of t of d adds pi/64 d /
 *    sin(pi/128) = 2 d.  So: from 2^15 on within 28 u; from 14 to
 *    2^15 within 27 u, or near a multiple of
 *    pi/2, where |x|/|t| is up to 2^31.5, within 74 u.  Below 14 the
 *    absolute error of t, up to 2^-43.8, adds up to 2^-48.2 to the
 *    result: within 2^-47.2 of it, which for the results near 0, near the
 *    multiples of pi/2, is no bound that keeps them from a midpoint.
 *
 * 5. Rounding.  Each double is rounded to float once, with no test:
 *    sincos_proof shows, for every float, that all of them round right
 *    but four, whose doubles lie closer to a midpoint between two floats
 *    than they err, and whose right results are a table's (hard below).
 *    That holds on every machine because the doubles are the same bits on
 *    every machine: no fused multiply-add (the build has
 *    -ffp-contract=off), and every operation one IEEE binary64
 *    operation, rounding to nearest.
 *
 * On i386 g++ and clang evaluate double in the x87 registers with a
 * 64-bit significand: there the kernel runs with the x87 precision
 * control at 53 bits, so that each operation rounds to 53 bits, once.
 * The exponent range stays the x87 one, which changes nothing: no value
 * is subnormal in binary64 (the smallest, z^2 c4 where t is smallest, is
 * about 2^-121).  sincos_proof's digest, computed on i386 too, checks
 * the same binary64 values and results as on x86-64 for every float.
 */
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(std::numeric_limits<float>::is_iec559);

namespace {

uint32_t bits(float v)
{
	return std::bit_cast<uint32_t>(v);
}

// sin k pi/64 for k = 0 to 32, each the nearest double.
constexpr double quarter[33] = {
	0,
	0x1.91f65f10dd814p-5,
	0x1.917a6bc29b42cp-4,
	0x1.2c8106e8e613ap-3,
	0x1.8f8b83c69a60bp-3,
	0x1.f19f97b215f1bp-3,
	0x1.294062ed59f06p-2,
	0x1.58f9a75ab1fddp-2,
	0x1.87de2a6aea963p-2,
	0x1.b5d1009e15cc0p-2,
	0x1.e2b5d3806f63bp-2,
	0x1.073879922ffeep-1,
	0x1.1c73b39ae68c8p-1,
	0x1.30ff7fce17035p-1,
	0x1.44cf325091dd6p-1,
	0x1.57d69348ceca0p-1,
	0x1.6a09e667f3bcdp-1,
	0x1.7b5df226aafafp-1,
	0x1.8bc806b151741p-1,
	0x1.9b3e047f38741p-1,
	0x1.a9b66290ea1a3p-1,
	0x1.b728345196e3ep-1,
	0x1.c38b2f180bdb1p-1,
	0x1.ced7af43cc773p-1,
	0x1.d906bcf328d46p-1,
	0x1.e212104f686e5p-1,
	0x1.e9f4156c62ddap-1,
	0x1.f0a7efb9230d7p-1,
	0x1.f6297cff75cb0p-1,
	0x1.fa7557f08a517p-1,
	0x1.fd88da3d12526p-1,
	0x1.ff621e3796d7ep-1,
	1,
};

// sin k pi/64 for any k, rounded to nearest like the quarter: the sine's
// symmetries hold exactly, and with them sin(-x) = -sin x and cos(-x) =
// cos x.
constexpr double sinestep(uint32_t k)
{
	k %= 128;
	double v = quarter[k % 64 <= 32 ? k % 64 : 64 - k % 64];
	return k < 64 ? v : -v;
}

/*
 * Two doubles side by side, the sine's and the cosine's: in one register
 * where the machine has them (SSE2, NEON, VSX), as two doubles elsewhere.
 * Each operation is the same binary64 operation on each lane, so the bits
 * are those of two scalar evaluations, on any machine.
 */
using lanes [[gnu::vector_size(16)]] = double;
using lanefloats [[gnu::vector_size(8)]] = float;

// {sin, cos}, as the functions below return them: a vector in a struct,
// which i386 returns with no change of its calling convention.
struct both {
	lanes v;
};

// Row k of the table: {cos, cos} and {sin, -sin} of k pi/64.
struct step {
	lanes c, s;
};

struct steptable {
	step row[128];
};

constexpr steptable steps = [] {
	steptable t{};
	for (uint32_t k = 0; k < 128; k++) {
		double s = sinestep(k), c = sinestep(k + 32);
		t.row[k] = step{lanes{c, c}, lanes{s, -s}};
	}
	return t;
}();

// The reduced argument: x 64/pi = 128j + k + t, j an integer, |t| <=
// 0.50042.
struct reduced {
	double t;
	uint32_t k;  // modulo 2^32, of which only k mod 128 counts
};

// 64/pi rounded, and 64/pi = invstep1 + invstep2 + 2^-80 or less, the
// first of 29 bits.
constexpr double invstep = 0x1.45f306dc9c883p+4;
constexpr double invstep1 = 0x1.45f306ep+4, invstep2 = -0x1.b1bbead603d8bp-27;

// The float bounds of the paths: below 2^-12 sin x rounds to x and cos x
// to 1; below 14 one rounding of x 64/pi is close enough, and 64/pi in
// two parts up to 2^15; from there on the argument is reduced with the
// stored bits of 2/pi.
constexpr uint32_t tinybits = 0x39800000, smallbits = 0x41600000, largebits = 0x47000000;
constexpr uint32_t infbits = 0x7f800000;

// Adding 1.5 2^52 rounds h to the nearest integer k, which the sum holds
// in its low bits, two's complement: read there, with no conversion
// (whose x87 code would change the control word).  h - k is exact.
constexpr double shift = 0x1.8p52;

// 2^-12 <= |x| < 14.
[[gnu::always_inline]] inline reduced small(float x)
{
	double h = static_cast<double>(x) * invstep;
	double n = h + shift;
	return {h - (n - shift), static_cast<uint32_t>(std::bit_cast<uint64_t>(n))};
}

// 14 <= |x| < 2^15.
[[gnu::always_inline]] inline reduced moderate(float x)
{
	// h is exact, 24 bits times 29.
	double a = x;
	double h = a * invstep1;
	double n = h + shift;
	double t = (h - (n - shift)) + a * invstep2;
	return {t, static_cast<uint32_t>(std::bit_cast<uint64_t>(n))};
}

// The bits of 2/pi, 64 to a word, after a word of zeros: word j holds the
// bits of weight 2^-(64j-63) to 2^-64j.
constexpr uint64_t twooverpi[] = {
	0x0000000000000000, 0xa2f9836e4e441529, 0xfc2757d1f534ddc0,
	0xdb6295993c439041, 0xfe5163abdebbc561,
};

// The 128 bits of 2/pi 2^e, weights 2^1 to 2^-126, for each exponent e
// of |x| = m 2^e from 2^15 on, m an integer of 24 bits: e from -8 to 104,
// bit e - 1 of 2/pi on, shifted by the leading word of zeros.  Made once,
// by the compiler, so that the reduction takes them with no shift.
struct window {
	uint64_t hi, lo;
};

constexpr int lowexponent = -8, highexponent = 104;

struct windowtable {
	window row[highexponent - lowexponent + 1];
};

constexpr windowtable windows = [] {
	windowtable t{};
	for (int e = lowexponent; e <= highexponent; e++) {
		int q = e - 1 + 63, w = q >> 6, s = q & 63;
		// (v >> 1) >> (63 - s) is v >> (64 - s), and 0 where s is 0.
		auto join = [s](uint64_t a, uint64_t b) { return a << s | (b >> 1) >> (63 - s); };
		t.row[e - lowexponent] = {join(twooverpi[w], twooverpi[w + 1]),
					  join(twooverpi[w + 1], twooverpi[w + 2])};
	}
	return t;
}();

// 2^15 <= |x| < 2^128.
[[gnu::always_inline]] inline reduced large(float x)
{
	uint32_t b = bits(x) & 0x7fffffff;
	uint64_t m = (b & 0x7fffff) | 0x800000;
	const window& g = windows.row[(b >> 23) - 150 - lowexponent];
	// m times them, modulo 2^128: |x| 2/pi modulo 4 in units of 2^-126,
	// which is |x| 64/pi modulo 128 in units of 2^-121, short of the true
	// value by less than m units, 2^-97.  m g.lo from two products of 32
	// bits by 24, which 64-bit machines and i386 alike make.
	uint64_t low = m * (g.lo & 0xffffffff), high = m * (g.lo >> 32);
	uint64_t pl = low + (high << 32);
	uint64_t ph = m * g.hi + (high >> 32) + static_cast<uint64_t>(pl < low);
	// k, the nearest integer, in the top 7 bits once 1/2 is added; the
	// fraction less k in the 121 below, signed: its top 64 bits as a
	// two's complement integer, the 57 below it as a positive one.
	auto k = static_cast<uint32_t>((ph + (uint64_t{1} << 56)) >> 57);
	auto hi = static_cast<int64_t>(ph << 7 | pl >> 57);
	auto lo = static_cast<int64_t>((pl << 7) >> 11);
	// t rounded twice: the top part, exact below 2^53, and the sum.
	double t = static_cast<double>(hi) * 0x1p-64 + static_cast<double>(lo) * 0x1p-117;
	// t and k take the sign of x: two's complement of k, the sign bit of
	// t, where x is negative.
	uint32_t xsign = bits(x) >> 31;
	t = std::bit_cast<double>(std::bit_cast<uint64_t>(t) ^ static_cast<uint64_t>(xsign) << 63);
	k = (k ^ (0 - xsign)) + xsign;
	return {t, k};
}

// sin(pi t/64) = t S(t^2) and cos(pi t/64) = 1 + t^2 C(t^2) for |t| <=
// 0.50042, within 2^-49.32 of sin(pi t/64), relatively, and 2^-63.14 of
// cos(pi t/64): minimax polynomials, their coefficients rounded.
constexpr double s1 = 0x1.921fb54442d0fp-5, s3 = -0x1.4abbce61018e0p-16;
constexpr double s5 = 0x1.4669f97556af5p-29;
constexpr double c2 = -0x1.3bd3cc9be45dcp-10, c4 = 0x1.03c1f0812daa9p-22;
constexpr double c6 = -0x1.55d25dd0dd66bp-36;

// sin x and cos x from the reduced argument: sin(a + b) and cos(a + b),
// a = k pi/64 from the table, b = pi t/64 from the polynomials.
[[gnu::always_inline]] inline both evaluate(reduced r)
{
	// {sin b, cos b} = {t s1, 1 + z c2} + {t z, z^2} {s3 + z s5, c4 + z c6},
	// z = t^2: the two polynomials in one, with a short chain of
	// dependent operations.
	double t = r.t, z = t * t;
	lanes zz = {z, z}, tz = {t, z};
	lanes low = tz * lanes{s1, c2} + lanes{-0.0, 1};
	lanes high = lanes{s3, c4} + zz * lanes{s5, c6};
	lanes b = low + (tz * zz) * high;
	// {sin b cos a + cos b sin a, cos b cos a - sin b sin a}.
	const step& a = steps.row[r.k % 128];
	return {b * a.c + lanes{b[1], b[0]} * a.s};
}

// The argument's three reductions.
enum class range { small, moderate, large };

template <range r> [[gnu::always_inline]] inline both kernel(float x)
{
	if constexpr (r == range::small)
		return evaluate(small(x));
	else if constexpr (r == range::moderate)
		return evaluate(moderate(x));
	else
		return evaluate(large(x));
}

#if defined(__i386__) && !defined(__SSE2_MATH__)
// The kernel with the x87 precision control at 53 bits, and as it was
// after.  The control word goes through memory in the asm statements
// that change it, and so do x and the results: the kernel's arithmetic
// can be moved neither before the first nor after the second.
template <range r> [[gnu::always_inline]] inline both binary64(float x)
{
	uint16_t saved = 0;
	asm volatile("fnstcw %0" : "=m"(saved));
	auto pc53 = static_cast<uint16_t>((saved & ~0x300) | 0x200);
	asm volatile("fldcw %1" : "+m"(x) : "m"(pc53));
	both v = kernel<r>(x);
	asm volatile("fldcw %1" : "+m"(v.v) : "m"(saved));
	return v;
}
#else
template <range r> [[gnu::always_inline]] inline both binary64(float x)
{
	return kernel<r>(x);
}
#endif

// sin x and cos x in binary64, b the bits of |x|: what sinecosine rounds.
[[gnu::always_inline]] inline both wide(float x, uint32_t b)
{
	if (b - tinybits < smallbits - tinybits) [[likely]]
		return binary64<range::small>(x);
	if (b - smallbits < largebits - smallbits)
		return binary64<range::moderate>(x);
	if (b < tinybits)
		return {lanes{x, 1}};
	if (b < infbits)
		return binary64<range::large>(x);
	return {lanes{x - x, x - x}};
}

/*
 * The floats whose binary64 sine or cosine rounds to the wrong float:
 * those values lie closer to a midpoint between two floats than they err.
 * sincos_proof finds them, shows that the table holds their right results
 * and that every other float's values round right.  All lie from 14 on.
 * Each row holds the bits of |x| and the floats nearest to sin |x| and
 * cos |x|.
 */
struct hardcase {
	uint32_t x;
	float s, c;
};

constexpr hardcase hard[] = {
	{0x46199998, -0x1.63f4bap-2f, -0x1.e01216p-1f},  // 9830.3984375
	{0x5f18b878, 0x1.5ac1eep-4f, 0x1.fe2976p-1f},    // 1.10046776e19
	{0x6115cb11, -0x1.f983c2p-3f, 0x1.f0285ep-1f},   // 1.72699834e20
	{0x67a9242b, -0x1.ff5702p-1f, -0x1.9fdc7p-5f},   // 1.59748045e24
};

// The rows by a hash of the bits, one row a slot, so that one comparison
// tells a hard case from every other float; the slots left empty hold 0,
// which is no float of 14 on.
constexpr int slotbits = 3;

constexpr uint32_t slot(uint32_t b)
{
	return (b * 5) >> (32 - slotbits);
}

struct hardtable {
	hardcase row[1 << slotbits];
};

constexpr hardtable hashed = [] {
	hardtable t{};
	for (const hardcase& h : hard)
		t.row[slot(h.x)] = h;
	return t;
}();

static_assert(
	[] {
		for (const hardcase& h : hard)
			if (hashed.row[slot(h.x)].x != h.x)
				return false;
		return true;
	}(),
	"two hard cases share a slot: another multiplier, or more slots");

// The floats nearest to w, each rounded once, both by one conversion;
// the cosine's bits go through an integer register, a shuffle fewer on
// x86-64.
[[gnu::always_inline]] inline void rounded(both w, float& s, float& c)
{
	lanefloats f = __builtin_convertvector(w.v, lanefloats);
	s = f[0];
	constexpr int second = std::endian::native == std::endian::little ? 32 : 0;
	auto word = static_cast<uint32_t>(std::bit_cast<uint64_t>(f) >> second);
	std::memcpy(&c, &word, sizeof c);
}

// s and c from the table where x is a hard case, b the bits of |x|.
[[gnu::always_inline]] inline void settle(float x, uint32_t b, float& s, float& c)
{
	const hardcase& h = hashed.row[slot(b)];
	if (h.x == b) [[unlikely]] {
		s = x < 0 ? -h.s : h.s;
		c = h.c;
	}
}

}  // namespace

widepair widesinecosine(float x)
{
	both w = wide(x, bits(x) & 0x7fffffff);
	return {w.v[0], w.v[1]};
}

void sinecosine(float x, float& s, float& c)
{
	uint32_t b = bits(x) & 0x7fffffff;
	rounded(wide(x, b), s, c);
	if (b >= smallbits && b < infbits) [[unlikely]]
		settle(x, b, s, c);
}
