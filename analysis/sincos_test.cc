// Sine and cosine against known values and the 333-bit path, their
// symmetries, and their binary64 values: within bounds, the same anywhere.
#include "analysis/sincos.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "tests/precise.h"

namespace {

uint32_t bits(float v)
{
	return std::bit_cast<uint32_t>(v);
}

float sine(float x)
{
	float s, c;
	sinecosine(x, s, c);
	return s;
}

float cosine(float x)
{
	float s, c;
	sinecosine(x, s, c);
	return c;
}

// Any finite float.
float anyfloat(std::mt19937& g)
{
	float x;
	do
		x = std::bit_cast<float>(static_cast<uint32_t>(g()));
	while (!std::isfinite(x));
	return x;
}

// The nearest floats to sin x and cos x, by mpmath at 600 bits: small
// arguments, the floats nearest pi/4, pi/2 and pi, each side of the
// bounds between the reductions (2^-12, 14, 2^15), the floats nearest
// 3 pi and 161 pi/2, the two above 14 that one rounding of x 64/pi would
// round wrongly, 2^24 - 1, the float nearest a multiple of pi/2 of
// all (16367173 2^72), the largest float.
struct known {
	float x, s, c;
};

const known values[] = {
	{0x1p-149f, 0x1p-149f, 1},
	{0x1.fffffep-13f, 0x1.fffffep-13f, 1},
	{0x1p-12f, 0x1p-12f, 1},
	{0x1.0624dep-10f, 0x1.0624dcp-10f, 0x1.fffffp-1f},
	{0.5f, 0x1.eaee88p-2f, 0x1.c1528p-1f},
	{0x1.921fb6p-1f, 0x1.6a09e6p-1f, 0x1.6a09e6p-1f},
	{1, 0x1.aed548p-1f, 0x1.14a28p-1f},
	{0x1.921fb6p+0f, 1, -0x1.777a5cp-25f},
	{0x1.921fb6p+1f, -0x1.777a5cp-24f, -1},
	{0x1.2d97c8p+3f, -0x1.99bc5cp-26f, -1},
	{0x1.bffffep+3f, 0x1.fb30dep-1f, 0x1.180a2ep-3f},
	{14, 0x1.fb30e4p-1f, 0x1.1809aep-3f},
	{0x1.c463acp+3f, 1, -0x1.334d44p-25f},
	{0x1.f66f3cp+3f, 0x1.c333c2p-8f, -0x1.fffce4p-1f},
	{100, -0x1.03425cp-1f, 0x1.b981dcp-1f},
	{0x1.f9cbe2p+7f, 1, -0x1.1fa3bcp-28f},
	{0x1.fffffep+14f, 0x1.dab048p-1f, 0x1.7fbe4ap-2f},
	{0x1p+15f, 0x1.db0ffcp-1f, 0x1.7de36ap-2f},
	{1e6f, -0x1.6664b2p-2f, 0x1.df9dfap-1f},
	{0x1.fffffep+23f, -0x1.e57ecp-1f, -0x1.4532c4p-2f},
	{0x1.f37c8ap+95f, 1, -0x1.bbdd52p-30f},
	{0x1.fffffep+127f, -0x1.0b3366p-1f, 0x1.b4bf2cp-1f},
};

TEST(SineCosine, KnownValues)
{
	for (const known& k : values)
		for (float sign : {1.0f, -1.0f}) {
			float x = sign * k.x;
			EXPECT_EQ(bits(sine(x)), bits(sign * k.s)) << std::hexfloat << x;
			EXPECT_EQ(bits(cosine(x)), bits(k.c)) << std::hexfloat << x;
			EXPECT_EQ(bits(precisesine(x)), bits(sign * k.s)) << std::hexfloat << x;
			EXPECT_EQ(bits(precisecosine(x)), bits(k.c)) << std::hexfloat << x;
		}
}

TEST(SineCosine, ZerosAndNonFinite)
{
	for (float zero : {0.0f, -0.0f}) {
		EXPECT_EQ(bits(sine(zero)), bits(zero));
		EXPECT_EQ(bits(cosine(zero)), bits(1.0f));
	}
	const float inf = std::numeric_limits<float>::infinity();
	for (float x : {inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
		EXPECT_TRUE(std::isnan(sine(x))) << x;
		EXPECT_TRUE(std::isnan(cosine(x))) << x;
		widepair w = widesinecosine(x);
		EXPECT_TRUE(std::isnan(w.s) && std::isnan(w.c)) << x;
	}
}

/*
 * The hard cases: of all positive floats these four are those whose
 * binary64 sine or cosine rounds to the wrong float, lying within 8 units
 * of its last place of a midpoint between two floats (the first three
 * round wrongly from glibc's double sine or cosine too).  sinecosine
 * takes their results from its table.
 */
struct hardcase {
	float x;
	bool cosine;
	float want;
};

const hardcase hard[] = {
	{0x1.33333p+13f, false, -0x1.63f4bap-2f},   // sin 9830.39844
	{0x1.3170fp+63f, true, 0x1.fe2976p-1f},     // cos 1.10046776e19
	{0x1.2b9622p+67f, true, 0x1.f0285ep-1f},    // cos 1.72699834e20
	{0x1.524856p+80f, false, -0x1.ff5702p-1f},  // sin 1.59748045e24
};

TEST(SineCosine, HardCases)
{
	for (const hardcase& c : hard) {
		widepair w = widesinecosine(c.x);
		double v = c.cosine ? w.c : w.s;
		// The midpoint between want and its neighbour on the side of v.
		float other = std::nextafter(c.want, v > c.want ? 2.0f : -2.0f);
		double mid = (static_cast<double>(c.want) + other) / 2;
		double unit = std::nextafter(std::fabs(v), 2.0) - std::fabs(v);
		EXPECT_LE(std::fabs(v - mid), 8 * unit) << std::hexfloat << c.x;
		for (float sign : {1.0f, -1.0f}) {
			float x = sign * c.x;
			float want = c.cosine ? c.want : sign * c.want;
			EXPECT_EQ(bits(c.cosine ? cosine(x) : sine(x)), bits(want)) << x;
			EXPECT_EQ(bits(c.cosine ? precisecosine(x) : precisesine(x)), bits(want))
				<< x;
		}
	}
}

// Against the 333-bit path: strided through whole binades, of each
// reduction and across the bound at 14, and random floats of every
// binade, huge and subnormal among them.
TEST(SineCosine, AsThePrecisePath)
{
	long wrong = 0;
	auto check = [&](float x) {
		float s, c;
		sinecosine(x, s, c);
		if ((bits(s) != bits(precisesine(x)) || bits(c) != bits(precisecosine(x))) &&
		    wrong++ < 5)
			ADD_FAILURE() << std::hexfloat << x;
	};
	for (int e : {0, -12, 20, 3, 13}) {
		uint32_t from = bits(std::ldexp(1.0f, e)), to = bits(std::ldexp(2.0f, e));
		for (uint32_t b = from; b < to; b += 509)
			check(std::bit_cast<float>(b));
	}
	std::mt19937 g(7);
	for (int i = 0; i < 20000; i++)
		check(anyfloat(g));
	for (int i = 0; i < 2000; i++)
		check(std::bit_cast<float>(static_cast<uint32_t>(g() % 0x800000)));  // subnormal
	EXPECT_EQ(wrong, 0);
}

TEST(SineCosine, Symmetric)
{
	std::mt19937 g(3);
	for (int i = 0; i < 100000; i++) {
		float x = anyfloat(g);
		float s, c, sn, cn;
		sinecosine(x, s, c);
		sinecosine(-x, sn, cn);
		ASSERT_EQ(bits(sn), bits(-s)) << std::hexfloat << x;
		ASSERT_EQ(bits(cn), bits(c)) << std::hexfloat << x;
	}
}

/*
 * The binary64 values within their bounds against Boost's sine and
 * cosine at 333 bits: below 2^-12 x and 1 exactly; to 14 within 2^-47.2
 * of sin x and cos x; from 14 on within 74 units of their last place.  Random floats of each range,
 * and the floats nearest multiples of pi/2, whose reduction cancels most.
 */
TEST(SineCosine, WideWithinTheirBound)
{
	// The error of w in units of its last place.
	auto units = [](double w, const precise& v) {
		int e;
		std::frexp(w, &e);
		return static_cast<double>(abs(precise(w) - v) / std::ldexp(1.0, e - 53));
	};
	double worstsmall = 0, worst = 0;
	auto check = [&](float x) {
		widepair w = widesinecosine(x);
		float a = std::fabs(x);
		if (a < 0x1p-12f) {
			EXPECT_EQ(std::bit_cast<uint64_t>(w.s), std::bit_cast<uint64_t>(double{x}))
				<< std::hexfloat << x;
			EXPECT_EQ(w.c, 1.0) << std::hexfloat << x;
			return;
		}
		precise v(x), sv = sin(v), cv = cos(v);
		if (a < 14) {
			double es = static_cast<double>(abs(precise(w.s) - sv));
			double ec = static_cast<double>(abs(precise(w.c) - cv));
			EXPECT_LT(es, std::exp2(-47.2)) << std::hexfloat << x;
			EXPECT_LT(ec, std::exp2(-47.2)) << std::hexfloat << x;
			worstsmall = std::max({worstsmall, es, ec});
			return;
		}
		double us = units(w.s, sv), uc = units(w.c, cv);
		EXPECT_LT(us, 74) << std::hexfloat << x;
		EXPECT_LT(uc, 74) << std::hexfloat << x;
		worst = std::max({worst, us, uc});
	};
	for (float x : {0x1.921fb6p+0f, 0x1.2d97c8p+2f, 0x1.2d97c8p+3f, 0x1.f6a7a2p+2f,
			0x1.f9cbe2p+7f, 0x1.f9cbe2p+14f, 0x1.f37c8ap+95f, 0x1.47d0fep+34f,
			0x1.32ede2p+85f, 0x1.13093p+76f, 0x1.628d4cp+40f, 0x1.fffffep+14f, 0x1p15f})
		check(x);
	std::mt19937 g(5);
	std::uniform_real_distribution<float> small(0x1p-12f, 14), moderate(14, 0x1p15f);
	for (int i = 0; i < 2000; i++) {
		check(anyfloat(g));
		check(small(g));
		check(moderate(g));
	}
	// The bounds are near what happens.
	EXPECT_GT(worstsmall, 0x1p-50);
	EXPECT_GT(worst, 8);
}

// Binary64 everywhere, i386 included: the same bits as on x86-64, on
// each of the reductions.
struct widebits {
	float x;
	uint64_t s, c;
};

const widebits wide[] = {
	{0x1p-149f, 0x36a0000000000000, 0x3ff0000000000000},
	{0x1p-1f, 0x3fdeaee8744b05f0, 0x3fec1528065b7d50},
	{0x1.921fb6p+0f, 0x3feffffffffffff7, 0xbe6777a5cf9f01c8},
	{0x1.2d97c8p+3f, 0xbe599bc5c55bc4b2, 0xbfeffffffffffffd},
	{0x1.f9cbe2p+7f, 0x3ff0000000000000, 0xbe31fa3bb9a07e71},
	{0x1.3333p+13f, 0xbfd4d5b620b6f282, 0xbfee41c1ad743abd},
	{0x1.e848p+19f, 0xbfd6664b2568d868, 0x3fedf9df9906d32d},
	{0x1.fffffep+23f, 0xbfee57ec09221974, 0xbfd4532c3721ed44},
	{0x1.3170fp+63f, 0x3fb5ac1ed995c7c3, 0x3fefe29770000001},
	{0x1.f37c8ap+95f, 0x3ff0000000000000, 0xbe1bbdd52a58eaf1},
	{0x1.fffffep+127f, 0xbfe0b33665089575, 0x3feb4bf2c79bdfcd},
};

TEST(SineCosine, SameBinary64Everywhere)
{
	for (const widebits& w : wide) {
		widepair v = widesinecosine(w.x);
		EXPECT_EQ(std::bit_cast<uint64_t>(v.s), w.s) << std::hexfloat << w.x;
		EXPECT_EQ(std::bit_cast<uint64_t>(v.c), w.c) << std::hexfloat << w.x;
	}
}

#if defined(__i386__) && !defined(__SSE2_MATH__)
// The kernel's 53-bit precision is its own: the x87 control word is as it
// was, for the 64-bit arithmetic of the analysis.
TEST(SineCosine, ControlWordKept)
{
	uint16_t before = 0, after = 0;
	asm volatile("fnstcw %0" : "=m"(before));
	float s, c;
	sinecosine(12345.678f, s, c);
	asm volatile("fnstcw %0" : "=m"(after));
	EXPECT_EQ(before, after);
	EXPECT_EQ(before & 0x300, 0x300);  // 64 bits
}
#endif

}  // namespace
