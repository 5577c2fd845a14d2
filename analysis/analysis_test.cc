// The analysis against known tables, bounds from theory, the 333-bit
// sine and cosine, and the software arithmetic against the machine's.
#include "analysis/analysis.h"

#include "analysis/sincos.h"

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "analysis/software.h"
#include "tests/precise.h"

namespace {

uint32_t bits(float v)
{
	return std::bit_cast<uint32_t>(v);
}

// A table whose every slot holds a sentinel, to see what was written.
constexpr float mark = -12345.0f;
table fresh()
{
	table t;
	for (int i = 0; i <= maxcamp; i++)
		t.x[i] = t.fx[i] = t.dfx[i] = t.dnum[i] = t.err[i] = mark;
	return t;
}

TEST(Analysis, FourIntervalsOnZeroToOne)
{
	table t = fresh();
	result r = analyse(4, 0, 1, t);
	const double dnum[] = {0.98962, 0.92809, 0.80885, 0.63933, 0.46980};
	for (int i = 0; i <= 4; i++) {
		EXPECT_EQ(t.x[i], 0.25f * i);
		EXPECT_NEAR(t.dnum[i], dnum[i], 1e-5) << i;
	}
	EXPECT_EQ(r.errmax, 0.09236014f);
	EXPECT_EQ(r.k, 3);
	EXPECT_EQ(r.xk, 0.75f);
	EXPECT_EQ(t.x[5], mark);
}

TEST(Analysis, EqualLargestErrorsGiveTheLowerRow)
{
	table t = fresh();
	result r = analyse(2, -1, 1, t);
	EXPECT_EQ(t.x[0], -1.0f);
	EXPECT_EQ(t.x[1], 0.0f);
	EXPECT_EQ(t.x[2], 1.0f);
	for (int i = 0; i <= 2; i++)
		EXPECT_NEAR(t.dnum[i], 0.84147, 1e-5) << i;
	EXPECT_EQ(bits(t.err[0]), bits(t.err[2]));
	EXPECT_NEAR(t.err[0], 0.30117, 1e-5);
	EXPECT_LT(t.err[1], t.err[0]);
	EXPECT_EQ(r.k, 0);
	EXPECT_EQ(r.xk, -1.0f);
	EXPECT_EQ(bits(r.errmax), bits(t.err[0]));
}

TEST(Analysis, ExtrapolatedLastRow)
{
	// Two intervals on [0, 1]: differences 0.958851 and 0.724091, and the
	// line through them goes on to 0.489330.
	table t = fresh();
	analyse(2, 0, 1, t);
	EXPECT_NEAR(t.dnum[0], 0.958851, 1e-6);
	EXPECT_NEAR(t.dnum[1], 0.724091, 1e-6);
	EXPECT_NEAR(t.dnum[2], 0.489330, 1e-6);

	// One interval, one difference: held flat.
	t = fresh();
	result r = analyse(1, 0, 1, t);
	EXPECT_EQ(bits(t.dnum[1]), bits(t.dnum[0]));
	EXPECT_NEAR(t.dnum[0], std::sin(1.0), 1e-7);
	EXPECT_EQ(t.x[2], mark);
	EXPECT_EQ(t.dnum[2], mark);
	EXPECT_EQ(r.k, 1);  // cos falls from 1 to 0.54: the last row is farther
}

TEST(Analysis, EqualBoundsGiveNotANumber)
{
	table t = fresh();
	result r = analyse(10, 2, 2, t);
	for (int i = 0; i <= 10; i++) {
		EXPECT_EQ(t.x[i], 2.0f);
		EXPECT_TRUE(std::isnan(t.dnum[i])) << i;
		EXPECT_TRUE(std::isnan(t.err[i])) << i;
	}
	EXPECT_TRUE(std::isnan(r.errmax));
	EXPECT_EQ(r.k, 0);
	EXPECT_EQ(r.xk, 2.0f);
}

// The grid starts at xinf and rises by the interval's length, whatever
// the order and signs of the bounds; a zero's sign bit is its sign.
struct boundcase {
	float xinf, xsup;
	int32_t ncamp;
	float last;  // x(ncamp)
};

const boundcase bounds[] = {
	{3, 1, 4, 5},     {1, 3, 4, 3},      {-1, 1, 4, 1},    {1, -1, 4, 3},
	{-3, -1, 4, -1},  {-1, -3, 4, 1},    {-0.0f, 1, 4, 1}, {-0.0f, -1, 4, 1},
	{0.0f, -1, 4, 1}, {-2, -0.0f, 4, 0}, {-2, 0.0f, 4, 0}, {0.0f, -0.0f, 4, 0},
};

TEST(Analysis, GridFromBounds)
{
	for (const boundcase& c : bounds) {
		table t = fresh();
		analyse(c.ncamp, c.xinf, c.xsup, t);
		EXPECT_EQ(t.x[0], c.xinf) << c.xinf << " " << c.xsup;
		EXPECT_EQ(t.x[c.ncamp], c.last) << c.xinf << " " << c.xsup;
		for (int i = 1; i <= c.ncamp; i++)
			EXPECT_GE(t.x[i], t.x[i - 1]);
	}
}

TEST(Analysis, ThousandIntervalsFillEveryRow)
{
	table t = fresh();
	result r = analyse(maxcamp, 0, 1, t);
	EXPECT_EQ(t.x[maxcamp], 1.0f);
	for (int i = 0; i <= maxcamp; i++)
		ASSERT_NE(t.err[i], mark) << i;
	EXPECT_EQ(bits(r.xk), bits(t.x[maxcamp]));
}

/*
 * Each abscissa is i*h + xinf rounded once.  Here every i*h + xinf is
 * exact in double, so rounding that to float is the one right answer;
 * forming i*h in float first gives another in some rows.  Each value
 * meant as a float or a double is stored in a volatile one: where the
 * machine evaluates wider (x87, FLT_EVAL_METHOD 2) an expression or even
 * an assignment need not round to its type.
 */
TEST(Analysis, AbscissaRoundedOnce)
{
	table t = fresh();
	const float xinf = 0.1f, xsup = 1.7f;
	analyse(512, xinf, xsup, t);
	volatile float length = xsup - xinf;  // rounded once
	const float h = length / 512;         // exact
	int differ = 0;
	for (int i = 0; i <= 512; i++) {
		volatile double exact = static_cast<double>(i) * h + xinf;
		volatile float once = static_cast<float>(exact);
		EXPECT_EQ(bits(t.x[i]), bits(once)) << i;
		volatile float ih = static_cast<float>(i) * h;
		volatile float twice = ih + xinf;
		differ += bits(t.x[i]) != bits(twice);
	}
	EXPECT_GT(differ, 0);
}

// Sine and cosine are the floats nearest to them at the stored abscissa,
// as the 333-bit arithmetic alone finds them, in either arithmetic.
TEST(Analysis, SineAndCosineNearest)
{
	table t = fresh();
	for (auto how : {analyse, analysesoftware}) {
		how(maxcamp, -7, 11, t);
		for (int i = 0; i <= maxcamp; i++) {
			float x = t.x[i];
			ASSERT_EQ(bits(t.fx[i]), bits(precisesine(x))) << x;
			ASSERT_EQ(bits(t.dfx[i]), bits(precisecosine(x))) << x;
		}
	}
}

/*
 * The forward difference errs by h/2 |f''| = h/2 |sin| to first order;
 * the extrapolated last row does too.  For a small step the largest
 * error is close to h/2 times the largest |sin x| on the interval, and
 * lies near where |sin x| is largest.
 */
struct theorycase {
	float xinf, xsup;
	int32_t ncamp;
	double sinmax;  // largest |sin x| on the interval
	double where;   // where it lies
};

const double pi = std::numbers::pi;

const theorycase theory[] = {
	{0, 2, 200, 1, pi / 2},
	{1, 3, 500, 1, pi / 2},
	{-0.5f, 0.5f, 100, std::sin(0.5), 0.5},
	{4, 6, 200, 1, 3 * pi / 2},
	{2, 3, 100, std::sin(2.0), 2},
};

TEST(Analysis, LargestErrorNearHalfStepTimesSine)
{
	for (const theorycase& c : theory) {
		table t = fresh();
		result r = analyse(c.ncamp, c.xinf, c.xsup, t);
		double h = (static_cast<double>(c.xsup) - c.xinf) / c.ncamp;
		EXPECT_NEAR(r.errmax / (h / 2 * c.sinmax), 1, 0.02) << c.xinf << " " << c.xsup;
		EXPECT_NEAR(std::fabs(r.xk), c.where, 0.1) << c.xinf << " " << c.xsup;
		EXPECT_EQ(bits(r.xk), bits(t.x[r.k]));
	}
}

TEST(Analysis, InfiniteBoundFlowsThrough)
{
	table t = fresh();
	result r = analyse(3, 0, std::numeric_limits<float>::infinity(), t);
	EXPECT_TRUE(std::isnan(t.x[0]));  // 0 * Infinity
	EXPECT_TRUE(std::isnan(r.errmax));
	EXPECT_EQ(r.k, 0);
}

/*
 * The software arithmetic against the machine's x87 one: the same bits
 * in every row, for many thousands of tables of every kind.  A NaN is
 * compared as a NaN: its sign is the machine's choice and is never
 * written.
 */
bool same(float a, float b)
{
	return std::isnan(a) ? std::isnan(b) : bits(a) == bits(b);
}

std::string differs(const table& a, const result& ra, const table& b, const result& rb,
		    int32_t ncamp)
{
	std::ostringstream o;
	o.precision(9);
	const float* ca[] = {a.x, a.fx, a.dfx, a.dnum, a.err};
	const float* cb[] = {b.x, b.fx, b.dfx, b.dnum, b.err};
	for (int i = 0; i <= ncamp; i++)
		for (int c = 0; c < 5; c++)
			if (!same(ca[c][i], cb[c][i])) {
				o << "row " << i << " column " << c << ": " << ca[c][i] << " and "
				  << cb[c][i];
				return o.str();
			}
	if (!same(ra.errmax, rb.errmax) || ra.k != rb.k || !same(ra.xk, rb.xk))
		o << "results " << ra.errmax << " " << ra.k << " " << ra.xk << " and " << rb.errmax
		  << " " << rb.k << " " << rb.xk;
	return o.str();
}

float ulps(float v, int n)
{
	for (; n > 0; n--)
		v = std::nextafter(v, std::numeric_limits<float>::infinity());
	for (; n < 0; n++)
		v = std::nextafter(v, -std::numeric_limits<float>::infinity());
	return v;
}

struct span {
	int32_t ncamp;
	float xinf, xsup;
};

// A case of kind k, from g.
span draw(std::mt19937& g, int k)
{
	std::uniform_real_distribution<float> unit(-1, 1);
	std::uniform_int_distribution<int> small(-4, 4), power(-40, 40), count(1, 1000);
	auto sign = [&] { return g() & 1 ? -1.0f : 1.0f; };
	auto magnitude = [&](float lo, float hi) {
		return std::exp(
			std::uniform_real_distribution<float>(std::log(lo), std::log(hi))(g));
	};
	int32_t n = g() % 4 == 0 ? 1 + static_cast<int32_t>(g() % 8) : count(g);
	float a = 10 * unit(g), b = 10 * unit(g);
	switch (k) {
	case 0:  // ordinary
		break;
	case 1:  // a span of a few units of the last place
		b = ulps(a, small(g) == 0 ? 1 : small(g));
		break;
	case 2:  // reversed
		if (a < b)
			std::swap(a, b);
		break;
	case 3:  // equal
		b = a;
		break;
	case 4:  // near powers of two
		a = sign() * ulps(std::ldexp(1.0f, power(g)), small(g));
		b = sign() * ulps(std::ldexp(1.0f, power(g)), small(g));
		break;
	case 5:  // huge
		a = sign() * magnitude(1e30f, 3.4e38f);
		b = sign() * magnitude(1e30f, 3.4e38f);
		break;
	case 6:  // subnormal and tiny
		a = sign() * magnitude(1e-45f, 1e-36f);
		b = sign() * magnitude(1e-45f, 1e-36f);
		break;
	case 7:  // opposite signs, one tiny, one large: i*h + xinf needs
		 // more than 64 bits, and its first rounding may land on a
		 // midpoint between floats
		a = -sign() * magnitude(1e-30f, 1e-3f);
		b = (a < 0 ? 1 : -1) * magnitude(1, 1e30f);
		if (g() & 1)
			std::swap(a, b);
		break;
	default:  // any float at all, infinities among them
		a = std::bit_cast<float>(static_cast<uint32_t>(g()));
		b = std::bit_cast<float>(static_cast<uint32_t>(g()));
		if (std::isnan(a) || std::isnan(b))
			a = std::numeric_limits<float>::infinity();
		break;
	}
	return {n, a, b};
}

TEST(Analysis, SoftwareArithmeticMatchesTheMachines)
{
	if (!nativearithmetic)
		GTEST_SKIP() << "analyse runs in the software arithmetic here (no x87 format, or a "
				"software build): the machine's is not there to compare it with";
	std::mt19937 g(20261222);
	static table a, b;
	int sensitive = 0;  // rows whose abscissa a double evaluation gets wrong
	for (int c = 0; c < 9000; c++) {
		span d = draw(g, c % 9);
		result ra = analyse(d.ncamp, d.xinf, d.xsup, a);
		result rb = analysesoftware(d.ncamp, d.xinf, d.xsup, b);
		std::string why = differs(a, ra, b, rb, d.ncamp);
		ASSERT_EQ(why, "") << "case " << c << ": ncamp " << d.ncamp << ", bounds "
				   << std::hexfloat << d.xinf << " " << d.xsup;
		// Stored in volatile floats and doubles, which round to their
		// type even where the machine evaluates wider (x87).  There the
		// double sum is rounded to 64 bits before 53, which changes some
		// of the rows counted, not that there are some.
		volatile float lung =
			static_cast<float>(std::fabs(static_cast<long double>(d.xsup) - d.xinf));
		volatile float h = static_cast<float>(static_cast<long double>(lung) / d.ncamp);
		for (int i = 0; i <= d.ncamp; i++) {
			volatile double wide = static_cast<double>(i) * h + d.xinf;
			volatile float stored = static_cast<float>(wide);
			sensitive += !same(a.x[i], stored);
		}
	}
	// The cases reach the roundings that only a 64-bit significand gets right.
	EXPECT_GT(sensitive, 0);
}

// What Boost's arithmetic would throw ends the program instead, saying
// where: here a NaN made an integer, which nothing in a run asks for.
TEST(AnalysisDeathTest, ArithmeticFaultEndsTheProgram)
{
	namespace mp = boost::multiprecision;
	using wide =
		mp::number<mp::backends::cpp_bin_float<64, mp::backends::digit_base_2>, mp::et_off>;
	wide nan = std::numeric_limits<wide>::quiet_NaN();
	EXPECT_DEATH((void)static_cast<int>(nan), "errore interno dell'aritmetica software, in ");
}

}  // namespace
