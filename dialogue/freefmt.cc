// The free-format reader: an answer read a character at a time, its
// number shortened as it comes.
#include "dialogue/freefmt.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include <fast_float/fast_float.h>

namespace {

bool digit(char c)
{
	return c >= '0' && c <= '9';
}

// An ASCII letter in lower case, whatever the locale.
char lower(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool blank(int c)
{
	return c == ' ' || c == '\t';
}

bool endstoken(int c)
{
	return blank(c) || c == ',' || c == '/' || c == '\n' || c == EOF;
}

// The next character; a CR right before an LF is taken with it as one
// line end, so a line ended by CR LF reads as one ended by LF.  A CR
// anywhere else is a character like any other.
int next(FILE* f)
{
	int c = getc(f);
	if (c != '\r')
		return c;
	int after = getc(f);
	if (after == '\n')
		return after;
	if (after != EOF)
		(void)ungetc(after, f);
	return c;
}

// What an EOF from getc means: the end of the input or a read error.
readstatus eofor(FILE* f)
{
	return ferror(f) ? readstatus::ioerr : readstatus::eof;
}

// Discards the rest of the line in which c, the last character taken, lies.
readstatus skipline(FILE* f, int c)
{
	while (c != '\n' && c != EOF)
		c = getc(f);
	return c == EOF && ferror(f) ? readstatus::ioerr : readstatus::ok;
}

/*
 * A number's text is read one character at a time and shortened as it
 * comes, so that one of any length needs bounded room and still gives
 * the value its whole text gives.  The value is sig x 10^scale, sig being
 * the significant digits kept, and a little more when a dropped digit was
 * not zero (sticky).  Every float, and every midpoint between two floats,
 * is a decimal of fewer than 120 significant digits, so beyond maxsig digits
 * only whether the rest is zero can change a rounding: a final 1 stands
 * for all of them.  Leading zeros, and the place of the point, go into scale.
 */
constexpr int maxsig = 160;

// How much of an exponent is kept: far beyond any float's, so that only
// its size matters.
constexpr long long maxexp = 1000000000000LL;

// The part of a number's text that the next character goes to.
enum class part { mantissa, exponent, word };

// The exponent as written after the mantissa.
struct exponent {
	long long value;
	bool neg;
	bool sign;    // a sign may still come: only its letter came
	bool bare;    // it began with its sign alone, as in 1-3
	bool digits;  // it has a digit
};

struct numtext {
	// What was read.
	bool neg;
	char sig[maxsig];
	int nsig;  // digits kept: the first is not zero
	bool sticky;
	long long scale;  // the power of ten of sig, from its digits and point
	exponent exp;
	char word[9];  // inf, infinity or nan, in lower case
	int wordlen;

	// Where the text stands.
	part in;
	bool bad;
	bool star;    // a repeat count r* came first
	int at;       // characters of the value after any r*: 0, 1 or 2 for more
	bool digits;  // the mantissa has a digit
	bool point;
};

void start(numtext& n)
{
	n = numtext{};
}

// A digit of the mantissa: kept, or only counted in scale where it is a
// leading zero or comes after maxsig others.
void takedigit(numtext& n, char c)
{
	n.digits = true;
	if (n.nsig == 0 && c == '0') {
		n.scale -= n.point;  // a leading zero: only its place counts
	} else if (n.nsig < maxsig) {
		n.sig[n.nsig++] = c;
		n.scale -= n.point;
	} else {
		n.sticky |= c != '0';
		n.scale += !n.point;
	}
}

// A character of the exponent; false where it has no place there.
bool takeexponent(exponent& e, char c)
{
	bool sign = e.sign;
	e.sign = false;
	if (sign && (c == '+' || c == '-')) {
		e.neg = c == '-';
		return true;
	}
	if (!digit(c))
		return false;
	e.value = e.value * 10 + (c - '0');
	if (e.value > maxexp)
		e.value = maxexp;
	e.digits = true;
	return true;
}

// A letter of a word; false once it is longer than inf, infinity or nan.
bool takeword(numtext& n, char c)
{
	if (n.wordlen == sizeof n.word - 1)
		return false;
	n.word[n.wordlen++] = lower(c);
	return true;
}

// A character of the mantissa that is no digit, after at others: its
// sign, its point, the start of the exponent, or the first letter of a
// word; false where it has no place there.
bool takemark(numtext& n, char c, int at)
{
	switch (c) {
	case '+':
	case '-':
		if (at == 0) {
			n.neg = c == '-';
			return true;
		}
		if (!n.digits)
			return false;
		// An exponent with its sign alone, as 1.5-3.
		n.in = part::exponent;
		n.exp.neg = c == '-';
		n.exp.bare = true;
		return true;
	case '.':
		if (n.point)
			return false;
		n.point = true;
		return true;
	case 'e':
	case 'E':
	case 'd':
	case 'D':
	case 'q':
	case 'Q':
		if (n.digits) {
			n.in = part::exponent;
			n.exp.sign = true;
			return true;
		}
		break;
	default:
		break;
	}
	// A word, if nothing but a sign came before it; else no number.
	if (n.digits || n.point)
		return false;
	n.in = part::word;
	return takeword(n, c);
}

void take(numtext& n, char c)
{
	if (n.bad)
		return;
	if (c == '*' && !n.star && n.in != part::word) {
		// What came before is a repeat count: digits alone, not all zero.
		bool count = n.in == part::mantissa && n.nsig > 0 && !n.neg && !n.point;
		start(n);
		n.star = true;
		n.bad = !count;
		return;
	}
	int at = n.at;
	n.at += n.at < 2;  // only whether it is 0, 1 or more counts
	switch (n.in) {
	case part::word:
		n.bad = !takeword(n, c);
		break;
	case part::exponent:
		n.bad = !takeexponent(n.exp, c);
		break;
	case part::mantissa:
		if (digit(c))
			takedigit(n, c);
		else
			n.bad = !takemark(n, c, at);
		break;
	}
}

// What the whole text came to: ok, empty (r* alone) or bad.
readstatus finish(numtext& n)
{
	if (n.star && n.at == 0 && !n.bad)
		return readstatus::empty;
	if (n.bad)
		return readstatus::bad;
	if (n.in == part::word) {
		std::string_view w(n.word, static_cast<size_t>(n.wordlen));
		return w == "inf" || w == "infinity" || w == "nan" ? readstatus::ok
								   : readstatus::bad;
	}
	if (!n.digits || (n.in == part::exponent && !n.exp.digits))
		return readstatus::bad;
	n.scale += n.exp.neg ? -n.exp.value : n.exp.value;
	return readstatus::ok;
}

readstatus toint(const numtext& n, int32_t& v)
{
	if (n.in != part::mantissa || n.point)
		return readstatus::bad;
	// scale counts the digits dropped, far more than 32 bits hold.
	if (n.nsig + n.scale > 10)
		return readstatus::range;
	int64_t m = 0;
	for (int i = 0; i < n.nsig; i++)
		m = m * 10 + (n.sig[i] - '0');
	if (n.neg)
		m = -m;
	if (m < INT32_MIN || m > INT32_MAX)
		return readstatus::range;
	v = static_cast<int32_t>(m);
	return readstatus::ok;
}

/*
 * The shortened text, sig with its sticky 1 and scale, goes to fast_float,
 * which rounds it once, straight to the nearest float, with the same code
 * whatever the C++ library (libc++ 19 has no from_chars for float).  A value
 * far outside the floats is decided by its size alone: one above them is
 * out of range, one below them becomes the zero it rounds to.  Nearer
 * the edges fast_float says so by its result, an infinity or a zero (or,
 * in its later versions, by result_out_of_range too).
 */
readstatus toreal(const numtext& n, float& v)
{
	if (n.in == part::word) {
		if (n.word[0] == 'n') {
			// One NaN for every spelling, so that what is read writes
			// and reads back the same.
			v = std::numeric_limits<float>::quiet_NaN();
		} else {
			v = n.neg ? -std::numeric_limits<float>::infinity()
				  : std::numeric_limits<float>::infinity();
		}
		return readstatus::ok;
	}
	const float zero = n.neg ? -0.0f : 0.0f;
	if (n.nsig == 0) {
		v = zero;
		return readstatus::ok;
	}
	// The value lies in [10^(mag-1), 10^mag).
	long long mag = n.nsig + n.scale;
	if (mag > 100)
		return readstatus::range;
	if (mag < -100) {
		v = zero;
		return readstatus::ok;
	}
	char b[maxsig + 32];
	int len = 0;
	if (n.neg)
		b[len++] = '-';
	std::memcpy(b + len, n.sig, static_cast<size_t>(n.nsig));
	len += n.nsig;
	if (n.sticky)
		b[len++] = '1';
	b[len++] = 'e';
	len = static_cast<int>(std::to_chars(b + len, b + sizeof b, n.scale - n.sticky).ptr - b);

	float f = 0;
	auto [q, ec] = fast_float::from_chars(b, b + len, f, fast_float::chars_format::scientific);
	if ((ec != std::errc() && ec != std::errc::result_out_of_range) || q != b + len)
		return readstatus::bad;
	if (std::isinf(f) || (ec == std::errc::result_out_of_range && mag > 0))
		return readstatus::range;
	if (f == 0 || ec == std::errc::result_out_of_range)
		f = zero;  // sig has a digit that is not zero: this is an underflow
	v = f;
	return readstatus::ok;
}

// Reads a whole text as a number.
readstatus parse(std::string_view s, numtext& n)
{
	start(n);
	for (char c : s)
		take(n, c);
	return finish(n);
}

// Keeps c after the token in r.tok, for the note, where there is room.
void keep(reader& r, int c)
{
	if (r.len + r.notelen < maxtok)
		r.tok[r.len + r.notelen++] = static_cast<char>(c);
}

// After a value that a comma ended: where the value is digits alone,
// with an optional sign, and the comma is followed by digits alone up to
// a blank or the end of the line, as in 0,5, notes a decimal comma in r.
// Returns the first character not taken.
int decimals(reader& r, const numtext& n)
{
	int c = next(r.in);
	bool integral = n.in == part::mantissa && n.digits && !n.bad && !n.star && !n.point;
	if (!integral || !digit(c))
		return c;
	keep(r, ',');
	for (; digit(c); c = next(r.in))
		keep(r, c);
	if (blank(c) || c == '\n' || c == EOF)
		r.note = readnote::comma;
	else
		r.notelen = 0;
	return c;
}

// After a value that a slash ended, where more follows on the line, as
// in 1/2: notes that the slash ended the answer, with what came after
// it up to a blank.  Returns the first character not taken.
int slashed(reader& r)
{
	int c = next(r.in);
	if (blank(c) || c == '\n' || c == EOF)
		return c;
	keep(r, '/');
	for (; !blank(c) && c != '\n' && c != EOF; c = next(r.in))
		keep(r, c);
	r.note = readnote::slash;
	return c;
}

// The note on a value read by rules its writer may not have meant: a
// repeat count before it, or an exponent with its sign alone.
readnote form(const numtext& n)
{
	if (n.star)
		return readnote::repeat;
	return n.in == part::exponent && n.exp.bare ? readnote::exponent : readnote::none;
}

// Takes the next token of one or more lines, its first maxtok characters
// into r.tok and the whole of it into n, then discards the rest of its
// line.  Blanks are passed over as they come, so a line of any length
// needs no more memory than that.
readstatus token(reader& r, numtext& n)
{
	int c;

	r.len = 0;
	r.note = readnote::none;
	r.notelen = 0;
	start(n);
	do
		c = next(r.in);
	while (blank(c) || c == '\n');
	if (c == EOF)
		return eofor(r.in);
	if (c == ',' || c == '/') {
		r.tok[r.len++] = static_cast<char>(c);
		readstatus st = skipline(r.in, c);
		return st == readstatus::ok ? readstatus::empty : st;
	}

	for (; !endstoken(c); c = next(r.in)) {
		if (r.len < maxtok)
			r.tok[r.len++] = static_cast<char>(c);
		take(n, static_cast<char>(c));
	}
	if (c == ',')
		c = decimals(r, n);
	else if (c == '/')
		c = slashed(r);
	readstatus st = skipline(r.in, c);
	if (st != readstatus::ok)
		return st;
	st = finish(n);
	if (st == readstatus::ok && r.note == readnote::none)
		r.note = form(n);
	return st;
}

}  // namespace

readstatus parseint(std::string_view s, int32_t& v)
{
	numtext n;
	readstatus st = parse(s, n);
	return st == readstatus::ok ? toint(n, v) : st;
}

readstatus parsereal(std::string_view s, float& v)
{
	numtext n;
	readstatus st = parse(s, n);
	return st == readstatus::ok ? toreal(n, v) : st;
}

readstatus readint(reader& r, int32_t& v)
{
	numtext n;
	readstatus st = token(r, n);
	return st == readstatus::ok ? toint(n, v) : st;
}

readstatus readreal(reader& r, float& v)
{
	numtext n;
	readstatus st = token(r, n);
	return st == readstatus::ok ? toreal(n, v) : st;
}

readstatus readline(reader& r)
{
	int c = getc(r.in);
	if (c == EOF)
		return eofor(r.in);
	return skipline(r.in, c);
}
