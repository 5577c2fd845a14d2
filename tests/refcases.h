// The cases of the reference tables, read from tests/reftables/cases by
// the generator that checks them against MPFR and by the test that holds
// every build to them.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"

struct refcase {
	std::string name;
	int32_t ncamp;
	std::string xinf, xsup;  // as typed
};

// The cases of dir/cases, one a line: name, intervals, bounds; # begins
// a comment.  False, with why in error, where the file cannot be read or
// a line is not a case.
inline bool readcases(const std::string& dir, std::vector<refcase>& all, std::string& error)
{
	std::ifstream in(dir + "/cases");
	if (!in) {
		error = dir + "/cases cannot be read";
		return false;
	}
	std::string l;
	while (std::getline(in, l)) {
		if (l.empty() || l[0] == '#')
			continue;
		std::istringstream words(l);
		refcase c;
		std::string more;
		if (!(words >> c.name >> c.ncamp >> c.xinf >> c.xsup) || (words >> more) ||
		    c.ncamp < 1 || c.ncamp > maxcamp) {
			error = "a case that is none: " + l;
			return false;
		}
		all.push_back(c);
	}
	return true;
}
