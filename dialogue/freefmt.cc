#include "dialogue/freefmt.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

bool digit(char c)
{
	return c >= '0' && c <= '9';
}

// A carriage return counts as a blank, so a line ended by CR LF reads
// as one ended by LF.
bool blank(int c)
{
	return c == ' ' || c == '\t' || c == '\r';
}

bool ends(int c)
{
	return blank(c) || c == ',' || c == '/' || c == '\n' || c == EOF;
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

// Takes the next token of one or more lines into r.tok, then discards
// the rest of its line.  Blanks are passed over as they come and at
// most maxtok characters are kept, so a line of any length needs no
// more memory than that.
readstatus token(reader& r)
{
	int c;

	r.len = 0;
	do
		c = getc(r.in);
	while (blank(c) || c == '\n');
	if (c == EOF)
		return eofor(r.in);
	if (c == ',' || c == '/') {
		r.tok[r.len++] = static_cast<char>(c);
		readstatus st = skipline(r.in, c);
		return st == readstatus::ok ? readstatus::empty : st;
	}

	bool over = false;
	for (; !ends(c); c = getc(r.in)) {
		if (r.len < maxtok)
			r.tok[r.len++] = static_cast<char>(c);
		else
			over = true;
	}
	readstatus st = skipline(r.in, c);
	if (st != readstatus::ok)
		return st;
	return over ? readstatus::toolong : readstatus::ok;
}

// The next answer, less a repeat count "r*" before it; "r*" alone is an
// empty answer.
readstatus answer(reader& r, std::string_view& s)
{
	readstatus st = token(r);
	if (st != readstatus::ok)
		return st;
	s = std::string_view(r.tok, r.len);
	size_t star = s.find('*');
	if (star == std::string_view::npos)
		return readstatus::ok;

	std::string_view count = s.substr(0, star);
	bool positive = false;
	for (char c : count) {
		if (!digit(c))
			return readstatus::bad;
		positive |= c != '0';
	}
	if (!positive)
		return readstatus::bad;
	s.remove_prefix(star + 1);
	return s.empty() ? readstatus::empty : readstatus::ok;
}

bool same(std::string_view s, std::string_view lower)
{
	if (s.size() != lower.size())
		return false;
	for (size_t i = 0; i < s.size(); i++) {
		char c = s[i];
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
		if (c != lower[i])
			return false;
	}
	return true;
}

void put(line& l, std::string_view t)
{
	// One byte stays free for the line end.
	size_t room = sizeof l.s - 1 - static_cast<size_t>(l.n);
	size_t n = t.size() < room ? t.size() : room;
	std::memcpy(l.s + l.n, t.data(), n);
	l.n += static_cast<int>(n);
}

// A number stands apart from the item before it by at least one blank,
// and is right-aligned in width characters.  s holds maxreal characters,
// len of them the number's.
void number(line& l, const char* s, int len, int width)
{
	int blanks = (l.n == 0 || l.s[l.n - 1] != ' ') + (width > len ? width - len : 0);
	if (blanks <= maxreal && l.n + 2 * maxreal < static_cast<int>(sizeof l.s)) {
		// The table writes thousands of numbers: copies of a fixed size
		// become a few moves, and only what counts is kept.
		std::memset(l.s + l.n, ' ', maxreal);
		l.n += blanks;
		std::memcpy(l.s + l.n, s, maxreal);
		l.n += len;
	} else {
		for (; blanks > 0; blanks--)
			put(l, " ");
		put(l, std::string_view(s, static_cast<size_t>(len)));
	}
	l.num = true;
}

}  // namespace

readstatus parseint(std::string_view s, int32_t& v)
{
	const char* p = s.data();
	const char* e = p + s.size();

	// from_chars takes a minus sign but no plus.
	if (p < e && *p == '+') {
		p++;
		if (p == e || !digit(*p))
			return readstatus::bad;
	}
	int32_t n;
	auto [q, ec] = std::from_chars(p, e, n);
	if (q != e || ec == std::errc::invalid_argument)
		return readstatus::bad;
	if (ec == std::errc::result_out_of_range)
		return readstatus::range;
	v = n;
	return readstatus::ok;
}

/*
 * A real is [sign] digits [. digits] [exponent], with at least one
 * digit, or inf, infinity or nan in any case.  The exponent is a letter
 * E, D or Q in either case with an optional sign, or a sign alone, and
 * then digits.  The token is rewritten in the form from_chars takes and
 * converted by it straight to the nearest float.  from_chars refuses a
 * value too large or too small for a float alike; a small one is taken
 * as the zero that it rounds to.
 */
readstatus parsereal(std::string_view s, float& v)
{
	char b[maxtok + 4];
	int n = 0;
	size_t i = 0;
	bool neg = false;

	if (i < s.size() && (s[i] == '+' || s[i] == '-'))
		neg = s[i++] == '-';
	std::string_view word = s.substr(i);
	if (same(word, "inf") || same(word, "infinity")) {
		v = neg ? -std::numeric_limits<float>::infinity()
			: std::numeric_limits<float>::infinity();
		return readstatus::ok;
	}
	if (same(word, "nan")) {
		// One NaN for every spelling, so that what is read writes and
		// reads back the same.
		v = std::numeric_limits<float>::quiet_NaN();
		return readstatus::ok;
	}
	if (s.size() > maxtok)
		return readstatus::toolong;

	// mag: the value lies below 10^mag, the exponent aside.
	int digits = 0;
	long mag = 0;
	bool lead = true;
	if (neg)
		b[n++] = '-';
	for (; i < s.size() && digit(s[i]); i++, digits++) {
		lead = lead && s[i] == '0';
		mag += !lead;
		b[n++] = s[i];
	}
	if (i < s.size() && s[i] == '.') {
		b[n++] = s[i++];
		for (; i < s.size() && digit(s[i]); i++, digits++) {
			lead = lead && s[i] == '0';
			mag -= lead;
			b[n++] = s[i];
		}
	}
	if (digits == 0)
		return readstatus::bad;

	long exp = 0;
	if (i < s.size()) {
		switch (s[i]) {
		case 'e':
		case 'E':
		case 'd':
		case 'D':
		case 'q':
		case 'Q':
			i++;
			break;
		case '+':
		case '-':
			break;
		default:
			return readstatus::bad;
		}
		b[n++] = 'e';
		bool eneg = false;
		if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
			eneg = s[i] == '-';
			b[n++] = s[i++];
		}
		size_t from = i;
		for (; i < s.size() && digit(s[i]); i++) {
			if (exp < 100000000)
				exp = exp * 10 + (s[i] - '0');
			b[n++] = s[i];
		}
		if (i == from || i != s.size())
			return readstatus::bad;
		if (eneg)
			exp = -exp;
	}

	float f;
	auto [q, ec] = std::from_chars(b, b + n, f, std::chars_format::general);
	if (ec == std::errc::result_out_of_range && q == b + n) {
		if (mag + exp > 0)
			return readstatus::range;
		f = neg ? -0.0f : 0.0f;
	} else if (ec != std::errc() || q != b + n) {
		return readstatus::bad;
	}
	v = f;
	return readstatus::ok;
}

readstatus readint(reader& r, int32_t& v)
{
	std::string_view s;
	readstatus st = answer(r, s);
	return st == readstatus::ok ? parseint(s, v) : st;
}

readstatus readreal(reader& r, float& v)
{
	std::string_view s;
	readstatus st = answer(r, s);
	return st == readstatus::ok ? parsereal(s, v) : st;
}

readstatus readline(reader& r)
{
	int c = getc(r.in);
	if (c == EOF)
		return eofor(r.in);
	return skipline(r.in, c);
}

void begin(line& l)
{
	l.s[0] = ' ';
	l.n = 1;
	l.num = false;
}

void text(line& l, std::string_view t)
{
	if (l.num && !t.empty() && t[0] != ' ')
		put(l, " ");
	put(l, t);
	l.num = false;
}

void inum(line& l, int32_t v, int width)
{
	char s[maxreal];
	auto r = std::to_chars(s, s + sizeof s, v);
	number(l, s, static_cast<int>(r.ptr - s), width);
}

void rnum(line& l, float v, int width)
{
	char s[maxreal];
	number(l, s, realtext(s, v), width);
}

int realtext(char* s, float v)
{
	std::string_view t;
	if (std::isnan(v))
		t = "NaN";
	else if (std::isinf(v))
		t = v < 0 ? "-Infinity" : "Infinity";
	else
		return static_cast<int>(std::to_chars(s, s + maxreal, v).ptr - s);
	std::memcpy(s, t.data(), t.size());
	return static_cast<int>(t.size());
}

void endline(line& l)
{
	l.s[l.n++] = '\n';
}

bool emit(FILE* f, line& l)
{
	endline(l);
	return std::fwrite(l.s, 1, static_cast<size_t>(l.n), f) == static_cast<size_t>(l.n);
}

bool say(FILE* f, std::string_view t)
{
	line l;
	begin(l);
	text(l, t);
	return emit(f, l) && std::fflush(f) == 0;
}
