// What the scratch files of the unit tests share on every system.
#include "tests/scratch.h"

#include <fstream>
#include <iterator>

#include "output/table.h"

FILE* scratchwith(const std::string& s)
{
	FILE* f = scratchfile();
	if (f != nullptr && (std::fwrite(s.data(), 1, s.size(), f) != s.size() ||
			     std::fseek(f, 0, SEEK_SET) != 0)) {
		(void)std::fclose(f);
		return nullptr;
	}
	return f;
}

std::string contents(FILE* f)
{
	std::string s;
	if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0)
		return s;
	char buf[4096];
	for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
		s.append(buf, n);
	return s;
}

std::string systemlines(const std::string& s)
{
	std::string out;
	for (char c : s) {
		if (c == '\n')
			out += lineend;
		else
			out += c;
	}
	return out;
}

std::string slurp(const std::filesystem::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putfile(const std::filesystem::path& path, const std::string& text)
{
	std::ofstream(path, std::ios::binary) << text;
}

bool puttable(FILE* f, const table& t, int32_t ncamp)
{
	static char buf[1 << 16];
	for (int32_t next = 0; next <= ncamp;) {
		size_t n = tablerows(buf, sizeof buf, t, ncamp, next, lineend);
		if (std::fwrite(buf, 1, n, f) != n)
			return false;
	}
	return std::fflush(f) == 0;
}
