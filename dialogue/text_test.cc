// The line writer and a float's text: numbers as they are written, and
// read back; lines as they are written.
#include "dialogue/text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "dialogue/freefmt.h"
#include "tests/scratch.h"

namespace {

const float inf = std::numeric_limits<float>::infinity();

std::string written(float v)
{
	char s[maxreal];
	return std::string(s, realtext(s, v));
}

TEST(Writer, Reals)
{
	EXPECT_EQ(written(0.09236014f), "0.09236014");
	EXPECT_EQ(written(0.75f), "0.75");
	EXPECT_EQ(written(-150.0f), "-150");
	EXPECT_EQ(written(0.0f), "0");
	EXPECT_EQ(written(-0.0f), "-0");
	EXPECT_EQ(written(1e20f), "1e+20");
	EXPECT_EQ(written(1e-45f), "1e-45");
	EXPECT_EQ(written(-1.17549435e-38f), "-1.1754944e-38");
	EXPECT_EQ(written(-1.00000775e-36f), "-1.00000775e-36");  // as long as any
	EXPECT_EQ(written(3.4028235e38f), "3.4028235e+38");
	EXPECT_EQ(written(1.1754942e-38f), "1.1754942e-38");  // the largest subnormal
	// Fixed notation where it is no longer than the exponent's, even.
	EXPECT_EQ(written(0.001f), "0.001");
	EXPECT_EQ(written(0.0001f), "1e-04");
	EXPECT_EQ(written(0.00012345f), "0.00012345");
	EXPECT_EQ(written(123.456f), "123.456");
	EXPECT_EQ(written(1e7f), "1e+07");
	EXPECT_EQ(written(1234567.1f), "1234567.1");
	// An integer beyond 2^24 in fixed notation is the float's exact value,
	// not its shortest digits (123456790, 34359738000).
	EXPECT_EQ(written(123456789.0f), "123456792");
	EXPECT_EQ(written(34359738368.0f), "34359738368");
	EXPECT_EQ(written(8589934592.0f), "8589934592");
	EXPECT_EQ(written(1234567823360.0f), "1234567823360");  // 13 characters either way
	EXPECT_EQ(written(1.2345679e13f), "1.2345679e+13");
	// A shorter decimal than the nearest: 7 2^-149 reads back from
	// anything within (6.5, 7.5) 2^-149, 1e-44 among them.
	EXPECT_EQ(written(9.80908925e-45f), "1e-44");
	EXPECT_EQ(written(2.80259693e-45f), "3e-45");
	// Two as short and as near, 2097152.25 between .2 and .3: the even.
	EXPECT_EQ(written(2097152.25f), "2097152.2");
	EXPECT_EQ(written(2097152.75f), "2097152.8");
	EXPECT_EQ(written(inf), "Inf");
	EXPECT_EQ(written(-inf), "-Inf");
	EXPECT_EQ(written(std::numeric_limits<float>::quiet_NaN()), "NaN");
	EXPECT_EQ(written(-std::numeric_limits<float>::quiet_NaN()), "NaN");
}

// What is written reads back to the same float, over a wide sweep of
// bit patterns: normal, subnormal, both zeros, infinities.
TEST(Writer, RealsReadBack)
{
	for (uint64_t b = 0; b <= 0xffffffffu; b += 65521) {
		float v = std::bit_cast<float>(static_cast<uint32_t>(b));
		if (std::isnan(v))
			continue;
		std::string s = written(v);
		ASSERT_LE(s.size(), 15u) << s;
		float back = -777.0f;
		ASSERT_EQ(parsereal(s, back), readstatus::ok) << s;
		ASSERT_EQ(std::bit_cast<uint32_t>(back), static_cast<uint32_t>(b)) << s;
	}
	for (float v : {inf, -inf, 0.0f, -0.0f, 1e-45f, 3.4028235e38f}) {
		float back = -777.0f;
		ASSERT_EQ(parsereal(written(v), back), readstatus::ok);
		EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v));
	}
}

// What emit writes of the line l.
std::string emitted(line& l)
{
	FILE* f = scratchfile();
	EXPECT_TRUE(emit(f, l));
	std::string s = contents(f);
	std::fclose(f);
	return s;
}

// A column of the table: the text right-aligned in the room for any, a
// minus sign just before the digits, blanks before that.
TEST(Writer, Fields)
{
	struct {
		float v;
		const char* field;
	} cases[] = {
		{-1.00000775e-36f, " -1.00000775e-36"},
		{-0.14705743f, "     -0.14705743"},
		{0.00042128563f, "   0.00042128563"},
		{-0.00042128563f, "  -0.00042128563"},
		{-2.994f, "          -2.994"},
		{123456.79f, "       123456.79"},
		{-1.2345679f, "      -1.2345679"},
		{-1234567.0f, "        -1234567"},
		{8589934600.0f, "      8589934592"},
		{-1e20f, "          -1e+20"},
		{0.0f, "               0"},
		{-0.0f, "              -0"},
		{std::numeric_limits<float>::quiet_NaN(), "             NaN"},
		{-inf, "            -Inf"},
	};
	for (const auto& c : cases) {
		char s[maxreal];
		int n = realfield(s, c.v);
		EXPECT_EQ(std::string(s, maxreal), c.field);
		EXPECT_EQ(n, static_cast<int>(written(c.v).size())) << c.field;
	}
}

TEST(Writer, Lines)
{
	line l;
	begin(l);
	text(l, "Errore Massimo: ");
	rnum(l, 0.09236014f);
	text(l, " quando k= ");
	inum(l, 3);
	text(l, " o x= ");
	rnum(l, 0.75f);
	EXPECT_EQ(emitted(l), " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n");

	// Numbers stand apart from each other and from texts without blanks.
	begin(l);
	inum(l, 1);
	inum(l, -2);
	rnum(l, std::numeric_limits<float>::quiet_NaN());
	text(l, "a");
	rnum(l, 0.5f);
	text(l, "b");
	EXPECT_EQ(emitted(l), " 1 -2 NaN a 0.5 b\n");

	// Right-aligned in a field.
	begin(l);
	inum(l, 7, 4);
	rnum(l, -inf, 12);
	EXPECT_EQ(emitted(l), "    7         -Inf\n");

	// As wide as the room for any text, with the blank before it or
	// after one: the table's columns.
	begin(l);
	inum(l, 7, 4);
	rnum(l, -2.994f, 15);
	text(l, " a ");
	rnum(l, 0.5f, 16);
	EXPECT_EQ(emitted(l), "    7          -2.994 a              0.5\n");

	begin(l);
	text(l, "  two trailing blanks  ");
	EXPECT_EQ(emitted(l), "   two trailing blanks  \n");
}

TEST(Writer, FailedWriteIsReported)
{
	FILE* f = fullstream();
	if (f == nullptr)
		GTEST_SKIP() << "no full device on this system";
	EXPECT_FALSE(say(f, "question"));
	std::fclose(f);
}

}  // namespace
