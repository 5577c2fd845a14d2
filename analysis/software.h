// The analysis in software arithmetic: the x87 extended format built from
// integers, for machines whose long double is another, and for the tests
// that compare the two on x87 machines.
#pragma once

#include "analysis/analysis.h"

// The same analysis as analyse in the software arithmetic, whatever the
// machine: the one that analyse uses where long double is not the x87
// format, or where the build asks for it (DERIV_SOFTWARE).
result analysesoftware(int32_t ncamp, float xinf, float xsup, table& t);

// Ends the program, saying on standard error where the software
// arithmetic failed: what Boost's would throw (multiprecision.h), none of
// which a run can meet.
[[noreturn]] void arithmeticfault(const char* file, int line);
