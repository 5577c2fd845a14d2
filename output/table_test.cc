// The table's rows as text, the same on every system but for how a line
// ends.
#include "output/table.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogue/freefmt.h"
#include "tests/scratch.h"

namespace {

// The rows as the program formats them, written to a file.
std::string text(const table& t, int32_t ncamp)
{
	FILE* f = scratchfile();
	EXPECT_NE(f, nullptr);
	if (f == nullptr)
		return "";
	EXPECT_TRUE(puttable(f, t, ncamp)) << std::strerror(errno);
	std::string s = contents(f);
	std::fclose(f);
	return s;
}

std::vector<std::string> lines(const std::string& s)
{
	std::vector<std::string> v;
	std::istringstream in(s);
	for (std::string l; std::getline(in, l);) {
		if (!l.empty() && l.back() == '\r')
			l.pop_back();
		v.push_back(l);
	}
	return v;
}

std::vector<std::string> fields(const std::string& l)
{
	std::vector<std::string> v;
	std::istringstream in(l);
	for (std::string f; in >> f;)
		v.push_back(f);
	return v;
}

TEST(Table, Text)
{
	table t;
	analyse(4, 0, 1, t);
	// clang-format off
	EXPECT_EQ(text(t, 4), systemlines(
	          "    0               0               0               1      0.98961586     0.010384142\n"
	          "    1            0.25      0.24740396       0.9689124      0.92808634     0.040826082\n"
	          "    2             0.5      0.47942555      0.87758255       0.8088529      0.06872964\n"
	          "    3            0.75       0.6816388      0.73168886       0.6393287      0.09236014\n"
	          "    4               1      0.84147096       0.5403023      0.46980453      0.07049775\n"));
	// clang-format on
}

// Whether a field of the line l ends at column c.
bool fieldends(const std::string& l, size_t c)
{
	return l[c] != ' ' && (c + 1 == l.size() || l[c + 1] == ' ');
}

// Every row ends each column at the same place, whatever its numbers.
TEST(Table, ColumnsAligned)
{
	table t;
	for (int i = 0; i <= 3; i++) {
		t.x[i] = -1.00000775e-36f;
		t.fx[i] = i == 0 ? 0.0f : -std::numeric_limits<float>::infinity();
		t.dfx[i] = std::numeric_limits<float>::quiet_NaN();
		t.dnum[i] = 1e-45f * static_cast<float>(i);
		t.err[i] = 123456789.0f;
	}
	std::vector<std::string> v = lines(text(t, 3));
	ASSERT_EQ(v.size(), 4u);
	for (const std::string& l : v) {
		EXPECT_EQ(l[0], ' ');
		EXPECT_EQ(fields(l).size(), 6u) << l;
		ASSERT_EQ(l.size(), v[0].size()) << l;
		for (size_t c = 0; c < l.size(); c++)
			EXPECT_EQ(fieldends(l, c), fieldends(v[0], c))
				<< "a field ends at " << c << " in only one of\n"
				<< l << "\n"
				<< v[0];
	}
}

TEST(Table, ThousandIntervals)
{
	table t;
	analyse(maxcamp, -3, 3, t);
	std::vector<std::string> v = lines(text(t, maxcamp));
	ASSERT_EQ(v.size(), 1001u);
	for (int i = 0; i <= maxcamp; i++)
		EXPECT_EQ(fields(v[i])[0], std::to_string(i));
}

// Equal bounds: every row but the abscissa and the two exact columns is
// not-a-number, still six columns.
TEST(Table, NotANumberRows)
{
	table t;
	analyse(5, 2, 2, t);
	for (const std::string& l : lines(text(t, 5))) {
		std::vector<std::string> f = fields(l);
		ASSERT_EQ(f.size(), 6u) << l;
		EXPECT_EQ(f[1], "2");
		EXPECT_EQ(f[4], "NaN");
		EXPECT_EQ(f[5], "NaN");
	}
}

// What the file holds reads back to what the analysis stored, bit for bit.
TEST(Table, ReadsBackExactly)
{
	struct {
		int32_t ncamp;
		float xinf, xsup;
	} runs[] = {{1000, -7, 11},
		    {3, 0.1f, 0.2f},
		    {17, 1e-30f, 1e-29f},
		    {9, -1e30f, 1e30f},
		    {2, 0, std::numeric_limits<float>::infinity()},
		    {6, 5, 5}};
	for (const auto& r : runs) {
		table t;
		analyse(r.ncamp, r.xinf, r.xsup, t);
		std::vector<std::string> v = lines(text(t, r.ncamp));
		ASSERT_EQ(v.size(), static_cast<size_t>(r.ncamp) + 1);
		for (int i = 0; i <= r.ncamp; i++) {
			std::vector<std::string> f = fields(v[i]);
			const float* col[] = {t.x, t.fx, t.dfx, t.dnum, t.err};
			for (int c = 0; c < 5; c++) {
				float back;
				ASSERT_EQ(parsereal(f[c + 1], back), readstatus::ok) << f[c + 1];
				float want = col[c][i];
				if (std::isnan(want))
					EXPECT_TRUE(std::isnan(back)) << f[c + 1];
				else
					EXPECT_EQ(std::bit_cast<uint32_t>(back),
						  std::bit_cast<uint32_t>(want))
						<< f[c + 1];
			}
		}
	}
}

// Rows put through a buffer that holds a few of them at a time come out
// whole, each piece ending a line, and join to the text that one large
// buffer holds.
TEST(Table, RowsInPieces)
{
	static table t;
	analyse(maxcamp, -3, 3, t);
	static char whole[1 << 17];
	int32_t next = 0;
	size_t n = tablerows(whole, sizeof whole, t, maxcamp, next, "\r\n");
	ASSERT_EQ(next, maxcamp + 1);
	std::string joined;
	char piece[200];
	for (next = 0; next <= maxcamp;) {
		int32_t was = next;
		size_t m = tablerows(piece, sizeof piece, t, maxcamp, next, "\r\n");
		ASSERT_GT(next, was);
		ASSERT_GE(m, 2u);
		EXPECT_EQ(std::string(piece + m - 2, 2), "\r\n");
		joined.append(piece, m);
	}
	EXPECT_EQ(joined, std::string(whole, n));
}

// The new file's names from seeds a little apart, as the clock gives
// them, differ, and hold only lower-case letters and digits.
TEST(Table, NewNames)
{
	std::set<std::string> seen;
	for (uint64_t seed = 1000; seed < 2000; seed++) {
		char six[6];
		newnameletters(six, seed);
		std::string name(six, 6);
		EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"),
			  std::string::npos)
			<< name;
		seen.insert(name);
	}
	EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
