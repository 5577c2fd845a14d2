// The text of a float: the shortest decimal that reads back to it, laid
// out in fixed or in exponent notation, whichever is shorter.
#include "dialogue/text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

static_assert(std::numeric_limits<float>::is_iec559);

namespace {

/*
 * The shortest digits.  A positive float is v = c 2^q, c < 2^24.  What
 * reads back to v is the interval of the reals that round to it: from
 * halfway to the float below to halfway to the float above, both ends
 * included when c is even (ties round to the even neighbour, v), both
 * left out when c is odd.  In quarters of 2^q it runs from cl = 4c - 2 to
 * cr = 4c + 2, or from 4c - 1 at a power of two, whose float below lies
 * half as far (but at the smallest normal, whose neighbour below is the
 * subnormal as near as the one above).
 *
 * Let 10^k be the largest power of ten no wider than the interval: 2^q,
 * or 3/4 2^q at a power of two.  Two multiples of 10^(k+1) never fit in
 * it, one multiple of 10^k always does.  So the shortest decimal in it is
 * the multiple of 10^(k+1) that lies in it, if one does, and else the
 * multiple of 10^k nearest to v; of two as near, the even one.  Only the
 * two multiples of each around v can be in: s 10^k and (s + 1) 10^k with
 * s = floor(v / 10^k), and the multiples of ten next to s.
 *
 * What that takes is cl, 4c and cr in units of 10^k / 4, x 2^q / 10^k
 * for x each of the three, known well enough to compare it with even
 * integers (multiples of 4 for the ends, 4s + 2 for the midpoint between
 * s and s + 1).  Rounding to odd keeps exactly that: its floor, with the
 * last bit set where anything is left over.  10^-k is a 64-bit g times a
 * power of two, g rounded up; then x 2^q / 10^k is g x' / 2^64, x' being
 * x shifted left by 1 to 4 places: of the product, 94 bits, the top 30
 * are the integer part, the next 32 its fraction, and the lowest 32 are
 * not looked at.  The error of g, less than 1, times x' < 2^30 stays
 * within those: where the true quotient is an integer they are zero
 * before the error, and nothing carries out of them; and no quotient
 * that is not an integer lies within 2^-32 of one, as the check of every
 * float against the C++ library's own conversion shows.  This is
 * Giulietti's Schubfach, for floats.
 */

// g for 10^e, e = -31 .. 45: floor(10^e 2^(63 - floor(log2 10^e))) + 1,
// so that 2^63 < g < 2^64, computed in exact rational arithmetic.
constexpr int mine = -31;
constexpr uint64_t tenpowers[] = {
	0x81ceb32c4b43fcf5, 0xa2425ff75e14fc32, 0xcad2f7f5359a3b3f, 0xfd87b5f28300ca0e,
	0x9e74d1b791e07e49, 0xc612062576589ddb, 0xf79687aed3eec552, 0x9abe14cd44753b53,
	0xc16d9a0095928a28, 0xf1c90080baf72cb2, 0x971da05074da7bef, 0xbce5086492111aeb,
	0xec1e4a7db69561a6, 0x9392ee8e921d5d08, 0xb877aa3236a4b44a, 0xe69594bec44de15c,
	0x901d7cf73ab0acda, 0xb424dc35095cd810, 0xe12e13424bb40e14, 0x8cbccc096f5088cc,
	0xafebff0bcb24aaff, 0xdbe6fecebdedd5bf, 0x89705f4136b4a598, 0xabcc77118461cefd,
	0xd6bf94d5e57a42bd, 0x8637bd05af6c69b6, 0xa7c5ac471b478424, 0xd1b71758e219652c,
	0x83126e978d4fdf3c, 0xa3d70a3d70a3d70b, 0xcccccccccccccccd, 0x8000000000000001,
	0xa000000000000001, 0xc800000000000001, 0xfa00000000000001, 0x9c40000000000001,
	0xc350000000000001, 0xf424000000000001, 0x9896800000000001, 0xbebc200000000001,
	0xee6b280000000001, 0x9502f90000000001, 0xba43b74000000001, 0xe8d4a51000000001,
	0x9184e72a00000001, 0xb5e620f480000001, 0xe35fa931a0000001, 0x8e1bc9bf04000001,
	0xb1a2bc2ec5000001, 0xde0b6b3a76400001, 0x8ac7230489e80001, 0xad78ebc5ac620001,
	0xd8d726b7177a8001, 0x878678326eac9001, 0xa968163f0a57b401, 0xd3c21bcecceda101,
	0x84595161401484a1, 0xa56fa5b99019a5c9, 0xcecb8f27f4200f3b, 0x813f3978f8940985,
	0xa18f07d736b90be6, 0xc9f2c9cd04674edf, 0xfc6f7c4045812297, 0x9dc5ada82b70b59e,
	0xc5371912364ce306, 0xf684df56c3e01bc7, 0x9a130b963a6c115d, 0xc097ce7bc90715b4,
	0xf0bdc21abb48db21, 0x96769950b50d88f5, 0xbc143fa4e250eb32, 0xeb194f8e1ae525fe,
	0x92efd1b8d0cf37bf, 0xb7abc627050305ae, 0xe596b7b0c643c71a, 0x8f7e32ce7bea5c70,
	0xb35dbf821ae4f38c,
};

// floor(n log10 2), floor(n log10 2 + log10 3/4) and floor(n log2 10), in
// integer arithmetic: exact over the exponents of floats, as the
// generation of the table checked.
int log10pow2(int n)
{
	return (n * 1233) >> 12;
}

int log10threequarterspow2(int n)
{
	return (n * 1233 - 512) >> 12;
}

int log2pow10(int n)
{
	return (n * 1701) >> 9;
}

// g x / 2^64 rounded to odd, x < 2^30, from the product's bits above its
// lowest 32.
uint32_t roundtoodd(uint64_t g, uint32_t x)
{
	uint64_t high = (g >> 32) * x + (((g & 0xffffffff) * x) >> 32);
	return static_cast<uint32_t>(high >> 32) | ((high & 0xffffffff) != 0);
}

// A decimal: digits 10^exp, the digits without trailing zeros.
struct decimal {
	uint32_t digits;
	int exp;
};

// The shortest decimal that reads back to c 2^q, c > 0; of two, the
// nearer to it, and of two as near, the one whose last digit is even.
decimal shortest(uint32_t c, int q, bool nearerbelow)
{
	uint32_t cb = 4 * c;
	uint32_t cr = cb + 2;
	uint32_t cl = nearerbelow ? cb - 1 : cb - 2;
	int k = nearerbelow ? log10threequarterspow2(q) : log10pow2(q);
	uint64_t g = tenpowers[-k - mine];
	int shift = q + log2pow10(-k) + 1;  // 1 to 4
	uint32_t vb = roundtoodd(g, cb << shift);
	uint32_t vl = roundtoodd(g, cl << shift);
	uint32_t vr = roundtoodd(g, cr << shift);
	uint32_t out = c & 1;  // an odd c leaves the ends out

	uint32_t s = vb >> 2;
	uint32_t below = s / 10 * 10, above = below + 10;
	bool belowin = vl + out <= 4 * below;
	bool abovein = 4 * above + out <= vr;
	// Else not a multiple of ten, which would have been one of those: of s
	// and s + 1 the one in, and where both are, the nearer; v is at vb / 4,
	// their midpoint at s + 1/2.
	uint32_t downin = vl + out <= 4 * s;
	uint32_t upin = 4 * (s + 1) + out <= vr;
	uint32_t mid = 4 * s + 2;
	uint32_t nearer = (vb < mid) | ((vb == mid) & (~s & 1));
	uint32_t one = s + 1 - (downin & ((upin ^ 1) | nearer));
	// Which of them it is goes with the digits, in no pattern that a
	// branch predictor learns from the numbers before: a mask chooses.
	uint32_t ten = belowin != abovein;
	uint32_t mask = 0 - ten;
	uint32_t multiple = (belowin ? below : above) / 10;
	decimal d{(multiple & mask) | (one & ~mask), k + static_cast<int>(ten)};
	// A multiple of ten may end in more zeros; most numbers end in none,
	// which the loop's branch predicts.
	for (; d.digits % 100 == 0; d.exp += 2)
		d.digits /= 100;
	if (d.digits % 10 == 0) {
		d.digits /= 10;
		d.exp++;
	}
	return d;
}

constexpr uint32_t tens[] = {1,      10,      100,      1000,      10000,
			     100000, 1000000, 10000000, 100000000, 1000000000};

// The number of digits of n: 1 + floor(log10 n), from log10 2^(bits - 1).
int length(uint32_t n)
{
	int len = (std::bit_width(n) * 1233) >> 12;
	return len + (n >= tens[len]);
}

/*
 * A text of up to sixteen characters is built in two words, the first
 * character in the lowest byte of front, the ninth in that of back, so
 * that digits, the point and the blanks before it are put by shifts and
 * masks and the text is stored whole: no branch on how many digits it
 * has, no division by a power of ten that is known only at run time, and
 * no short stores for a copy of the text to wait on.  Texts are right-
 * aligned in the sixteen, digits as zeros before them.
 */
struct field {
	uint64_t front, back;
};

constexpr uint64_t zeros = 0x3030303030303030, blanks = 0x2020202020202020;

// n < 10^8 as eight digits, leading zeros and all.  Two halves of four
// digits, then four pairs, then eight digits, side by side in one word,
// each lane's quotient q of x by 10^j put beside its remainder as
// x 2^w - q (10^j 2^w - 1): for x < 10^4, x / 100 is x 10486 / 2^20, and
// for x < 100, x / 10 is x 103 / 2^10, whose products stay within their
// own lanes.
uint64_t eight(uint32_t n)
{
	uint64_t q = n / 10000;
	uint64_t v = (uint64_t{n} << 32) - q * (10000 * (uint64_t{1} << 32) - 1);
	uint64_t hundreds = (v * 10486 >> 20) & 0x0000007f0000007f;
	v = (v << 16) - hundreds * (100 * (1 << 16) - 1);
	uint64_t tensdigits = (v * 103 >> 10) & 0x000f000f000f000f;
	return (v << 8) - tensdigits * (10 * (1 << 8) - 1) + zeros;
}

// The digits of n < 10^9.
field spread(uint32_t n)
{
	uint32_t top = n / tens[8];
	return {zeros | uint64_t{top} << 56, eight(n - top * tens[8])};
}

// Puts a point before the last f characters, 1 <= f <= 8; those before it
// move one place to the front, and the first of all drops out.
void pointbefore(field& t, int f)
{
	uint64_t keep = ~uint64_t{0} << 8 * (8 - f);
	uint64_t moved = (t.back & ~keep) | uint64_t{'.'} << 8 * (8 - f);
	t.front = t.front >> 8 | moved << 56;
	t.back = (t.back & keep) | moved >> 8;
}

// The bytes of a word before its b-th, 0 <= b <= 8.
uint64_t before(int b)
{
	return (uint64_t{1} << 4 * b << 4 * b) - 1;
}

// Blanks before the last len characters, the first of which is a minus
// sign if neg: they were zeros, and '0' less 0x10 is ' ', ' ' with 0x0d
// '-'.
void lead(field& t, int len, bool neg)
{
	constexpr uint64_t lowered = 0x1010101010101010, minus = 0x0d0d0d0d0d0d0d0d;
	int cleared = maxreal - len + neg;
	uint64_t front = before(std::min(cleared, 8));
	uint64_t back = before(std::max(cleared, 8) - 8);
	t.front &= ~(front & lowered);
	t.back &= ~(back & lowered);
	// The sign's byte is the last one cleared.
	if (neg) {
		t.front |= (front ^ (front >> 8 | back << 56)) & minus;
		t.back |= (back ^ back >> 8) & minus;
	}
}

/*
 * The layout.  Of the shortest decimal, n digits d times 10^e, the fixed
 * notation writes digits with a point where it falls, as 0.00123 or
 * 12.5, and an integer whole, without a point; the exponent notation
 * writes one digit, a point and the rest (none for one digit alone), e,
 * the exponent's sign and at least two digits of it, as 1.25e-07 or
 * 1e+10.  The shorter of the two is written, the fixed one if they are as
 * long: 0.001 but 1e-04, 1234567 but 1e+07.  An integer in fixed notation
 * is written as the float's exact value, 123456792 for the float nearest
 * to 123456789 rather than the shortest 123456790: the same length, and
 * the same digits where the float's neighbours are less than 1 apart.
 * That is what std::to_chars writes of a float in GCC's C++ library, bit
 * for bit on every float, as a check over all of them shows.  Returns the
 * text's length.
 */
int layout(field& t, uint32_t c, int q, decimal d)
{
	int n = length(d.digits);
	int point = n + d.exp;  // digits before the point; 0 or less below 1
	int exponent = n + (n > 1) + 4;
	int fixed = d.exp >= 0 ? point : point > 0 ? n + 1 : 2 - point + n;
	if (fixed <= exponent) {
		if (d.exp >= 0) {
			// The exact integer: below 10^13, as fixed is at most 13 long,
			// in two words of eight digits.
			uint64_t v = q >= 0 ? uint64_t{c} << q : c >> -q;
			uint64_t high = v / tens[8];
			t = {eight(static_cast<uint32_t>(high)),
			     eight(static_cast<uint32_t>(v - high * tens[8]))};
			return point;
		}
		t = spread(d.digits);
		// More than eight digits after the point are at most nine
		// digits and three zeros, below 1: the point takes the place of
		// a zero before the digits.
		if (d.exp >= -8)
			pointbefore(t, -d.exp);
		else
			t.front ^= uint64_t{'0' ^ '.'} << 8 * (15 + d.exp);
		return fixed;
	}
	t = spread(d.digits);
	if (n > 1)
		pointbefore(t, n - 1);
	int x = point - 1;
	uint64_t e = uint64_t{'e'} | static_cast<uint64_t>(x < 0 ? '-' : '+') << 8;
	x = x < 0 ? -x : x;
	e |= uint64_t{'0' + static_cast<uint32_t>(x) / 10} << 16 |
	     uint64_t{'0' + static_cast<uint32_t>(x) % 10} << 24;
	t.front = t.front >> 32 | t.back << 32;
	t.back = t.back >> 32 | e << 32;
	return exponent;
}

// Stores the eight characters of w in order: as they are on a little-
// endian processor, byte-swapped on a big-endian one.
void put(char* s, uint64_t w)
{
	if constexpr (std::endian::native == std::endian::big) {
		w = (w & 0x00ff00ff00ff00ff) << 8 | (w >> 8 & 0x00ff00ff00ff00ff);
		w = (w & 0x0000ffff0000ffff) << 16 | (w >> 16 & 0x0000ffff0000ffff);
		w = w << 32 | w >> 32;
	}
	std::memcpy(s, &w, sizeof w);
}

// The text of v, right-aligned with blanks before it, and its length.
field compose(float v, int& len)
{
	field t;
	uint32_t bits = std::bit_cast<uint32_t>(v);
	uint32_t fraction = bits & 0x7fffff;
	int biased = static_cast<int>(bits >> 23 & 0xff);
	bool neg = bits >> 31 != 0;
	if (biased == 0xff) {
		std::string_view word = fraction != 0 ? "NaN" : neg ? "-Inf" : "Inf";
		t = {blanks, blanks};
		for (char ch : word)
			t.back = t.back >> 8 | uint64_t{static_cast<unsigned char>(ch)} << 56;
		len = static_cast<int>(word.size());
		return t;
	}
	len = 1;
	if (biased == 0 && fraction == 0) {
		t = {zeros, zeros};
	} else {
		// v = c 2^q; a subnormal has the exponent of the smallest normal.
		uint32_t c = biased == 0 ? fraction : fraction | 0x800000;
		int q = (biased == 0 ? 1 : biased) - 150;
		len = layout(t, c, q, shortest(c, q, fraction == 0 && biased > 1));
	}
	len += neg;
	lead(t, len, neg);
	return t;
}

}  // namespace

int realfield(char* s, float v)
{
	int len = 0;
	field t = compose(v, len);
	put(s, t.front);
	put(s + 8, t.back);
	return len;
}

int realtext(char* s, float v)
{
	char f[maxreal];
	int len = realfield(f, v);
	std::memmove(s, f + maxreal - len, static_cast<size_t>(len));
	return len;
}
