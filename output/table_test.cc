#include "output/table.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogue/freefmt.h"

namespace {

// A stream that takes `room` bytes and then fails with ENOSPC, as a
// full disk does; with `badclose` its close fails too.
struct sink {
	std::string got;
	size_t room;
	bool badclose;
};

ssize_t sinkwrite(void* c, const char* buf, size_t n)
{
	sink& s = *static_cast<sink*>(c);
	if (s.got.size() + n > s.room) {
		errno = ENOSPC;
		return -1;
	}
	s.got.append(buf, n);
	return static_cast<ssize_t>(n);
}

int sinkclose(void* c)
{
	if (static_cast<sink*>(c)->badclose) {
		errno = EIO;
		return -1;
	}
	return 0;
}

// A small buffer, so that a table of a few lines is written in many
// pieces, each of which may fail.
constexpr size_t sinkbuf = 1000;
char buf[sinkbuf];

sink* current;
FILE* opensink()
{
	FILE* f = fopencookie(current, "w",
			      cookie_io_functions_t{nullptr, sinkwrite, nullptr, sinkclose});
	std::setvbuf(f, buf, _IOFBF, sinkbuf);
	return f;
}

FILE* openfails()
{
	errno = EACCES;
	return nullptr;
}

std::string saved(const table& t, int32_t ncamp)
{
	sink s{"", SIZE_MAX, false};
	current = &s;
	int errnum = 0;
	EXPECT_EQ(savetable(opensink, t, ncamp, errnum), tablestatus::ok);
	return s.got;
}

std::vector<std::string> lines(const std::string& s)
{
	std::vector<std::string> v;
	std::istringstream in(s);
	for (std::string l; std::getline(in, l);)
		v.push_back(l);
	return v;
}

std::vector<std::string> fields(const std::string& l)
{
	std::vector<std::string> v;
	std::istringstream in(l);
	for (std::string f; in >> f;)
		v.push_back(f);
	return v;
}

TEST(Table, Text)
{
	table t;
	analyse(4, 0, 1, t);
	// clang-format off
	EXPECT_EQ(saved(t, 4),
	          "    0               0               0               1      0.98961586     0.010384142\n"
	          "    1            0.25      0.24740396       0.9689124      0.92808634     0.040826082\n"
	          "    2             0.5      0.47942555      0.87758255       0.8088529      0.06872964\n"
	          "    3            0.75       0.6816388      0.73168886       0.6393287      0.09236014\n"
	          "    4               1      0.84147096       0.5403023      0.46980453      0.07049775\n");
	// clang-format on
}

bool ends(const std::string& l, size_t c)
{
	return l[c] != ' ' && (c + 1 == l.size() || l[c + 1] == ' ');
}

// Every row ends each column at the same place, whatever its numbers.
TEST(Table, ColumnsAligned)
{
	table t;
	for (int i = 0; i <= 3; i++) {
		t.x[i] = -1.00000775e-36f;
		t.fx[i] = i == 0 ? 0.0f : -std::numeric_limits<float>::infinity();
		t.dfx[i] = std::numeric_limits<float>::quiet_NaN();
		t.dnum[i] = 1e-45f * static_cast<float>(i);
		t.err[i] = 123456789.0f;
	}
	std::vector<std::string> v = lines(saved(t, 3));
	ASSERT_EQ(v.size(), 4u);
	for (const std::string& l : v) {
		EXPECT_EQ(l[0], ' ');
		EXPECT_EQ(fields(l).size(), 6u) << l;
		ASSERT_EQ(l.size(), v[0].size()) << l;
		for (size_t c = 0; c < l.size(); c++)
			EXPECT_EQ(ends(l, c), ends(v[0], c))
				<< "a field ends at " << c << " in only one of\n"
				<< l << "\n"
				<< v[0];
	}
}

TEST(Table, ThousandIntervals)
{
	table t;
	analyse(maxcamp, -3, 3, t);
	std::vector<std::string> v = lines(saved(t, maxcamp));
	ASSERT_EQ(v.size(), 1001u);
	for (int i = 0; i <= maxcamp; i++)
		EXPECT_EQ(fields(v[i])[0], std::to_string(i));
}

// Equal bounds: every row but the abscissa and the two exact columns is
// not-a-number, still six columns.
TEST(Table, NotANumberRows)
{
	table t;
	analyse(5, 2, 2, t);
	for (const std::string& l : lines(saved(t, 5))) {
		std::vector<std::string> f = fields(l);
		ASSERT_EQ(f.size(), 6u) << l;
		EXPECT_EQ(f[1], "2");
		EXPECT_EQ(f[4], "NaN");
		EXPECT_EQ(f[5], "NaN");
	}
}

// What the file holds reads back to what the analysis stored, bit for bit.
TEST(Table, ReadsBackExactly)
{
	struct {
		int32_t ncamp;
		float xinf, xsup;
	} runs[] = {{1000, -7, 11},
		    {3, 0.1f, 0.2f},
		    {17, 1e-30f, 1e-29f},
		    {9, -1e30f, 1e30f},
		    {2, 0, std::numeric_limits<float>::infinity()},
		    {6, 5, 5}};
	for (const auto& r : runs) {
		table t;
		analyse(r.ncamp, r.xinf, r.xsup, t);
		std::vector<std::string> v = lines(saved(t, r.ncamp));
		ASSERT_EQ(v.size(), static_cast<size_t>(r.ncamp) + 1);
		for (int i = 0; i <= r.ncamp; i++) {
			std::vector<std::string> f = fields(v[i]);
			const float* col[] = {t.x, t.fx, t.dfx, t.dnum, t.err};
			for (int c = 0; c < 5; c++) {
				float back;
				ASSERT_EQ(parsereal(f[c + 1], back), readstatus::ok) << f[c + 1];
				float want = col[c][i];
				if (std::isnan(want))
					EXPECT_TRUE(std::isnan(back)) << f[c + 1];
				else
					EXPECT_EQ(std::bit_cast<uint32_t>(back),
						  std::bit_cast<uint32_t>(want))
						<< f[c + 1];
			}
		}
	}
}

// Every write is checked, the one at the close too: whatever byte the
// device fills up at, the save fails with the device's reason.
TEST(Table, EveryWriteChecked)
{
	table t;
	analyse(100, 0, 1, t);
	const size_t size = saved(t, 100).size();
	ASSERT_GT(size, 4u * sinkbuf);
	for (size_t room = 0; room <= size; room++) {
		sink s{"", room, false};
		current = &s;
		int errnum = 0;
		tablestatus st = savetable(opensink, t, 100, errnum);
		if (room < size) {
			ASSERT_EQ(st, tablestatus::write) << room;
			ASSERT_EQ(errnum, ENOSPC) << room;
		} else {
			ASSERT_EQ(st, tablestatus::ok);
		}
	}
}

TEST(Table, FailedCloseIsAFailure)
{
	table t;
	analyse(4, 0, 1, t);
	sink s{"", SIZE_MAX, true};
	current = &s;
	int errnum = 0;
	EXPECT_EQ(savetable(opensink, t, 4, errnum), tablestatus::write);
	EXPECT_EQ(errnum, EIO);
}

TEST(Table, FailedOpen)
{
	table t;
	analyse(4, 0, 1, t);
	int errnum = 0;
	EXPECT_EQ(savetable(openfails, t, 4, errnum), tablestatus::open);
	EXPECT_EQ(errnum, EACCES);
}

}  // namespace
