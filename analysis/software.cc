// The analysis in the x87 extended format, in software: Boost's binary
// floating-point type of that format.
#include "analysis/software.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "analysis/formulas.h"
#include "analysis/multiprecision.h"

namespace {

namespace mp = boost::multiprecision;

// The x87 extended format in software: 64-bit significand, the same
// exponent range; no expression templates, so every operation rounds.
using soft = mp::number<mp::backends::cpp_bin_float<64, mp::backends::digit_base_2, void,
						    std::int16_t, -16382, 16383>,
			mp::et_off>;

}  // namespace

void arithmeticfault(const char* file, int line)
{
	(void)std::fprintf(stderr, "deriv: errore interno dell'aritmetica software, in %s:%d\n",
			   file, line);
	std::abort();
}

result analysesoftware(int32_t ncamp, float xinf, float xsup, table& t)
{
	return analysewith<soft>(ncamp, xinf, xsup, t);
}
