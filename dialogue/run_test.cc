// The run sequence, with stand-ins for its console, its table and the
// commands it starts.
#include "dialogue/run.h"

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/scratch.h"

namespace {

// What a run was given and what it left, all in memory.
std::vector<std::string> commands;
std::vector<long> written;  // how much of the console was out when each ran
FILE* out;
int opened;
int openerr;                // when set, opening the table fails with this errno
const tableresult* answer;  // when set, what saving the table gives

int record(const char* cmd)
{
	std::fflush(out);
	commands.push_back(cmd);
	written.push_back(std::ftell(out));
	return 127;  // as a shell that found no gnuplot
}

std::string savedas;  // the name the run saved its table as
tablework work;       // given to the run, which passes it on

tableresult savetmp(const char* name, const table& t, int32_t ncamp, tablework&)
{
	opened++;
	savedas = name;
	if (answer != nullptr)
		return *answer;
	if (openerr != 0)
		return {tablestatus::open, openerr, {}};
	FILE* f = scratchfile();
	bool ok = puttable(f, t, ncamp);
	std::fclose(f);
	return {ok ? tablestatus::ok : tablestatus::write, ok ? 0 : errno, {}};
}

// The state that every run of these tests is given: one, as the program
// has one, so that a run that took anything from the run before it shows.
runstate state;

struct session {
	int status;
	std::string out, err;
};

session runwith(const std::string& answers, FILE* console = nullptr)
{
	commands.clear();
	written.clear();
	opened = 0;
	FILE* in = scratchwith(answers);
	out = console != nullptr ? console : scratchfile();
	FILE* err = scratchfile();
	session s;
	s.status = run(runio{in, out, err, savetmp, record, &work}, state);
	s.out = console != nullptr ? "" : contents(out);
	s.err = contents(err);
	std::fclose(in);
	if (console == nullptr)
		std::fclose(out);
	std::fclose(err);
	return s;
}

const std::string count = " Introduci il numero di campioni da utilizzare (MAX 1000):  \n";
const std::string lower = " Introduci l'estremo inferiore :  \n";
const std::string upper = " Introduci l'estremo superiore :  \n";
const std::string saved = " I dati sono stati salvati nel file deriv_data\n";
const std::string plot1 = " Press Return per visualizzare il grafico\n";
const std::string plot2 = " Press Return per visualizzare il grafico dell'errore\n";

TEST(Run, WholeSession)
{
	session s = runwith("4\n0\n1\n\nanything typed\n");
	EXPECT_EQ(s.status, 0);
	EXPECT_EQ(s.out, count + lower + upper +
				 " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n" + saved +
				 plot1 + plot2);
	EXPECT_EQ(s.err, "");
	EXPECT_EQ(opened, 1);
	EXPECT_EQ(savedas, "deriv_data");
	ASSERT_EQ(commands.size(), 2u);
	EXPECT_EQ(commands[0], "gnuplot -p deriv_plot.plt");
	EXPECT_EQ(commands[1], "gnuplot -p errore.plt");
}

// A count outside 1..1000, or no count, brings the question back alone.
struct askcase {
	const char* answers;
	int asked;
	int32_t ncamp;  // what the run came to
};

const askcase asks[] = {
	{"1\n", 1, 1},
	{"1000\n", 1, 1000},
	{"0\n1\n", 2, 1},
	{"-5\n1\n", 2, 1},
	{"1001\n1\n", 2, 1},
	{"0\n2000\n50\n", 3, 50},
	{",\n/\n3*\n\n\n7\n", 4, 7},
	{"12 7\n", 1, 12},
};

TEST(Run, CountAskedUntilInRange)
{
	for (const askcase& c : asks) {
		session s = runwith(std::string(c.answers) + "0\n1\n\n\n");
		EXPECT_EQ(s.status, 0) << c.answers << s.err;
		std::string want;
		for (int i = 0; i < c.asked; i++)
			want += count;
		EXPECT_EQ(s.out.substr(0, want.size() + lower.size()), want + lower) << c.answers;
		EXPECT_EQ(state.ncamp, c.ncamp) << c.answers;
	}
}

TEST(Run, EmptyBoundsAreZero)
{
	session s = runwith("4\n,\n/\n\n\n");
	EXPECT_EQ(s.status, 0);
	EXPECT_EQ(state.xinf, 0.0f);
	EXPECT_EQ(state.xsup, 0.0f);
	EXPECT_NE(s.out.find(" Errore Massimo: NaN quando k= 0 o x= 0\n"), std::string::npos)
		<< s.out;
}

TEST(Run, SummaryOfReversedAndEqualBounds)
{
	session s = runwith("2\n-1\n1\n\n\n");
	EXPECT_NE(s.out.find(" quando k= 0 o x= -1\n"), std::string::npos) << s.out;
	s = runwith("1000\n3\n3\n\n\n");
	EXPECT_NE(s.out.find(" Errore Massimo: NaN quando k= 0 o x= 3\n"), std::string::npos)
		<< s.out;
	// From 1 the grid rises by the length, 1, whichever bound is larger.
	s = runwith("4\n1\n0\n\n\n");
	EXPECT_EQ(s.status, 0);
	EXPECT_EQ(s.out, runwith("4\n1\n2\n\n\n").out);
	EXPECT_NE(s.out.find(" quando k= 4 o x= 2\n"), std::string::npos) << s.out;
}

// A bound read by rules its writer may not have meant, as one typed with
// a decimal comma, is read by them, and one line on the diagnostic
// stream says how; nothing else changes.
struct notecase {
	const char* answers;
	const char* err;
	const char* summary;
};

const notecase notes[] = {
	{"4\n0,5\n1\n\n\n", "deriv: \"0,5\" letto come 0: il separatore decimale è il punto\n",
	 " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"},
	{"4\n0\n1,5\n\n\n", "deriv: \"1,5\" letto come 1: il separatore decimale è il punto\n",
	 " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"},
	{"4\n-0,25\n  1,75 2\n\n\n",
	 "deriv: \"-0,25\" letto come -0: il separatore decimale è il punto\n"
	 "deriv: \"1,75\" letto come 1: il separatore decimale è il punto\n",
	 " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"},
	{"4\n0.5\n1\n\n\n", "", " Errore Massimo: 0.049577177 quando k= 3 o x= 0.875\n"},
	{"4\n0\n12 7\n\n\n", "", nullptr},
	{"12 7\n0\n1\n\n\n", "", nullptr},
	{"4,5\n0\n1\n\n\n", "", " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"},
	{"4\n0\n1\n0,5\n0,5\n", "", " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"},
	{"4\n0\n1/2\n\n\n", "deriv: \"1/2\" letto come 1: la barra chiude la risposta\n",
	 " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"},
	{"4\n0\n2*1\n\n\n",
	 "deriv: \"2*1\" letto come 1: il numero prima dell'asterisco è un fattore di "
	 "ripetizione\n",
	 " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"},
	{"4\n0\n1-0\n\n\n",
	 "deriv: \"1-0\" letto come 1: il segno dopo le cifre introduce l'esponente, come la "
	 "lettera E\n",
	 " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"},
	{"4/2\n0\n1\n\n\n", "", " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"},
	{"4\n0/\n1/ 2\n\n\n", "", " Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"},
};

TEST(Run, ReadAnotherWayNoted)
{
	for (const notecase& c : notes) {
		session s = runwith(c.answers);
		EXPECT_EQ(s.status, 0) << c.answers;
		EXPECT_EQ(s.err, c.err) << c.answers;
		if (c.summary != nullptr) {
			EXPECT_NE(s.out.find(c.summary), std::string::npos) << c.answers << s.out;
		}
		EXPECT_EQ(commands.size(), 2u) << c.answers;
	}
	// The console is the same as with the value the note names.
	EXPECT_EQ(runwith("4\n0,5\n1\n\n\n").out, runwith("4\n0\n1\n\n\n").out);
}

// Each failure: the diagnostic, what was written before it, and that no
// later stage ran.
struct failcase {
	const char* answers;
	const char* err;
	int questions;  // console lines written
	int opened;     // the table file was created
	size_t commands;
};

const failcase fails[] = {
	{"", "deriv: fine dell'input mentre si attendeva un numero intero\n", 1, 0, 0},
	{"0\n\n\n", "deriv: fine dell'input mentre si attendeva un numero intero\n", 2, 0, 0},
	{"abc\n", "deriv: \"abc\" non è un numero intero valido\n", 1, 0, 0},
	{"4.5\n", "deriv: \"4.5\" non è un numero intero valido\n", 1, 0, 0},
	{"3*x\n", "deriv: \"3*x\" non è un numero intero valido\n", 1, 0, 0},
	{"2147483648\n",
	 "deriv: \"2147483648\" non è un numero intero valido: fuori dall'intervallo degli interi "
	 "a 32 bit\n",
	 1, 0, 0},
	{"4\n", "deriv: fine dell'input mentre si attendeva un numero reale\n", 2, 0, 0},
	{"4\nzero\n", "deriv: \"zero\" non è un numero reale valido\n", 2, 0, 0},
	{"4\n0\n1e39\n",
	 "deriv: \"1e39\" non è un numero reale valido: fuori dall'intervallo rappresentabile "
	 "in precisione singola\n",
	 3, 0, 0},
	{"4\n0\n", "deriv: fine dell'input mentre si attendeva un numero reale\n", 3, 0, 0},
	{"4\n0\n1\n", "deriv: fine dell'input mentre si attendeva un Invio\n", 6, 1, 0},
	{"4\n0\n1\n\n", "deriv: fine dell'input mentre si attendeva un Invio\n", 7, 1, 1},
	{"4\n\x01\t\xff\"\n", "deriv: \"\\x01\" non è un numero reale valido\n", 2, 0, 0},
	// Letters are quoted as typed, where they are UTF-8 and no control
	// character; any other byte as its code.
	{"\xc3\xa8\n", "deriv: \"è\" non è un numero intero valido\n", 1, 0, 0},
	{"4\n\xcf\x80\n", "deriv: \"π\" non è un numero reale valido\n", 2, 0, 0},
	{"4\n2\xf0\x9d\x9c\x8b\n", "deriv: \"2𝜋\" non è un numero reale valido\n", 2, 0, 0},
	{"4\n\xc2\x85x\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82\n",
	 "deriv: \"\\xc2\\x85x\\xc0\\xaf\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80\\xe2\\x82\" non è un "
	 "numero "
	 "reale valido\n",
	 2, 0, 0},
};

TEST(Run, FailuresEndTheRun)
{
	for (const failcase& c : fails) {
		session s = runwith(c.answers);
		EXPECT_EQ(s.status, 1) << c.answers;
		EXPECT_EQ(s.err, c.err) << c.answers;
		int lines = 0;
		for (char ch : s.out)
			lines += ch == '\n';
		EXPECT_EQ(lines, c.questions) << c.answers;
		EXPECT_EQ(opened, c.opened) << c.answers;
		EXPECT_EQ(commands.size(), c.commands) << c.answers;
	}
}

TEST(Run, LongAnswers)
{
	session s = runwith(std::string(600, '7') + "\n");
	EXPECT_EQ(s.status, 1);
	EXPECT_EQ(s.err, "deriv: \"" + std::string(40, '7') +
				 "...\" non è un numero intero valido: fuori dall'intervallo degli "
				 "interi a 32 bit\n");
	s = runwith(std::string(600, 'x') + "\n");
	EXPECT_EQ(s.err,
		  "deriv: \"" + std::string(40, 'x') + "...\" non è un numero intero valido\n");
	// A letter that the cut would split is quoted whole.
	s = runwith(std::string(39, 'x') + "\xcf\x80\xcf\x80\n");
	EXPECT_EQ(s.err,
		  "deriv: \"" + std::string(39, 'x') + "π...\" non è un numero intero valido\n");

	// A long answer that is a number is one.
	s = runwith(std::string(600, '0') + "4\n0\n0." + std::string(600, '0') + "1e601\n\n\n");
	EXPECT_EQ(s.status, 0) << s.err;
	EXPECT_NE(s.out.find(" Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\n"),
		  std::string::npos)
		<< s.out;
}

TEST(Run, TableThatCannotBeCreated)
{
	openerr = EISDIR;
	session s = runwith("4\n0\n1\n\n\n");
	openerr = 0;
	EXPECT_EQ(s.status, 1);
	EXPECT_EQ(s.err, "deriv: impossibile creare deriv_data: È una directory\n");
	EXPECT_EQ(s.out.find(saved), std::string::npos);
	EXPECT_EQ(s.out.find(plot1), std::string::npos);
	EXPECT_TRUE(commands.empty());
}

// A new file that the save left beside the table is named on the
// diagnostic stream, before the failure where the save failed, and the
// run goes on where it did not.
TEST(Run, LeftoverNamed)
{
	const std::string left =
		"deriv: impossibile rimuovere .deriv.abc123: Operazione non permessa\n";
	struct leftcase {
		tablestatus st;
		int errnum;
		int status;
		std::string err;
	} cases[] = {
		{tablestatus::ok, 0, 0, left},
		{tablestatus::write, ENOSPC, 1,
		 left + "deriv: errore di scrittura su deriv_data: Spazio esaurito sul device\n"},
	};
	for (const leftcase& c : cases) {
		tableresult r{c.st, c.errnum, {".deriv.abc123", EPERM}};
		answer = &r;
		session s = runwith("4\n0\n1\n\n\n");
		answer = nullptr;
		EXPECT_EQ(s.status, c.status);
		EXPECT_EQ(s.err, c.err);
		EXPECT_EQ(s.out.find(saved) != std::string::npos, c.status == 0);
		EXPECT_EQ(commands.size(), c.status == 0 ? 2u : 0u);
	}
}

TEST(Run, ConsoleThatCannotBeWritten)
{
	FILE* full = fullstream();
	if (full == nullptr)
		GTEST_SKIP() << "no full device on this system";
	session s = runwith("4\n0\n1\n\n\n", full);
	std::fclose(full);
	EXPECT_EQ(s.status, 1);
	EXPECT_EQ(s.err,
		  "deriv: errore di scrittura sullo standard output: Spazio esaurito sul device\n");
	EXPECT_EQ(opened, 0);
}

// Each command runs right after its prompt, and the second prompt comes
// only after the first command has ended.
TEST(Run, PromptsAndCommandsInOrder)
{
	session s = runwith("4\n0\n1\n\n\n");
	ASSERT_EQ(written.size(), 2u);
	EXPECT_EQ(s.out.substr(0, written[0]), s.out.substr(0, s.out.size() - plot2.size()));
	EXPECT_EQ(s.out.substr(written[0] - plot1.size(), plot1.size()), plot1);
	EXPECT_EQ(static_cast<size_t>(written[1]), s.out.size());
}

// Runs start afresh: the count of one run does not carry into the next.
TEST(Run, EachRunAsksAgain)
{
	runwith("7\n0\n1\n\n\n");
	session s = runwith("0\n3\n0\n1\n\n\n");
	EXPECT_EQ(s.out.substr(0, 2 * count.size()), count + count);
}

}  // namespace
