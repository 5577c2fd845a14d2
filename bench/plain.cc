// The plainest program that does a run's work with <cstdio> and
// std::to_chars alone: the same questions, the same arithmetic, the same
// table and the same two commands, with none of deriv's checks, free-format
// reading or layout.  bench/run.sh times deriv against it.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static float x[1001], fx[1001], dfx[1001], dnum[1001], err[1001];

static float readreal()
{
	char s[256];
	float v = 0;
	if (std::fgets(s, sizeof s, stdin) != nullptr)
		std::from_chars(s, s + std::strlen(s), v);
	return v;
}

static char* put(char* p, float v)
{
	*p++ = ' ';
	return std::to_chars(p, p + 32, v).ptr;
}

int main()
{
	int n = 1001;
	while (n < 1 || n > 1000) {
		std::puts(" Introduci il numero di campioni da utilizzare (MAX 1000):  ");
		std::fflush(stdout);
		n = static_cast<int>(readreal());
	}
	std::puts(" Introduci l'estremo inferiore :  ");
	std::fflush(stdout);
	float a = readreal();
	std::puts(" Introduci l'estremo superiore :  ");
	std::fflush(stdout);
	float b = readreal();

	using ld = long double;
	float h = static_cast<float>(std::fabs(static_cast<ld>(b) - a) / n);
	for (int i = 0; i <= n; i++) {
		x[i] = static_cast<float>(static_cast<ld>(i) * h + a);
		fx[i] = static_cast<float>(std::sin(static_cast<ld>(x[i])));
		dfx[i] = static_cast<float>(std::cos(static_cast<ld>(x[i])));
	}
	for (int i = 0; i < n; i++)
		dnum[i] = static_cast<float>((static_cast<ld>(fx[i + 1]) - fx[i]) / h);
	dnum[n] = n > 1 ? static_cast<float>(2 * static_cast<ld>(dnum[n - 1]) - dnum[n - 2])
			: dnum[0];
	int k = 0;
	for (int i = 0; i <= n; i++) {
		err[i] = static_cast<float>(std::fabs(static_cast<ld>(dnum[i]) - dfx[i]));
		if (err[i] > err[k])
			k = i;
	}

	char line[256];
	char* p = line;
	p = std::to_chars(std::strcpy(p, " Errore Massimo: ") + 17, line + 256, err[k]).ptr;
	p = std::to_chars(std::strcpy(p, " quando k= ") + 11, line + 256, k).ptr;
	p = std::to_chars(std::strcpy(p, " o x= ") + 6, line + 256, x[k]).ptr;
	*p = '\0';
	std::puts(line);

	FILE* f = std::fopen("deriv_data", "w");
	for (int i = 0; i <= n; i++) {
		p = line;
		*p++ = ' ';
		p = std::to_chars(p, line + 256, i).ptr;
		p = put(put(put(put(put(p, x[i]), fx[i]), dfx[i]), dnum[i]), err[i]);
		*p++ = '\n';
		std::fwrite(line, 1, p - line, f);
	}
	std::fclose(f);
	std::puts(" I dati sono stati salvati nel file deriv_data");
	std::puts(" Press Return per visualizzare il grafico");
	std::fflush(stdout);
	if (std::fgets(line, sizeof line, stdin) == nullptr ||
	    std::system("gnuplot -p deriv_plot.plt") < 0)
		return 1;
	std::puts(" Press Return per visualizzare il grafico dell'errore");
	std::fflush(stdout);
	if (std::fgets(line, sizeof line, stdin) == nullptr ||
	    std::system("gnuplot -p errore.plt") < 0)
		return 1;
	return 0;
}
