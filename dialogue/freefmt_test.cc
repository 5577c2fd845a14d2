// The free-format reader: answers of every form, numbers to the nearest
// float.
#include "dialogue/freefmt.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/scratch.h"

namespace {

// A reader over the text s.
struct input {
	FILE* f;
	reader r;

	explicit input(const std::string& s) : f(scratchwith(s))
	{
		r = reader{f, {}, 0, readnote::none, 0};
	}
	~input() { std::fclose(f); }
};

const char* name(readstatus st)
{
	switch (st) {
	case readstatus::ok:
		return "ok";
	case readstatus::empty:
		return "empty";
	case readstatus::bad:
		return "bad";
	case readstatus::range:
		return "range";
	case readstatus::eof:
		return "eof";
	case readstatus::ioerr:
		return "ioerr";
	}
	return "?";
}

constexpr int32_t unset = -777;
constexpr float unsetf = -777.0f;

struct intcase {
	const char* in;
	readstatus st;
	int32_t v;  // unset where nothing may be stored
};

const intcase intcases[] = {
	{"42\n", readstatus::ok, 42},
	{"   42   \n", readstatus::ok, 42},
	{"\t42\t\n", readstatus::ok, 42},
	{"42", readstatus::ok, 42},
	{"42\r\n", readstatus::ok, 42},
	{"\n\n   \n\r\n42\n", readstatus::ok, 42},
	{"42,7\n", readstatus::ok, 42},
	{"42 7\n", readstatus::ok, 42},
	{"42/7\n", readstatus::ok, 42},
	{"+42\n", readstatus::ok, 42},
	{"-5\n", readstatus::ok, -5},
	{"-0\n", readstatus::ok, 0},
	{"0042\n", readstatus::ok, 42},
	{"2147483647\n", readstatus::ok, 2147483647},
	{"-2147483648\n", readstatus::ok, -2147483647 - 1},
	{"3*5\n", readstatus::ok, 5},
	{"1*-5\n", readstatus::ok, -5},
	{",\n", readstatus::empty, unset},
	{"/\n", readstatus::empty, unset},
	{"   ,5\n", readstatus::empty, unset},
	{"3*\n", readstatus::empty, unset},
	{"3*,5\n", readstatus::empty, unset},
	{"3* 5\n", readstatus::empty, unset},
	{"0*5\n", readstatus::bad, unset},
	{"*5\n", readstatus::bad, unset},
	{"a*5\n", readstatus::bad, unset},
	{"3**5\n", readstatus::bad, unset},
	{"4.0\n", readstatus::bad, unset},
	{"4.\n", readstatus::bad, unset},
	{"1e3\n", readstatus::bad, unset},
	{"abc\n", readstatus::bad, unset},
	{"12abc\n", readstatus::bad, unset},
	{"+\n", readstatus::bad, unset},
	{"-\n", readstatus::bad, unset},
	{"+-4\n", readstatus::bad, unset},
	{"--4\n", readstatus::bad, unset},
	{"0x10\n", readstatus::bad, unset},
	{"2147483648\n", readstatus::range, unset},
	{"-2147483649\n", readstatus::range, unset},
	{"99999999999999999999\n", readstatus::range, unset},
	{"", readstatus::eof, unset},
	{"\n\n   \n", readstatus::eof, unset},
};

TEST(Reader, Integers)
{
	for (const intcase& c : intcases) {
		input in(c.in);
		int32_t v = unset;
		EXPECT_STREQ(name(readint(in.r, v)), name(c.st)) << "input: " << c.in;
		EXPECT_EQ(v, c.v) << "input: " << c.in;
	}
}

TEST(Reader, NulAndForeignBytesAreNoNumber)
{
	const std::string lines[] = {std::string("4\0002\n", 4), "4\xff\n", "\xc3\xa8\n"};
	for (const std::string& s : lines) {
		input in(s);
		int32_t v = unset;
		EXPECT_EQ(readint(in.r, v), readstatus::bad);
		EXPECT_EQ(v, unset);
	}
}

// After each answer the rest of its line is gone; the next answer is on
// the next line.
TEST(Reader, RestOfLineDiscarded)
{
	input in("12 7\n  42,7 8\n3*,9\n\n\n-1/x\n5");
	int32_t v = unset;
	EXPECT_EQ(readint(in.r, v), readstatus::ok);
	EXPECT_EQ(v, 12);
	EXPECT_EQ(readint(in.r, v), readstatus::ok);
	EXPECT_EQ(v, 42);
	EXPECT_EQ(readint(in.r, v), readstatus::empty);
	EXPECT_EQ(v, 42);
	EXPECT_EQ(readint(in.r, v), readstatus::ok);
	EXPECT_EQ(v, -1);
	EXPECT_EQ(readint(in.r, v), readstatus::ok);
	EXPECT_EQ(v, 5);
	EXPECT_EQ(readint(in.r, v), readstatus::eof);
}

TEST(Reader, ErrorDiscardsItsLineToo)
{
	input in("abc 1\n2\n");
	int32_t v = unset;
	EXPECT_EQ(readint(in.r, v), readstatus::bad);
	EXPECT_EQ(std::string(in.r.tok, in.r.len), "abc");
	EXPECT_EQ(readint(in.r, v), readstatus::ok);
	EXPECT_EQ(v, 2);
}

TEST(Reader, LongLinesAndTokens)
{
	// Blanks without end before the answer, and after it.
	input blanks(std::string(1 << 20, ' ') + "7" + std::string(1 << 20, ' ') + "\n8\n");
	int32_t v = unset;
	EXPECT_EQ(readint(blanks.r, v), readstatus::ok);
	EXPECT_EQ(v, 7);
	EXPECT_EQ(readint(blanks.r, v), readstatus::ok);
	EXPECT_EQ(v, 8);

	// A number of any length is read whole; its first characters are
	// kept for the diagnostic.
	input zeros(std::string(600, '0') + "42\n5\n");
	EXPECT_EQ(readint(zeros.r, v), readstatus::ok);
	EXPECT_EQ(v, 42);
	EXPECT_EQ(zeros.r.len, maxtok);
	EXPECT_EQ(readint(zeros.r, v), readstatus::ok);
	EXPECT_EQ(v, 5);
}

// Integers of any length: leading zeros are nothing, a value beyond 32
// bits is out of range however it is written, and no number is no number.
TEST(Reader, LongIntegers)
{
	const std::string zeros(5000, '0');
	struct {
		std::string in;
		readstatus st;
		int32_t v;
	} cases[] = {
		{zeros + "42", readstatus::ok, 42},
		{"-" + zeros + "2147483648", readstatus::ok, -2147483647 - 1},
		{"+" + zeros, readstatus::ok, 0},
		{zeros + "2147483648", readstatus::range, unset},
		{"1" + zeros, readstatus::range, unset},
		{std::string(5000, '7'), readstatus::range, unset},
		{zeros + "1.", readstatus::bad, unset},
		{zeros + "x", readstatus::bad, unset},
		{std::string(5000, 'x'), readstatus::bad, unset},
		{"1" + zeros + "*" + zeros + "7", readstatus::ok, 7},
	};
	for (const auto& c : cases) {
		input in(c.in + "\n");
		int32_t v = unset;
		EXPECT_STREQ(name(readint(in.r, v)), name(c.st)) << c.in.substr(0, 60);
		EXPECT_EQ(v, c.v) << c.in.substr(0, 60);
		EXPECT_EQ(in.r.len, maxtok);
		EXPECT_EQ(std::string(in.r.tok, 20), c.in.substr(0, 20));
	}
}

/*
 * Reals of any length round as their whole text says.  1 + 2^-24 is the
 * midpoint between 1 and the float above it, and 2^-150 that between 0
 * and the least subnormal: written out exactly and padded to 700 digits
 * they round to even; one more digit far down tips them up.  A
 * conversion that kept only the first few hundred characters would
 * round both down.
 */
TEST(Reader, LongReals)
{
	const std::string above1 = "1.000000059604644775390625";
	const std::string least = "0." + std::string(45, '0') +
				  "7006492321624085354618647916449580656401309709382578858785341419"
				  "44895541342930300743319094181060791015625";
	auto padded = [](const std::string& s, const char* last) {
		return s + std::string(700 - s.size() - 1, '0') + last;
	};
	struct {
		std::string in;
		readstatus st;
		float v;
	} cases[] = {
		{padded(above1, "0"), readstatus::ok, 1.0f},
		{padded(above1, "1"), readstatus::ok, 1.00000012f},
		{"-" + padded(above1, "1"), readstatus::ok, -1.00000012f},
		{padded(least, "0"), readstatus::ok, 0.0f},
		{padded(least, "1"), readstatus::ok, 1e-45f},
		{"0." + std::string(600, '0') + "1e601", readstatus::ok, 1.0f},
		{std::string(600, '0') + "2.5", readstatus::ok, 2.5f},
		{"1" + std::string(600, '0') + "e-600", readstatus::ok, 1.0f},
		{"1" + std::string(600, '0'), readstatus::range, unsetf},
		{"0." + std::string(600, '0') + "1", readstatus::ok, 0.0f},
		{"1." + std::string(600, '0') + ".5", readstatus::bad, unsetf},
		{"1.5" + std::string(600, '0') + "x", readstatus::bad, unsetf},
		{std::string(600, '1') + "e", readstatus::bad, unsetf},
		{"1e" + std::string(600, '0') + "3", readstatus::ok, 1000.0f},
	};
	for (const auto& c : cases) {
		input in(c.in + "\n");
		float v = unsetf;
		EXPECT_STREQ(name(readreal(in.r, v)), name(c.st)) << c.in.substr(0, 60);
		EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(c.v))
			<< c.in.substr(0, 60) << " gave " << v;
		float p = unsetf;
		EXPECT_STREQ(name(parsereal(c.in, p)), name(c.st)) << c.in.substr(0, 60);
		EXPECT_EQ(std::bit_cast<uint32_t>(p), std::bit_cast<uint32_t>(c.v));
	}
}

// A CR is a line end only right before an LF; anywhere else it is part
// of its token, which then is no number.
TEST(Reader, CarriageReturns)
{
	struct {
		const char* in;
		readstatus st;
		int32_t v;
	} cases[] = {
		{"5\r\n", readstatus::ok, 5},        {"\r\n\r\n  5 \r\n", readstatus::ok, 5},
		{"5 7\r\n", readstatus::ok, 5},      {"5\r7\n", readstatus::bad, unset},
		{"5\r 7\n", readstatus::bad, unset}, {"\r5\n", readstatus::bad, unset},
		{"5\r\r\n", readstatus::bad, unset}, {"5\r", readstatus::bad, unset},
	};
	for (const auto& c : cases) {
		input in(c.in);
		int32_t v = unset;
		EXPECT_STREQ(name(readint(in.r, v)), name(c.st)) << c.in;
		EXPECT_EQ(v, c.v) << c.in;
	}
	input real("1.5\r7\n2.5\r\n");
	float v = unsetf;
	EXPECT_EQ(readreal(real.r, v), readstatus::bad);
	EXPECT_EQ(std::string(real.r.tok, real.r.len), "1.5\r7");
	EXPECT_EQ(readreal(real.r, v), readstatus::ok);
	EXPECT_EQ(v, 2.5f);
}

struct realcase {
	const char* in;
	readstatus st;
	float v;
};

const float inf = std::numeric_limits<float>::infinity();

const realcase realcases[] = {
	{"-1.5E2", readstatus::ok, -150.0f},
	{"3", readstatus::ok, 3.0f},
	{"  -7  ", readstatus::ok, -7.0f},
	{"1.5e2", readstatus::ok, 150.0f},
	{"1.5D2", readstatus::ok, 150.0f},
	{"1.5d2", readstatus::ok, 150.0f},
	{"1.5Q2", readstatus::ok, 150.0f},
	{"1.5q+2", readstatus::ok, 150.0f},
	{"1.5E-3", readstatus::ok, 1.5e-3f},
	{"1.5-3", readstatus::ok, 1.5e-3f},
	{"1.5+3", readstatus::ok, 1500.0f},
	{".5", readstatus::ok, 0.5f},
	{"+.5", readstatus::ok, 0.5f},
	{"5.", readstatus::ok, 5.0f},
	{"-.25e1", readstatus::ok, -2.5f},
	{"0.1", readstatus::ok, 0.1f},
	{"2*0.75", readstatus::ok, 0.75f},
	{"3.4028235e38", readstatus::ok, 3.4028235e38f},
	{"1e-40", readstatus::ok, 1e-40f},
	{"1.4e-45", readstatus::ok, 1.4e-45f},
	{"inf", readstatus::ok, inf},
	{"INF", readstatus::ok, inf},
	{"+Infinity", readstatus::ok, inf},
	{"-infinity", readstatus::ok, -inf},
	{"-Inf", readstatus::ok, -inf},
	// Exactly halfway between two floats, and just above: a conversion
	// through double would round the second to the midpoint and then
	// down to even.
	{"1.000000059604644775390625", readstatus::ok, 1.0f},
	{"1.000000059604644775390625000001", readstatus::ok, 1.00000012f},
	{",", readstatus::empty, unsetf},
	{"5*", readstatus::empty, unsetf},
	{"", readstatus::eof, unsetf},
	{".", readstatus::bad, unsetf},
	{"-", readstatus::bad, unsetf},
	{"e5", readstatus::bad, unsetf},
	{"1e", readstatus::bad, unsetf},
	{"1e+", readstatus::bad, unsetf},
	{"1.5+", readstatus::bad, unsetf},
	{"1.5x", readstatus::bad, unsetf},
	{"1..5", readstatus::bad, unsetf},
	{"1.5e3.0", readstatus::bad, unsetf},
	{"1.5e--3", readstatus::bad, unsetf},
	{"--1", readstatus::bad, unsetf},
	{"+-1", readstatus::bad, unsetf},
	{"0x1p3", readstatus::bad, unsetf},
	{"infin", readstatus::bad, unsetf},
	{"nan(1)", readstatus::bad, unsetf},
	{"1,5", readstatus::ok, 1.0f},
	{"abc", readstatus::bad, unsetf},
	{"1e39", readstatus::range, unsetf},
	{"-1e39", readstatus::range, unsetf},
	{"3.4028236e38", readstatus::range, unsetf},
	{"1e99999999999999999999", readstatus::range, unsetf},
};

TEST(Reader, Reals)
{
	for (const realcase& c : realcases) {
		input in(std::string(c.in) + "\n");
		float v = unsetf;
		EXPECT_STREQ(name(readreal(in.r, v)), name(c.st)) << "input: " << c.in;
		EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(c.v))
			<< "input: " << c.in << " gave " << v;
	}
}

// An answer that looks like a number with a decimal comma is still read
// by the rules, the comma ending it; the reader notes it, and keeps the
// comma and its digits after the token for the note.
struct commacase {
	const char* in;
	float v;
	const char* kept;  // the token and what follows it; nullptr: no note
};

const commacase commacases[] = {
	{"0,5", 0.0f, "0,5"},          {"0,5 7", 0.0f, "0,5"},
	{"  12,25  ", 12.0f, "12,25"}, {"-3,14", -3.0f, "-3,14"},
	{"+1,0", 1.0f, "+1,0"},        {"0,5\r", 0.0f, "0,5"},
	{"0.5", 0.5f, nullptr},        {"12 7", 12.0f, nullptr},
	{"12,", 12.0f, nullptr},       {"12, 7", 12.0f, nullptr},
	{"12,7,3", 12.0f, nullptr},    {"12,7/3", 12.0f, nullptr},
	{"12,7x", 12.0f, nullptr},     {"12,x", 12.0f, nullptr},
	{"0.5,5", 0.5f, nullptr},      {"1e2,5", 100.0f, nullptr},
	{"3*2,5", 2.0f, nullptr},      {"inf,5", std::numeric_limits<float>::infinity(), nullptr},
};

TEST(Reader, DecimalComma)
{
	for (const commacase& c : commacases) {
		input in(std::string(c.in) + "\n42\n");
		float v = unsetf;
		EXPECT_EQ(readreal(in.r, v), readstatus::ok) << c.in;
		EXPECT_EQ(v, c.v) << c.in;
		EXPECT_EQ(in.r.note == readnote::comma, c.kept != nullptr) << c.in;
		if (c.kept != nullptr) {
			EXPECT_EQ(std::string(in.r.tok, in.r.len + in.r.notelen), c.kept) << c.in;
		}
		// The rest of the line went with it, as after any answer.
		EXPECT_EQ(readreal(in.r, v), readstatus::ok) << c.in;
		EXPECT_EQ(v, 42.0f) << c.in;
		EXPECT_EQ(in.r.note, readnote::none) << c.in;
	}

	// A token that fills the room kept for it is still noted.
	input in(std::string(600, '0') + "7,5\n");
	float v = unsetf;
	EXPECT_EQ(readreal(in.r, v), readstatus::ok);
	EXPECT_EQ(v, 7.0f);
	EXPECT_EQ(in.r.note, readnote::comma);
	EXPECT_EQ(in.r.len + in.r.notelen, maxtok);

	// A comma that ends an integer's token is the same token.
	input count("4,5\n");
	int32_t n = unset;
	EXPECT_EQ(readint(count.r, n), readstatus::ok);
	EXPECT_EQ(n, 4);
}

// The other answers read by rules their writer may not have meant: a
// slash that ends the value with more after it, a repeat count, an
// exponent with its sign alone.  The value is the rules' own; what the
// slash cut follows the token, up to a blank.
struct notecase {
	const char* in;
	float v;
	readnote note;
	const char* kept;  // the token and what follows it
};

const notecase notecases[] = {
	{"1/2", 1.0f, readnote::slash, "1/2"},
	{"  0.25/4 7", 0.25f, readnote::slash, "0.25/4"},
	{"1//", 1.0f, readnote::slash, "1//"},
	{"1/", 1.0f, readnote::none, "1"},
	{"1/ 2", 1.0f, readnote::none, "1"},
	{"3*0.5", 0.5f, readnote::repeat, "3*0.5"},
	{"2*-1e3", -1000.0f, readnote::repeat, "2*-1e3"},
	{"1-3", 0.001f, readnote::exponent, "1-3"},
	{"-2.5+2", -250.0f, readnote::exponent, "-2.5+2"},
	{"1e-3", 0.001f, readnote::none, "1e-3"},
	{"1d+3", 1000.0f, readnote::none, "1d+3"},
	{"-1", -1.0f, readnote::none, "-1"},
};

TEST(Reader, ReadAnotherWay)
{
	for (const notecase& c : notecases) {
		input in(std::string(c.in) + "\n42\n");
		float v = unsetf;
		EXPECT_EQ(readreal(in.r, v), readstatus::ok) << c.in;
		EXPECT_EQ(v, c.v) << c.in;
		EXPECT_EQ(in.r.note, c.note) << c.in;
		EXPECT_EQ(std::string(in.r.tok, in.r.len + in.r.notelen), c.kept) << c.in;
		EXPECT_EQ(readreal(in.r, v), readstatus::ok) << c.in;
		EXPECT_EQ(v, 42.0f) << c.in;
		EXPECT_EQ(in.r.note, readnote::none) << c.in;
	}

	// What a slash cut is kept only as far as there is room.
	input in(std::string(600, '0') + "7/" + std::string(100, '5') + "\n");
	float v = unsetf;
	EXPECT_EQ(readreal(in.r, v), readstatus::ok);
	EXPECT_EQ(v, 7.0f);
	EXPECT_EQ(in.r.note, readnote::slash);
	EXPECT_EQ(in.r.len + in.r.notelen, maxtok);
}

// Below the least subnormal a value quietly becomes a zero of its sign.
TEST(Reader, TinyRealsBecomeZero)
{
	const char* tiny[] = {"1e-50", "7e-46", "0.000001e-40", "1e-99999999999999999999"};
	for (const char* s : tiny) {
		for (const char* sign : {"", "-"}) {
			std::string t = std::string(sign) + s;
			float v = unsetf;
			EXPECT_EQ(parsereal(t, v), readstatus::ok) << t;
			EXPECT_EQ(v, 0.0f) << t;
			EXPECT_EQ(std::signbit(v), *sign == '-') << t;
		}
	}
}

TEST(Reader, NotANumberIsOneValue)
{
	const uint32_t quiet = std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN());
	for (const char* s : {"nan", "NaN", "NAN", "-nan", "+NaN", "3*nan"}) {
		input in(std::string(s) + "\n");
		float v = unsetf;
		EXPECT_EQ(readreal(in.r, v), readstatus::ok) << s;
		EXPECT_EQ(std::bit_cast<uint32_t>(v), quiet) << s;
	}
}

// A line of "Press Return" is taken whole, whatever it holds.
TEST(Reader, Lines)
{
	input in("\nsome text, 1 2 3\nlast");
	EXPECT_EQ(readline(in.r), readstatus::ok);
	EXPECT_EQ(readline(in.r), readstatus::ok);
	EXPECT_EQ(readline(in.r), readstatus::ok);
	EXPECT_EQ(readline(in.r), readstatus::eof);
}

TEST(Reader, ReadErrorIsNotEndOfInput)
{
	FILE* f = unreadable();
	ASSERT_NE(f, nullptr);
	reader r{f, {}, 0, readnote::none, 0};
	int32_t v = unset;
	EXPECT_EQ(readint(r, v), readstatus::ioerr);
	EXPECT_EQ(readline(r), readstatus::ioerr);
	std::fclose(f);
}

}  // namespace
