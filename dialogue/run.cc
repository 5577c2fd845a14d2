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
#include "dialogue/syserror.h"
#include "dialogue/text.h"
#include "output/plot.h"
#include "output/table.h"

namespace {

// Quoted characters of a refused answer; the rest is elided.
constexpr int maxquote = 40;

// Room for a quoted token: every byte may take four characters.
constexpr int quotesize = 4 * maxquote + 8;

// The length of the UTF-8 sequence of a character that is no control
// character at s, of the len bytes there; 0 where s starts none.
int letter(const unsigned char* s, int len)
{
	unsigned char c = s[0];
	if (c >= 0x20 && c < 0x7f)
		return 1;
	// The lead byte gives the length and the range of the byte after it,
	// which rules out overlong forms, surrogates and values past U+10FFFF.
	int n = 0;
	unsigned char lo = 0x80, hi = 0xbf;
	if (c >= 0xc2 && c <= 0xdf)
		n = 2;
	else if (c >= 0xe0 && c <= 0xef)
		n = 3;
	else if (c >= 0xf0 && c <= 0xf4)
		n = 4;
	if (n == 0 || n > len)
		return 0;
	if (c == 0xe0)
		lo = 0xa0;
	else if (c == 0xed)
		hi = 0x9f;
	else if (c == 0xf0)
		lo = 0x90;
	else if (c == 0xf4)
		hi = 0x8f;
	if (s[1] < lo || s[1] > hi)
		return 0;
	for (int i = 2; i < n; i++)
		if (s[i] < 0x80 || s[i] > 0xbf)
			return 0;
	// U+0080..U+009F are control characters too.
	return c == 0xc2 && s[1] < 0xa0 ? 0 : n;
}

// Writes into q the first maxquote bytes of s[0..len) between quotes,
// with the rest of a character they cut, as written where they are UTF-8
// and no control character, any other byte as \xhh, and "..." where
// there were more; returns the length.
int quote(char* q, const char* s, int len)
{
	const auto* u = reinterpret_cast<const unsigned char*>(s);
	int n = 0;
	q[n++] = '"';
	int i = 0;
	while (i < len && i < maxquote) {
		int k = letter(u + i, len - i);
		if (k == 0) {
			n += std::snprintf(q + n, 5, "\\x%02x", u[i]);
			i++;
		} else {
			std::memcpy(q + n, s + i, static_cast<size_t>(k));
			n += k;
			i += k;
		}
	}
	if (i < len)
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
		(void)report(err, {"deriv: ", quoted, what, ": ", syserror(errnum)});
	else
		(void)report(err, {"deriv: ", quoted, what});
	return 1;
}

// A bound read by rules its writer may not have meant (freefmt.h's
// readnote), as 0,5 read as 0, gets one line on the diagnostic stream
// that says how it was read, and the run goes on as before.  The note
// changes nothing of the run, so one that cannot be written is let be.
void note(FILE* err, const reader& r, readstatus st, float v)
{
	const char* why = nullptr;
	switch (r.note) {
	case readnote::comma:
		why = ": il separatore decimale è il punto";
		break;
	case readnote::slash:
		why = ": la barra chiude la risposta";
		break;
	case readnote::repeat:
		why = ": il numero prima dell'asterisco è un fattore di ripetizione";
		break;
	case readnote::exponent:
		why = ": il segno dopo le cifre introduce l'esponente, come la lettera E";
		break;
	case readnote::none:
		break;
	}
	if (why == nullptr || st != readstatus::ok)
		return;
	char q[quotesize];
	int n = quote(q, r.tok, r.len + r.notelen);
	char t[maxreal];
	int len = realtext(t, v);
	std::string_view token(q, static_cast<size_t>(n)), value(t, static_cast<size_t>(len));
	(void)report(err, {"deriv: ", token, " letto come ", value, why});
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

int run(const runio& io, runstate& s)
{
	// What each answer must be, and the limit of its range, as the
	// diagnostic of a refused answer says them.
	constexpr const char* intkind = "un numero intero";
	constexpr const char* intlimit = "degli interi a 32 bit";
	constexpr const char* realkind = "un numero reale";
	constexpr const char* reallimit = "rappresentabile in precisione singola";
	reader r{io.in, {}, 0, readnote::none, 0};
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
	note(io.err, r, st, s.xinf);
	if (!say(io.out, "Introduci l'estremo superiore :  "))
		return badwrite(io);
	if (st = readreal(r, s.xsup); !accepted(st))
		return badread(io, r, st, realkind, reallimit);
	note(io.err, r, st, s.xsup);

	s.r = analyse(s.ncamp, s.xinf, s.xsup, s.t);
	if (!summary(io.out, s.r))
		return badwrite(io);

	char what[128];
	const tableresult saved = io.savetable(tablename, s.t, s.ncamp, *io.work);
	if (saved.left.name[0] != '\0') {
		(void)report(io.err, {"deriv: impossibile rimuovere ", saved.left.name, ": ",
				      syserror(saved.left.errnum)});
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
