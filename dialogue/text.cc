// The line writer: items put in order, numbers apart from their
// neighbours and right-aligned where a width is asked, one line written
// whole.
#include "dialogue/text.h"

#include <charconv>
#include <cstring>

#include "dialogue/console.h"

namespace {

void put(line& l, std::string_view t)
{
	// One byte stays free for the line end.
	size_t room = sizeof l.s - 1 - static_cast<size_t>(l.n);
	size_t n = t.size() < room ? t.size() : room;
	std::memcpy(l.s + l.n, t.data(), n);
	l.n += static_cast<int>(n);
}

// A number stands apart from the item before it by at least one blank;
// a number's own text never ends in one, so after a number the line is
// not looked at again.
int apart(const line& l)
{
	return l.num || l.n == 0 || l.s[l.n - 1] != ' ';
}

// A number right-aligned in width characters.  s holds maxreal
// characters, len of them the number's.
void number(line& l, const char* s, int len, int width)
{
	int blanks = apart(l) + (width > len ? width - len : 0);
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
	if (apart(l) + width == maxreal && l.n + maxreal < static_cast<int>(sizeof l.s)) {
		// The table's columns, as wide as the room for any text with the
		// blank before them: the field is written whole, blanks and all,
		// and nothing is copied.
		realfield(l.s + l.n, v);
		l.n += maxreal;
		l.num = true;
		return;
	}
	char s[maxreal];
	number(l, s, realtext(s, v), width);
}

bool emit(FILE* f, line& l)
{
	l.s[l.n++] = '\n';  // every item leaves a byte for it
	return writetext(f, std::string_view(l.s, static_cast<size_t>(l.n)));
}

bool say(FILE* f, std::string_view t)
{
	line l;
	begin(l);
	text(l, t);
	return emit(f, l) && std::fflush(f) == 0;
}
