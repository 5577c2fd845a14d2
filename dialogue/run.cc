// The run sequence: three questions, the analysis and its summary, the
// table, the graphs, and the diagnostic that ends a run that fails.
#include "dialogue/run.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/analysis.h"
#include "dialogue/console.h"
#include "dialogue/freefmt.h"
#include "output/plot.h"
#include "output/table.h"

namespace {

// The run's values; static, so that nothing is allocated as it goes.
struct state {
	int32_t ncamp;
	float xinf, xsup;
	table t;
	result r;
};
state s;

// Quoted characters of a refused answer; the rest is elided.
constexpr int maxquote = 40;

// Room for a quoted token: every byte may take four characters.
constexpr int quotesize = 4 * maxquote + 8;

// Writes into q the first maxquote characters of s[0..len) between
// quotes, a byte that is no printable ASCII as \xhh, and "..." where
// there were more; returns the length.
int quote(char* q, const char* s, int len)
{
	int n = 0;
	q[n++] = '"';
	for (int i = 0; i < len && i < maxquote; i++) {
		unsigned char c = static_cast<unsigned char>(s[i]);
		if (c >= 0x20 && c < 0x7f)
			q[n++] = static_cast<char>(c);
		else
			n += std::snprintf(q + n, 5, "\\x%02x", c);
	}
	if (len > maxquote)
		n += std::snprintf(q + n, 4, "...");
	q[n++] = '"';
	return n;
}

// Writes the diagnostic "deriv: what" with an optional quoted token
// and system reason, and gives the failure status.
int fail(FILE* err, const char* what, const reader* r = nullptr, int errnum = 0)
{
	char q[quotesize];
	int n = 0;
	if (r != nullptr) {
		n = quote(q, r->tok, r->len);
		q[n++] = ' ';
	}
	std::string_view quoted(q, static_cast<size_t>(n));
	// A diagnostic that cannot be written has nowhere left to be reported:
	// the failure status still tells.
	if (errnum != 0)
		(void)report(err, {"deriv: ", quoted, what, ": ", std::strerror(errnum)});
	else
		(void)report(err, {"deriv: ", quoted, what});
	return 1;
}

// A bound typed with a decimal comma, as 0,5, is read as the digits
// before the comma; one line on the diagnostic stream says so, and the
// run goes on as before.  The note changes nothing of the run, so one
// that cannot be written is let be.
void commanote(FILE* err, const reader& r, float v)
{
	if (!r.comma)
		return;
	char q[quotesize];
	int n = quote(q, r.tok, r.len + r.commalen);
	char t[maxreal];
	int len = realtext(t, v);
	std::string_view token(q, static_cast<size_t>(n)), value(t, static_cast<size_t>(len));
	(void)report(err, {"deriv: ", token, " letto come ", value,
			   ": il separatore decimale è il punto"});
}

// The diagnostic for a request that came to st; kind names the value
// awaited and limit the range it must lie in.
int badread(const runio& io, const reader& r, readstatus st, const char* kind,
	    const char* limit = "")
{
	// Large enough for the longest message, so snprintf never truncates.
	char what[128];
	switch (st) {
	case readstatus::eof:
		(void)std::snprintf(what, sizeof what, "fine dell'input mentre si attendeva %s",
				    kind);
		return fail(io.err, what);
	case readstatus::ioerr:
		return fail(io.err, "errore di lettura dello standard input", nullptr, errno);
	case readstatus::range:
		(void)std::snprintf(what, sizeof what, "non è %s valido: fuori dall'intervallo %s",
				    kind, limit);
		break;
	default:
		(void)std::snprintf(what, sizeof what, "non è %s valido", kind);
		break;
	}
	return fail(io.err, what, &r);
}

int badwrite(const runio& io)
{
	return fail(io.err, "errore di scrittura sullo standard output", nullptr, errno);
}

// Whether the answer was taken: a value, or an empty one that leaves
// the value as it was.
bool accepted(readstatus st)
{
	return st == readstatus::ok || st == readstatus::empty;
}

bool summary(FILE* out, const result& r)
{
	line l;
	begin(l);
	text(l, "Errore Massimo: ");
	rnum(l, r.errmax);
	text(l, " quando k= ");
	inum(l, r.k);
	text(l, " o x= ");
	rnum(l, r.xk);
	return emit(out, l) && std::fflush(out) == 0;
}

}  // namespace

int run(const runio& io)
{
	// What each answer must be, and the limit of its range, as the
	// diagnostic of a refused answer says them.
	static const char* intkind = "un numero intero";
	static const char* intlimit = "degli interi a 32 bit";
	static const char* realkind = "un numero reale";
	static const char* reallimit = "della precisione singola";
	reader r{io.in, {}, 0, false, 0};
	readstatus st;

	// One above the largest answer, so that the question is asked at least
	// once.  An empty answer leaves a bound at zero.
	s.ncamp = maxcamp + 1;
	s.xinf = 0;
	s.xsup = 0;

	while (s.ncamp < 1 || s.ncamp > maxcamp) {
		if (!say(io.out, "Introduci il numero di campioni da utilizzare (MAX 1000):  "))
			return badwrite(io);
		if (st = readint(r, s.ncamp); !accepted(st))
			return badread(io, r, st, intkind, intlimit);
	}
	if (!say(io.out, "Introduci l'estremo inferiore :  "))
		return badwrite(io);
	if (st = readreal(r, s.xinf); !accepted(st))
		return badread(io, r, st, realkind, reallimit);
	commanote(io.err, r, s.xinf);
	if (!say(io.out, "Introduci l'estremo superiore :  "))
		return badwrite(io);
	if (st = readreal(r, s.xsup); !accepted(st))
		return badread(io, r, st, realkind, reallimit);
	commanote(io.err, r, s.xsup);

	s.r = analyse(s.ncamp, s.xinf, s.xsup, s.t);
	if (!summary(io.out, s.r))
		return badwrite(io);

	char what[128];
	const tableresult saved = io.savetable(tablename, s.t, s.ncamp, *io.work);
	if (saved.left.name[0] != '\0') {
		(void)report(io.err, {"deriv: impossibile rimuovere ", saved.left.name, ": ",
				      std::strerror(saved.left.errnum)});
	}
	switch (saved.status) {
	case tablestatus::open:
		(void)std::snprintf(what, sizeof what, "impossibile creare %s", tablename);
		return fail(io.err, what, nullptr, saved.errnum);
	case tablestatus::write:
		(void)std::snprintf(what, sizeof what, "errore di scrittura su %s", tablename);
		return fail(io.err, what, nullptr, saved.errnum);
	case tablestatus::ok:
		break;
	}
	(void)std::snprintf(what, sizeof what, "I dati sono stati salvati nel file %s", tablename);
	if (!say(io.out, what))
		return badwrite(io);

	switch (showplots(r, io.out, io.command, st)) {
	case plotstatus::write:
		return badwrite(io);
	case plotstatus::read:
		return badread(io, r, st, "un Invio");
	case plotstatus::ok:
		break;
	}
	return 0;
}
