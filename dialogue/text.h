// The text the program writes: a line built item by item and written to
// the console or to a file, and a float's shortest text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

// A line being built; items are added in order and then it is written.
struct line {
	char s[256];
	int n;
	bool num;  // the last item was a number
};

void begin(line& l);                           // the leading blank
void text(line& l, std::string_view t);        // a text, exactly
void inum(line& l, int32_t v, int width = 0);  // an integer, right-aligned
void rnum(line& l, float v, int width = 0);    // a real, right-aligned

// Room for any number's text: the longest real, as -1.00000775e-36, has
// 15 characters.
constexpr int maxreal = 16;

// Writes into s[maxreal] the shortest text that reads back to the same
// float, as std::to_chars writes it (realtext.cc); NaN, Inf, -Inf for the
// values that are no number, as every tool that reads such tables takes
// them.  Returns its length.
int realtext(char* s, float v);

// The same text right-aligned in s[maxreal], blanks before it: a column of
// a table, written whole.  Returns the text's length.
int realfield(char* s, float v);

// Ends the line and writes it, through writetext; false with errno set
// on failure.
bool emit(FILE* f, line& l);

// A line of one text, written and flushed, as a question to the console.
bool say(FILE* f, std::string_view t);
