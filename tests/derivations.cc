// Derives with MPFR the constants that sine and cosine and the float's
// text are built on, and compares them with those the sources hold:
//
//   derivations SOURCEDIR
//
// the table of sin k pi/64 (quarter) and the bits of 2/pi (twooverpi) of
// analysis/sincos.cc, 64/pi and its split in two (invstep, invstep1,
// invstep2), the error bounds of its two polynomials; the 10^e of
// dialogue/realtext.cc (tenpowers); and the pi/4 of the tests' own
// 333-bit sine and cosine (quarterpi, tests/precise.cc).  The numbers are
// read from the source text as written, so what is checked is what is
// compiled.  Each check prints its line; any mismatch fails the run.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmp.h>
#include <mpfr.h>

namespace {

constexpr mpfr_prec_t precision = 512;  // far beyond any constant here

// A number of MPFR, set up and cleared with its scope.
struct num {
	mpfr_t v;
	explicit num(mpfr_prec_t p = precision) { mpfr_init2(v, p); }
	~num() { mpfr_clear(v); }
	num(const num&) = delete;
	num& operator=(const num&) = delete;
};

int failures = 0;

void verdict(bool ok, const std::string& what)
{
	std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
	failures += ok ? 0 : 1;
}

std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	if (!in) {
		std::fprintf(stderr, "derivations: cannot read %s\n", path.c_str());
		std::exit(2);
	}
	return text.str();
}

// The entries of the braced list that follows start in text, or of the
// scalar that follows it up to a comma or a semicolon.
std::vector<std::string> entries(const std::string& text, const std::string& start)
{
	size_t at = text.find(start);
	if (at == std::string::npos) {
		std::fprintf(stderr, "derivations: no \"%s\" in the source\n", start.c_str());
		std::exit(2);
	}
	at += start.size();
	size_t open = text.find_first_not_of(" \t\n", at);
	bool list = text[open] == '{';
	size_t end = list ? text.find('}', open) : text.find_first_of(",;", open);
	std::string body = text.substr(list ? open + 1 : open, end - (list ? open + 1 : open));
	std::vector<std::string> out;
	std::istringstream parts(body);
	for (std::string part; std::getline(parts, part, ',');) {
		size_t a = part.find_first_not_of(" \t\n"), b = part.find_last_not_of(" \t\n");
		if (a != std::string::npos)
			out.push_back(part.substr(a, b - a + 1));
	}
	return out;
}

double real(const std::string& s)
{
	return std::strtod(s.c_str(), nullptr);
}

uint64_t word(const std::string& s)
{
	return std::strtoull(s.c_str(), nullptr, 16);
}

// floor(v 2^shift) modulo 2^64, v >= 0.
uint64_t bitsat(const mpfr_t v, long shift)
{
	num w;
	mpfr_mul_2si(w.v, v, shift, MPFR_RNDN);  // exact
	mpz_t z, low;
	mpz_inits(z, low, nullptr);
	mpfr_get_z(z, w.v, MPFR_RNDD);
	mpz_fdiv_r_2exp(low, z, 64);
	uint64_t out = 0;
	for (int i = 1; i >= 0; i--) {
		mpz_t part;
		mpz_init(part);
		mpz_fdiv_q_2exp(part, low, 32 * i);
		mpz_fdiv_r_2exp(part, part, 32);
		out = out << 32 | mpz_get_ui(part);
		mpz_clear(part);
	}
	mpz_clears(z, low, nullptr);
	return out;
}

// The words of v from the binary point down, 64 bits each, word j of
// weights 2^-(64j-63) to 2^-64j, from first on.
void checkwords(const mpfr_t v, const std::vector<std::string>& code, int first,
		const std::string& what)
{
	bool ok = !code.empty();
	for (size_t j = 0; j < code.size(); j++)
		ok = ok && word(code[j]) == bitsat(v, 64 * static_cast<long>(j + first));
	verdict(ok, what + ", " + std::to_string(code.size()) + " words");
}

void checkquarter(const std::string& sincos)
{
	std::vector<std::string> code = entries(sincos, "constexpr double quarter[33] = ");
	bool ok = code.size() == 33;
	num a;
	mpfr_t s;
	mpfr_init2(s, 53);
	for (size_t k = 0; ok && k < code.size(); k++) {
		mpfr_const_pi(a.v, MPFR_RNDN);
		mpfr_mul_ui(a.v, a.v, k, MPFR_RNDN);
		mpfr_div_ui(a.v, a.v, 64, MPFR_RNDN);
		mpfr_sin(s, a.v, MPFR_RNDN);
		ok = real(code[k]) == mpfr_get_d(s, MPFR_RNDN);
	}
	mpfr_clear(s);
	verdict(ok, "quarter: sin k pi/64, k = 0 to 32, each the nearest double");
}

void checksplit(const std::string& sincos)
{
	num v;
	mpfr_const_pi(v.v, MPFR_RNDN);
	mpfr_ui_div(v.v, 64, v.v, MPFR_RNDN);
	mpfr_t d, one;
	mpfr_inits2(53, d, nullptr);
	mpfr_init2(one, 29);
	mpfr_set(d, v.v, MPFR_RNDN);
	mpfr_set(one, v.v, MPFR_RNDN);
	double invstep = real(entries(sincos, "constexpr double invstep = ")[0]);
	double invstep1 = real(entries(sincos, "constexpr double invstep1 = ")[0]);
	double invstep2 = real(entries(sincos, "invstep2 = ")[0]);
	verdict(invstep == mpfr_get_d(d, MPFR_RNDN), "invstep: 64/pi, the nearest double");
	verdict(invstep1 == mpfr_get_d(one, MPFR_RNDN), "invstep1: 64/pi rounded to 29 bits");
	num rest;
	mpfr_sub_d(rest.v, v.v, invstep1, MPFR_RNDN);
	mpfr_set(d, rest.v, MPFR_RNDN);
	verdict(invstep2 == mpfr_get_d(d, MPFR_RNDN), "invstep2: the rest, the nearest double");
	mpfr_sub_d(rest.v, rest.v, invstep2, MPFR_RNDN);
	mpfr_abs(rest.v, rest.v, MPFR_RNDN);
	verdict(mpfr_cmp_d(rest.v, std::ldexp(1.0, -80)) <= 0,
		"64/pi = invstep1 + invstep2 + 2^-80 or less");
	mpfr_clears(d, one, nullptr);
}

/*
 * The largest error of the polynomials over |t| <= 0.50042, both even or
 * odd: relative for sin(pi t/64) = t S(t^2), absolute for cos(pi t/64) =
 * 1 + t^2 C(t^2), their coefficients as stored and the arithmetic exact.
 * Sampled at 40,000 points of (0, 0.50042], where the error's extremes,
 * a minimax polynomial's, are smooth and few: the largest lies within the
 * bound stated, and close to it.
 */
void checkpolynomials(const std::string& sincos)
{
	const char* sine[] = {"s1 = ", "s3 = ", "s5 = "};
	const char* cosine[] = {"c2 = ", "c4 = ", "c6 = "};
	double s[3], c[3];
	for (int i = 0; i < 3; i++) {
		s[i] = real(entries(sincos, sine[i])[0]);
		c[i] = real(entries(sincos, cosine[i])[0]);
	}
	constexpr int points = 40000;
	constexpr double reach = 0.50042;
	num t, z, p, q, exact, pi, worsts, worstc;
	mpfr_const_pi(pi.v, MPFR_RNDN);
	mpfr_set_zero(worsts.v, 1);
	mpfr_set_zero(worstc.v, 1);
	for (int i = 1; i <= points; i++) {
		mpfr_set_d(t.v, reach * i / points, MPFR_RNDN);
		mpfr_sqr(z.v, t.v, MPFR_RNDN);
		// t (s1 + z (s3 + z s5)) against sin(pi t/64), relatively.
		mpfr_mul_d(p.v, z.v, s[2], MPFR_RNDN);
		mpfr_add_d(p.v, p.v, s[1], MPFR_RNDN);
		mpfr_mul(p.v, p.v, z.v, MPFR_RNDN);
		mpfr_add_d(p.v, p.v, s[0], MPFR_RNDN);
		mpfr_mul(p.v, p.v, t.v, MPFR_RNDN);
		mpfr_mul(exact.v, t.v, pi.v, MPFR_RNDN);
		mpfr_div_ui(exact.v, exact.v, 64, MPFR_RNDN);
		mpfr_sin(q.v, exact.v, MPFR_RNDN);
		mpfr_div(p.v, p.v, q.v, MPFR_RNDN);
		mpfr_sub_ui(p.v, p.v, 1, MPFR_RNDN);
		mpfr_abs(p.v, p.v, MPFR_RNDN);
		mpfr_max(worsts.v, worsts.v, p.v, MPFR_RNDN);
		// 1 + z (c2 + z (c4 + z c6)) against cos(pi t/64).
		mpfr_mul_d(p.v, z.v, c[2], MPFR_RNDN);
		mpfr_add_d(p.v, p.v, c[1], MPFR_RNDN);
		mpfr_mul(p.v, p.v, z.v, MPFR_RNDN);
		mpfr_add_d(p.v, p.v, c[0], MPFR_RNDN);
		mpfr_mul(p.v, p.v, z.v, MPFR_RNDN);
		mpfr_add_ui(p.v, p.v, 1, MPFR_RNDN);
		mpfr_cos(q.v, exact.v, MPFR_RNDN);
		mpfr_sub(p.v, p.v, q.v, MPFR_RNDN);
		mpfr_abs(p.v, p.v, MPFR_RNDN);
		mpfr_max(worstc.v, worstc.v, p.v, MPFR_RNDN);
	}
	double ls = std::log2(mpfr_get_d(worsts.v, MPFR_RNDN));
	double lc = std::log2(mpfr_get_d(worstc.v, MPFR_RNDN));
	// The bounds that sincos.cc states, which the error found must meet
	// and come within 0.01 of in its exponent.
	struct bound {
		const char* what;
		double found, stated;
	};
	for (bound b : {bound{"the sine's polynomial, relatively to sin(pi t/64)", ls, -49.32},
			bound{"the cosine's polynomial, to cos(pi t/64)", lc, -63.14}}) {
		char line[200];
		std::snprintf(line, sizeof line, "%s: within 2^%.4f, stated 2^%.2f", b.what,
			      b.found, b.stated);
		verdict(b.found <= b.stated && b.found > b.stated - 0.01, line);
	}
}

// g for 10^e, e = -31 .. 45: floor(10^e 2^(63 - floor(log2 10^e))) + 1.
void checktenpowers(const std::string& realtext)
{
	std::vector<std::string> code = entries(realtext, "constexpr uint64_t tenpowers[] = ");
	constexpr int low = -31, high = 45;
	bool ok = code.size() == high - low + 1;
	num v;
	for (int e = low; ok && e <= high; e++) {
		mpfr_set_ui(v.v, 10, MPFR_RNDN);
		mpfr_pow_si(v.v, v.v, e, MPFR_RNDD);  // exact for e >= 0
		long log2 = mpfr_get_exp(v.v) - 1;    // v in [2^log2, 2^(log2 + 1))
		ok = word(code[e - low]) == bitsat(v.v, 63 - log2) + 1;
	}
	verdict(ok, "tenpowers: 10^e, e = -31 to 45, 64 bits rounded up");
}

}  // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		std::fprintf(stderr, "usage: derivations SOURCEDIR\n");
		return 2;
	}
	std::string dir = argv[1];
	std::string sincos = slurp(dir + "/analysis/sincos.cc");
	checkquarter(sincos);
	num v;
	mpfr_const_pi(v.v, MPFR_RNDN);
	mpfr_ui_div(v.v, 2, v.v, MPFR_RNDN);
	checkwords(v.v, entries(sincos, "constexpr uint64_t twooverpi[] = "), 0,
		   "twooverpi: 2/pi after a word of zeros");
	checksplit(sincos);
	checkpolynomials(sincos);
	checktenpowers(slurp(dir + "/dialogue/realtext.cc"));
	mpfr_const_pi(v.v, MPFR_RNDN);
	mpfr_div_ui(v.v, v.v, 4, MPFR_RNDN);
	checkwords(v.v,
		   entries(slurp(dir + "/tests/precise.cc"), "constexpr uint64_t quarterpi[] = "),
		   1, "quarterpi: pi/4 from the binary point down");
	return failures == 0 ? 0 : 1;
}
