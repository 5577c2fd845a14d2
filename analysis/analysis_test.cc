#include "analysis/analysis.h"

#include <bit>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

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
 * forming i*h in float first gives another in some rows.
 */
TEST(Analysis, AbscissaRoundedOnce)
{
	table t = fresh();
	const float xinf = 0.1f, xsup = 1.7f;
	analyse(512, xinf, xsup, t);
	float h = (xsup - xinf) / 512;  // the length rounded once, then exact
	int differ = 0;
	for (int i = 0; i <= 512; i++) {
		double exact = static_cast<double>(i) * h + xinf;
		EXPECT_EQ(bits(t.x[i]), bits(static_cast<float>(exact))) << i;
		differ += bits(t.x[i]) != bits(static_cast<float>(i) * h + xinf);
	}
	EXPECT_GT(differ, 0);
}

// Sine and cosine are the floats nearest to them at the stored abscissa.
TEST(Analysis, SineAndCosineNearest)
{
	table t = fresh();
	analyse(maxcamp, -7, 11, t);
	for (int i = 0; i <= maxcamp; i++) {
		double x = t.x[i];
		ASSERT_EQ(bits(t.fx[i]), bits(static_cast<float>(std::sin(x)))) << x;
		ASSERT_EQ(bits(t.dfx[i]), bits(static_cast<float>(std::cos(x)))) << x;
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

}  // namespace
