// Sends arbitrary bytes through every kind of request until the input ends.
// Every request comes to one of its outcomes and takes at least one byte;
// a value read writes and reads back unchanged; a refused answer leaves
// the variable alone.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <string>

#include "dialogue/freefmt.h"
#include "dialogue/text.h"
#include "tests/scratch.h"

namespace {

void require(bool ok)
{
	if (!ok)
		std::abort();
}

readstatus integer(reader& r)
{
	const int32_t unset = 123456789;
	int32_t v = unset;
	readstatus st = readint(r, v);
	if (st == readstatus::ok) {
		char s[16];
		auto e = std::to_chars(s, s + sizeof s, v);
		int32_t back = 0;
		require(parseint(std::string_view(s, e.ptr - s), back) == readstatus::ok &&
			back == v);
	} else {
		require(v == unset);
	}
	return st;
}

readstatus real(reader& r)
{
	const uint32_t unset = 0x12345678;
	float v = std::bit_cast<float>(unset);
	readstatus st = readreal(r, v);
	// A token kept whole reads the same from its text as from the stream.
	bool comma = r.len == 1 && (r.tok[0] == ',' || r.tok[0] == '/');
	if ((st == readstatus::ok || st == readstatus::bad || st == readstatus::range) &&
	    r.len < maxtok && !comma) {
		float w = std::bit_cast<float>(unset);
		require(parsereal(std::string_view(r.tok, r.len), w) == st);
		require(std::bit_cast<uint32_t>(w) == std::bit_cast<uint32_t>(v));
	}
	if (st == readstatus::ok) {
		char s[maxreal];
		int n = realtext(s, v);
		require(n > 0 && n <= 15);
		float back = 0;
		require(parsereal(std::string_view(s, n), back) == readstatus::ok);
		require(std::bit_cast<uint32_t>(back) == std::bit_cast<uint32_t>(v));
	} else {
		require(std::bit_cast<uint32_t>(v) == unset);
	}
	return st;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Each kind alone, then the three in turn.
	const std::string input(reinterpret_cast<const char*>(data), size);
	for (int mode = 0; mode < 4; mode++) {
		FILE* f = scratchwith(input);
		require(f != nullptr);
		reader r{f, {}, 0, readnote::none, 0};
		for (size_t n = 0;; n++) {
			int kind = mode < 3 ? mode : static_cast<int>(n % 3);
			readstatus st = kind == 0 ? integer(r) : kind == 1 ? real(r) : readline(r);
			require(r.len >= 0 && r.len <= maxtok);
			require(st != readstatus::ioerr);
			if (st == readstatus::eof)
				break;
			require(n < size);
		}
		std::fclose(f);
	}
	return 0;
}
