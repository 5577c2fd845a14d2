// Free-format answers, read from the console: numbers of every form, to
// the nearest float, and whole lines.  The lines the program writes are
// dialogue/text.h's.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

// Characters of an answer kept as typed, for the diagnostic.  An answer
// of any length is read: a number is shortened as it comes, to what
// decides its value.
constexpr int maxtok = 512;

// What a read request came to.
enum class readstatus {
	ok,     // a value was stored
	empty,  // a comma, a slash or r* before any value: nothing stored
	bad,    // the token is no number of the kind asked
	range,  // a number beyond the range of the kind asked
	eof,    // end of input while an answer was awaited
	ioerr,  // the input could not be read (errno says why)
};

// How an answer that gave a value was read, where its writer may have
// meant another: it is read by the rules all the same, and the run can
// say how.
enum class readnote {
	none,
	comma,     // digits, a comma and digits, as 0,5: a decimal comma, it
		   // seems, read as the digits before it
	slash,     // a value, a slash and more, as 1/2: the slash ends it
	repeat,    // a repeat count before the value, as 3*0.5
	exponent,  // an exponent with its sign alone, as 1-3 for 1E-3
};

// Input state: the stream and the first characters of the last token
// met, kept for diagnostics.
struct reader {
	FILE* in;
	char tok[maxtok];
	int len;  // characters in tok; the token may have had more
	readnote note;
	// After a comma or a slash, what the answer held past the token, up
	// to a blank or the line end, follows it in tok: notelen characters
	// (fewer where tok is full).
	int notelen;
};

// One request each; the rest of the line where it ends is discarded.
readstatus readint(reader& r, int32_t& v);
readstatus readreal(reader& r, float& v);
readstatus readline(reader& r);  // takes one whole line, empty or not

// The conversions alone, on one whole token.
readstatus parseint(std::string_view s, int32_t& v);
readstatus parsereal(std::string_view s, float& v);
