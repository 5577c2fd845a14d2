// The reference tables of tests/reftables, each checked against MPFR when
// it was made (tests/reftables.cc), are what every build writes, byte for
// byte, on every machine: the answer is known, not a neighbour's.  Line
// ends aside: a system whose lines end in CR LF writes those.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/analysis.h"
#include "dialogue/freefmt.h"
#include "output/table.h"
#include "tests/refcases.h"
#include "tests/scratch.h"

namespace {

const std::string folder = DERIV_REFTABLES;

// s without the CR of each CR LF.
std::string lf(const std::string& s)
{
	std::string out;
	for (size_t i = 0; i < s.size(); i++)
		if (s[i] != '\r' || i + 1 == s.size() || s[i + 1] != '\n')
			out += s[i];
	return out;
}

std::string stored(const std::string& name)
{
	std::ifstream in(folder + "/" + name + ".table", std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

// The table that the program writes for c, its bounds read as it reads them.
std::string written(const refcase& c)
{
	float xinf = 0, xsup = 0;
	EXPECT_EQ(parsereal(c.xinf, xinf), readstatus::ok) << c.name;
	EXPECT_EQ(parsereal(c.xsup, xsup), readstatus::ok) << c.name;
	static table t;
	analyse(c.ncamp, xinf, xsup, t);
	FILE* f = scratchfile();
	EXPECT_NE(f, nullptr);
	if (f == nullptr)
		return "";
	EXPECT_TRUE(puttable(f, t, c.ncamp)) << c.name;
	std::string s = contents(f);
	std::fclose(f);
	return s;
}

// Where two tables part: the first line that differs, in both.
std::string parting(const std::string& want, const std::string& got)
{
	std::istringstream a(want), b(got);
	std::string la, lb;
	for (int row = 1;; row++) {
		bool ina = static_cast<bool>(std::getline(a, la));
		bool inb = static_cast<bool>(std::getline(b, lb));
		if (!ina && !inb)
			return "the same lines, other bytes";
		if (ina != inb || la != lb)
			return "line " + std::to_string(row) + ":\n  stored  " +
			       (ina ? la : "(none)") + "\n  written " + (inb ? lb : "(none)");
	}
}

TEST(ReferenceTables, WrittenByteForByte)
{
	std::vector<refcase> all;
	std::string error;
	ASSERT_TRUE(readcases(folder, all, error)) << error;
	ASSERT_GE(all.size(), 40u) << "no cases in " << folder;
	for (const refcase& c : all) {
		std::string want = lf(stored(c.name));
		ASSERT_FALSE(want.empty()) << c.name << ".table is missing";
		std::string got = lf(written(c));
		if (got != want)
			ADD_FAILURE() << c.name << ": " << parting(want, got);
	}
}

}  // namespace
