// Runs the program's run on arbitrary bytes as its whole input, with its
// console, diagnostics and table in scratch files.  A run that succeeds
// has written ncamp + 1 rows numbered 0..ncamp, its summary and both
// prompts, and started both commands; one that fails has written one
// diagnostic and nothing else.  Before either, a bound read by rules its
// writer may not have meant, as one typed with a decimal comma, may have
// left its note.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dialogue/run.h"
#include "tests/scratch.h"

namespace {

void require(bool ok)
{
	if (!ok)
		std::abort();
}

std::string tabletext;
int opened;
int commands;
tablework work;

// The table goes to a scratch file and is read back.
tableresult savecopy(const char*, const table& t, int32_t ncamp, tablework&)
{
	opened++;
	FILE* f = scratchfile();
	require(f != nullptr && puttable(f, t, ncamp));
	tabletext = contents(f);
	std::fclose(f);
	return {tablestatus::ok, 0, {}};
}

int command(const char*)
{
	commands++;
	return 0;
}

// The rows of a table: each begins with its index, 0, 1, ...; returns
// how many there are.
long rows(std::string_view t)
{
	long n = 0;
	while (!t.empty()) {
		size_t end = t.find('\n');
		require(end != std::string_view::npos);
		std::string_view l = t.substr(0, end);
		size_t at = l.find_first_not_of(' ');
		require(at != std::string_view::npos && at >= 1);
		require(std::strtol(std::string(l.substr(at)).c_str(), nullptr, 10) == n);
		n++;
		t.remove_prefix(end + 1);
	}
	return n;
}

// Takes from the front of d the notes on a bound read by rules its
// writer may not have meant, as one typed with a decimal comma, one line
// each; returns how many there were.
int notes(std::string_view& d)
{
	static constexpr std::string_view note = " letto come ";
	static constexpr std::string_view why[] = {
		": il separatore decimale è il punto\n", ": la barra chiude la risposta\n",
		": il numero prima dell'asterisco è un fattore di ripetizione\n",
		": il segno dopo le cifre introduce l'esponente, come la lettera E\n"};
	int n = 0;
	for (;;) {
		size_t end = d.find('\n');
		if (end == std::string_view::npos)
			return n;
		std::string_view l = d.substr(0, end + 1);
		bool known = false;
		for (std::string_view w : why)
			known |= l.ends_with(w);
		if (l.substr(0, 8) != "deriv: \"" || l.find(note) == std::string_view::npos ||
		    !known)
			return n;
		d.remove_prefix(end + 1);
		n++;
	}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	FILE* in = scratchwith(std::string(reinterpret_cast<const char*>(data), size));
	FILE* out = scratchfile();
	FILE* err = scratchfile();
	require(in != nullptr && out != nullptr && err != nullptr);
	tabletext.clear();
	opened = 0;
	commands = 0;

	runstate s;
	int status = run(runio{in, out, err, savecopy, command, &work}, s);
	const std::string consoletext = contents(out), diagtext = contents(err);
	std::fclose(in);
	std::fclose(out);
	std::fclose(err);
	std::string_view console(consoletext), diag(diagtext);

	require(notes(diag) <= 2);
	if (status == 0) {
		require(diag.empty() && opened == 1 && commands == 2);
		long n = rows(tabletext);
		require(n >= 2 && n == s.ncamp + 1);
		require(console.find(" Errore Massimo: ") != std::string_view::npos);
		require(console.ends_with(
			" Press Return per visualizzare il grafico dell'errore\n"));
	} else {
		require(status == 1);
		require(diag.substr(0, 7) == "deriv: " && diag.find('\n') == diag.size() - 1);
		require(commands < 2);
		if (opened == 0)
			require(console.find(" Errore Massimo: ") == std::string_view::npos);
	}
	return 0;
}
