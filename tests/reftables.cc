// Makes and checks the reference tables of tests/reftables against MPFR.
//
//   reftables write DIR   writes DIR/NAME.table for every case of
//                         DIR/cases: the table the program writes, once
//                         every column of every row agrees with MPFR
//   reftables check DIR   checks every stored table against MPFR
//
// MPFR computes each column by the program's rules, and by none of its
// code: each formula evaluated with a 64-bit significand, rounding to
// nearest even after every operation, its result rounded once more to
// single precision (subnormals and overflow as IEEE has them) when it is
// stored; sine and cosine of the stored abscissa rounded correctly to
// single precision.  A table's numbers are read back from its text, so
// the check holds for the digits as written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <mpfr.h>

#include "analysis/analysis.h"
#include "dialogue/freefmt.h"
#include "output/table.h"
#include "tests/refcases.h"
#include "tests/scratch.h"

namespace {

constexpr mpfr_prec_t wide = 64;    // the significand of each formula
constexpr mpfr_prec_t single = 24;  // that of a float

// A number of MPFR, set up and cleared with its scope.
struct num {
	mpfr_t v;
	explicit num(mpfr_prec_t p = single) { mpfr_init2(v, p); }
	~num() { mpfr_clear(v); }
	num(const num&) = delete;
	num& operator=(const num&) = delete;
};

// Rounds r, the result of an operation at single precision whose
// ternary value was t, into the floats: the exponent range of float,
// its subnormals, overflow to infinity.
void tofloat(mpfr_t r, int t)
{
	mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
	mpfr_set_emin(-148);  // 2^-149, the least subnormal, is 0.5 * 2^-148
	mpfr_set_emax(128);
	t = mpfr_check_range(r, t, MPFR_RNDN);
	(void)mpfr_subnormalize(r, t, MPFR_RNDN);
	mpfr_set_emin(emin);
	mpfr_set_emax(emax);
}

// Stores the 64-bit result w in the float r: its one rounding on store.
void store(mpfr_t r, const mpfr_t w)
{
	tofloat(r, mpfr_set(r, w, MPFR_RNDN));
}

// A table as MPFR computes it; every slot a float.
struct reference {
	int32_t ncamp;
	std::vector<num> x, fx, dfx, dnum, err;
	explicit reference(int32_t n)
	    : ncamp(n), x(n + 1), fx(n + 1), dfx(n + 1), dnum(n + 1), err(n + 1)
	{
	}
};

void compute(reference& r, const mpfr_t xinf, const mpfr_t xsup)
{
	const int32_t n = r.ncamp;
	num w(wide), u(wide), a(wide), b(wide), lung, h;

	// lung = |xinf| + |xsup|, or | |xinf| - |xsup| | for bounds of one sign.
	mpfr_abs(a.v, xinf, MPFR_RNDN);
	mpfr_abs(b.v, xsup, MPFR_RNDN);
	mpfr_add(w.v, a.v, b.v, MPFR_RNDN);
	store(lung.v, w.v);
	if ((mpfr_signbit(xinf) != 0) == (mpfr_signbit(xsup) != 0)) {
		mpfr_sub(w.v, a.v, b.v, MPFR_RNDN);
		mpfr_abs(w.v, w.v, MPFR_RNDN);
		store(lung.v, w.v);
	}
	mpfr_div_si(w.v, lung.v, n, MPFR_RNDN);
	store(h.v, w.v);

	for (int32_t i = 0; i <= n; i++) {
		mpfr_mul_si(w.v, h.v, i, MPFR_RNDN);
		mpfr_add(w.v, w.v, xinf, MPFR_RNDN);
		store(r.x[i].v, w.v);
		tofloat(r.fx[i].v, mpfr_sin(r.fx[i].v, r.x[i].v, MPFR_RNDN));
		tofloat(r.dfx[i].v, mpfr_cos(r.dfx[i].v, r.x[i].v, MPFR_RNDN));
	}
	for (int32_t i = 0; i < n; i++) {
		mpfr_sub(w.v, r.fx[i + 1].v, r.fx[i].v, MPFR_RNDN);
		mpfr_div(w.v, w.v, h.v, MPFR_RNDN);
		store(r.dnum[i].v, w.v);
	}
	if (n >= 2) {
		mpfr_mul_si(w.v, r.dnum[n - 1].v, 2, MPFR_RNDN);
		mpfr_sub(w.v, w.v, r.dnum[n - 2].v, MPFR_RNDN);
		store(r.dnum[n].v, w.v);
	} else {
		mpfr_set(r.dnum[n].v, r.dnum[n - 1].v, MPFR_RNDN);
	}
	for (int32_t i = 0; i <= n; i++) {
		mpfr_sub(u.v, r.dnum[i].v, r.dfx[i].v, MPFR_RNDN);
		mpfr_abs(u.v, u.v, MPFR_RNDN);
		store(r.err[i].v, u.v);
	}
}

// Reads a number as written by the program, or a bound as typed, into
// the float r; false if it is no number.  MPFR reads inf, infinity and
// nan in any case.
bool readfloat(mpfr_t r, const std::string& s)
{
	char* end = nullptr;
	int t = mpfr_strtofr(r, s.c_str(), &end, 10, MPFR_RNDN);
	if (s.empty() || *end != '\0')
		return false;
	tofloat(r, t);
	return true;
}

// The same float, a NaN of any sign being any other.
bool same(const mpfr_t a, const mpfr_t b)
{
	if (mpfr_nan_p(a) || mpfr_nan_p(b))
		return mpfr_nan_p(a) && mpfr_nan_p(b);
	return mpfr_equal_p(a, b) && (mpfr_signbit(a) != 0) == (mpfr_signbit(b) != 0);
}

std::string show(const mpfr_t v)
{
	char s[64];
	(void)mpfr_snprintf(s, sizeof s, "%.9Rg (%Ra)", v, v);
	return s;
}

// Checks the text of c's table against MPFR; says why not on cerr.
bool check(const refcase& c, const std::string& text)
{
	num xinf, xsup;
	if (!readfloat(xinf.v, c.xinf) || !readfloat(xsup.v, c.xsup)) {
		std::cerr << c.name << ": bounds that are no numbers\n";
		return false;
	}
	// The program reads each bound to the same float.
	const std::string* typed[] = {&c.xinf, &c.xsup};
	mpfr_srcptr bound[] = {xinf.v, xsup.v};
	for (int k = 0; k < 2; k++) {
		float f = 0;
		bool read = parsereal(*typed[k], f) == readstatus::ok;
		num back;
		(void)mpfr_set_flt(back.v, f, MPFR_RNDN);
		if (!read || !same(back.v, bound[k])) {
			std::cerr << c.name << ": the program reads " << *typed[k]
				  << " otherwise\n";
			return false;
		}
	}
	reference r(c.ncamp);
	compute(r, xinf.v, xsup.v);

	std::istringstream lines(text);
	std::string l;
	int32_t row = 0;
	for (; std::getline(lines, l); row++) {
		if (!l.empty() && l.back() == '\r')
			l.pop_back();
		std::istringstream words(l);
		std::string index, word[5], more;
		if (row > c.ncamp || l.empty() || l[0] != ' ' ||
		    !(words >> index >> word[0] >> word[1] >> word[2] >> word[3] >> word[4]) ||
		    (words >> more) || index != std::to_string(row)) {
			std::cerr << c.name << ": line " << row + 1 << " is no row " << row << ": "
				  << l << "\n";
			return false;
		}
		mpfr_srcptr want[] = {r.x[row].v, r.fx[row].v, r.dfx[row].v, r.dnum[row].v,
				      r.err[row].v};
		const char* names[] = {"x", "sin x", "cos x", "dnum", "err"};
		for (int k = 0; k < 5; k++) {
			num got;
			if (!readfloat(got.v, word[k]) || !same(got.v, want[k])) {
				std::cerr << c.name << ": row " << row << ", " << names[k] << ": "
					  << word[k] << " written, MPFR has " << show(want[k])
					  << "\n";
				return false;
			}
		}
	}
	if (row != c.ncamp + 1) {
		std::cerr << c.name << ": " << row << " rows, not " << c.ncamp + 1 << "\n";
		return false;
	}
	return true;
}

// The table the program writes for c.
std::string program(const refcase& c)
{
	float xinf = 0, xsup = 0;
	(void)parsereal(c.xinf, xinf);
	(void)parsereal(c.xsup, xsup);
	static table t;
	analyse(c.ncamp, xinf, xsup, t);
	FILE* f = std::tmpfile();
	if (f == nullptr || !puttable(f, t, c.ncamp)) {
		std::perror("reftables: a scratch file");
		std::exit(1);
	}
	std::string s;
	char buf[1 << 16];
	ssize_t n;
	(void)lseek(fileno(f), 0, SEEK_SET);
	while ((n = read(fileno(f), buf, sizeof buf)) > 0)
		s.append(buf, static_cast<size_t>(n));
	(void)std::fclose(f);
	return s;
}

std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

}  // namespace

int main(int argc, char** argv)
{
	std::string mode = argc == 3 ? argv[1] : "";
	if (mode != "write" && mode != "check") {
		std::cerr << "usage: reftables write|check DIR\n";
		return 2;
	}
	std::string dir = argv[2];
	std::vector<refcase> all;
	std::string error;
	if (!readcases(dir, all, error)) {
		std::cerr << "reftables: " << error << "\n";
		return 1;
	}

	int wrong = 0;
	std::vector<std::string> texts;
	for (const refcase& c : all) {
		std::string text =
			mode == "write" ? program(c) : slurp(dir + "/" + c.name + ".table");
		wrong += !check(c, text);
		texts.push_back(text);
	}
	if (wrong > 0) {
		std::cerr << "reftables: " << wrong << " of " << all.size()
			  << " tables disagree with MPFR"
			  << (mode == "write" ? "; none written" : "") << "\n";
		return 1;
	}
	if (mode == "write")
		for (size_t i = 0; i < all.size(); i++) {
			std::ofstream out(dir + "/" + all[i].name + ".table", std::ios::binary);
			out << texts[i];
			if (!out.flush()) {
				std::cerr << "reftables: " << all[i].name
					  << ".table cannot be written\n";
				return 1;
			}
		}
	std::cout << all.size() << " tables agree with MPFR, every column\n";
	return 0;
}
