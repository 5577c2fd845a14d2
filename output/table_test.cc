#include "output/table.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dialogue/freefmt.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder of the test's own, removed with everything in it.
struct folder {
	fs::path p;

	folder()
	{
		char t[] = "/tmp/deriv-table-XXXXXX";
		p = mkdtemp(t);
	}
	~folder()
	{
		std::error_code ec;
		fs::permissions(p, fs::perms::owner_all, ec);
		fs::remove_all(p, ec);
	}
	std::string operator/(const std::string& name) const { return (p / name).string(); }
};

std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put(const std::string& path, const std::string& text)
{
	std::ofstream(path, std::ios::binary) << text;
}

// The names a folder holds, in order.
std::vector<std::string> names(const fs::path& dir)
{
	std::vector<std::string> v;
	for (const auto& e : fs::directory_iterator(dir))
		v.push_back(e.path().filename().string());
	std::sort(v.begin(), v.end());
	return v;
}

std::string saved(const table& t, int32_t ncamp)
{
	folder d;
	int errnum = 0;
	EXPECT_EQ(savetable((d / "deriv_data").c_str(), t, ncamp, errnum), tablestatus::ok)
		<< std::strerror(errnum);
	return slurp(d / "deriv_data");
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

const std::string old = " an old\n table\n";

// Four intervals on [0, 1], and their table as it is saved.
struct sample {
	table t;
	std::string whole;
};

sample four()
{
	sample s;
	analyse(4, 0, 1, s.t);
	s.whole = saved(s.t, 4);
	return s;
}

// A file-size limit that the disk sets at any byte of the table: the
// save fails with the system's reason, and the old table is as it was,
// with nothing left beside it.  The limit is a real one, met by the
// program's own writes, short ones among them.
TEST(Table, EveryWriteChecked)
{
	struct rlimit was;
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
	for (int32_t ncamp : {100, maxcamp}) {
		table t;
		analyse(ncamp, 0, 1, t);
		const std::string whole = saved(t, ncamp);
		std::vector<size_t> rooms;
		for (size_t room = 0; room <= whole.size(); room += ncamp == 100 ? 7 : 4099)
			rooms.push_back(room);
		for (size_t room :
		     {size_t{65535}, size_t{65536}, size_t{65537}, whole.size() - 1, whole.size()})
			rooms.push_back(room);
		for (size_t room : rooms) {
			folder d;
			put(d / "deriv_data", old);
			struct rlimit lim = was;
			lim.rlim_cur = room;
			ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
			int errnum = 0;
			tablestatus st = savetable((d / "deriv_data").c_str(), t, ncamp, errnum);
			ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &was), 0);
			ASSERT_EQ(names(d.p), std::vector<std::string>{"deriv_data"}) << room;
			if (room < whole.size()) {
				ASSERT_EQ(st, tablestatus::write) << room;
				ASSERT_EQ(errnum, EFBIG) << room;
				ASSERT_EQ(slurp(d / "deriv_data"), old) << room;
			} else {
				ASSERT_EQ(st, tablestatus::ok) << room;
				ASSERT_EQ(slurp(d / "deriv_data"), whole) << room;
			}
		}
	}
}

mode_t mode(const std::string& path)
{
	struct stat st;
	EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
	return st.st_mode & 07777;
}

ino_t inode(const std::string& path)
{
	struct stat st;
	EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
	return st.st_ino;
}

// An old table is replaced by a new file, which keeps its permission
// bits; a new table gets 0666 less the umask.
TEST(Table, ReplacedWithItsPermissions)
{
	const auto& [t, whole] = four();
	folder d;
	const std::string file = d / "deriv_data";
	int errnum = 0;
	for (mode_t mask : {022, 077, 002}) {
		mode_t was = umask(mask);
		std::filesystem::remove(file);
		EXPECT_EQ(savetable(file.c_str(), t, 4, errnum), tablestatus::ok);
		umask(was);
		EXPECT_EQ(mode(file), 0666 & ~mask) << mask;
	}
	put(file, old);
	ASSERT_EQ(chmod(file.c_str(), 0604), 0);
	ino_t before = inode(file);
	EXPECT_EQ(savetable(file.c_str(), t, 4, errnum), tablestatus::ok);
	EXPECT_EQ(slurp(file), whole);
	EXPECT_EQ(mode(file), 0604u);
	EXPECT_NE(inode(file), before);
	EXPECT_EQ(names(d.p), std::vector<std::string>{"deriv_data"});
}

// A table that a new file would tell apart from the old one, by a second
// name or a special bit, is written in place: the very file, which every
// name then shows whole.  A plain one is a new file.
TEST(Table, WhichWay)
{
	const auto& [t, whole] = four();
	struct waycase {
		const char* what;
		mode_t bits;
		bool second;   // a hard link beside it
		bool inplace;  // the same file afterwards
	} cases[] = {
		{"plain", 0644, false, false},   {"private", 0600, false, false},
		{"hard link", 0644, true, true}, {"setuid", 04755, false, true},
		{"setgid", 02755, false, true},  {"sticky", 01644, false, true},
	};
	for (const waycase& c : cases) {
		folder d;
		const std::string file = d / "deriv_data";
		put(file, old);
		ASSERT_EQ(chmod(file.c_str(), c.bits), 0) << c.what;
		if (c.second) {
			ASSERT_EQ(link(file.c_str(), (d / "second").c_str()), 0) << c.what;
		}
		ino_t before = inode(file);
		int errnum = 0;
		EXPECT_EQ(savetable(file.c_str(), t, 4, errnum), tablestatus::ok)
			<< c.what << ": " << std::strerror(errnum);
		EXPECT_EQ(slurp(file), whole) << c.what;
		EXPECT_EQ(inode(file) == before, c.inplace) << c.what;
		if (c.second) {
			EXPECT_EQ(slurp(d / "second"), whole) << c.what;
			EXPECT_EQ(names(d.p), (std::vector<std::string>{"deriv_data", "second"}))
				<< c.what;
		} else {
			EXPECT_EQ(names(d.p), std::vector<std::string>{"deriv_data"}) << c.what;
		}
		if (!c.inplace) {
			EXPECT_EQ(mode(file), c.bits) << c.what;
		}
	}
}

bool islink(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A link is kept, and the file it ends at is written in place, the very
// file, in whatever folder it lies; a dangling link creates it.
TEST(Table, SymbolicLinks)
{
	const auto& [t, whole] = four();
	struct linkcase {
		const char* to;    // where deriv_data in "here" points; @ is the folder
		const char* file;  // the file then written, in "there"
		bool existing;
	} cases[] = {
		{"../there/table.txt", "table.txt", true},
		{"@/there/table.txt", "table.txt", true},
		{"../there/new.txt", "new.txt", false},
		{"chain", "end", true},  // here/chain -> ../there/end
	};
	for (const linkcase& c : cases) {
		folder d;
		fs::create_directory(d / "here");
		fs::create_directory(d / "there");
		std::string to = c.to;
		if (to[0] == '@')
			to = d.p.string() + to.substr(1);
		fs::create_symlink(to, d / "here/deriv_data");
		if (to == "chain")
			fs::create_symlink("../there/end", d / "here/chain");
		ino_t before = 0;
		if (c.existing) {
			put(d / (std::string("there/") + c.file), old);
			before = inode(d / (std::string("there/") + c.file));
		}

		int errnum = 0;
		EXPECT_EQ(savetable((d / "here/deriv_data").c_str(), t, 4, errnum), tablestatus::ok)
			<< c.to << ": " << std::strerror(errnum);
		EXPECT_TRUE(islink(d / "here/deriv_data")) << c.to;
		EXPECT_EQ(slurp(d / (std::string("there/") + c.file)), whole) << c.to;
		EXPECT_EQ(names(d.p / "there"), std::vector<std::string>{c.file}) << c.to;
		if (c.existing) {
			EXPECT_EQ(inode(d / (std::string("there/") + c.file)), before) << c.to;
		}
	}
}

// What cannot be opened, or written, is reported as such.
TEST(Table, Failures)
{
	const sample s = four();
	const table& t = s.t;
	struct failcase {
		const char* what;
		tablestatus st;
		int errnum;
	} cases[] = {
		{"directory", tablestatus::open, EISDIR},
		{"missing folder", tablestatus::open, ENOENT},
		{"link loop", tablestatus::open, ELOOP},
		{"full device", tablestatus::write, ENOSPC},
		{"fifo without reader", tablestatus::open, ENXIO},
	};
	for (const failcase& c : cases) {
		folder d;
		const std::string file = d / "deriv_data";
		std::string what = c.what;
		if (what == "directory")
			fs::create_directory(file);
		else if (what == "missing folder")
			fs::create_symlink("/nonexistent/folder/file", file);
		else if (what == "link loop")
			fs::create_symlink("deriv_data", file);
		else if (what == "full device")
			fs::create_symlink("/dev/full", file);
		else
			ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
		int errnum = 0;
		EXPECT_EQ(savetable(file.c_str(), t, 4, errnum), c.st) << c.what;
		EXPECT_EQ(errnum, c.errnum) << c.what << ": " << std::strerror(errnum);
		EXPECT_EQ(names(d.p), std::vector<std::string>{"deriv_data"}) << c.what;
	}
}

// A device or a FIFO is written in place; through a FIFO the reader gets
// the whole table.
TEST(Table, DevicesAndFifos)
{
	const auto& [t, whole] = four();
	int errnum = 0;
	EXPECT_EQ(savetable("/dev/null", t, 4, errnum), tablestatus::ok);

	folder d;
	const std::string fifo = d / "deriv_data";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
	ASSERT_GE(reader, 0);
	ASSERT_LT(whole.size(), 4096u);  // within the pipe's room
	EXPECT_EQ(savetable(fifo.c_str(), t, 4, errnum), tablestatus::ok);
	char got[4096];
	ssize_t n = read(reader, got, sizeof got);
	close(reader);
	EXPECT_EQ(std::string(got, n > 0 ? static_cast<size_t>(n) : 0), whole);
}

// A folder that takes no new file: an old table that may be written is
// written in place, as before; a new one cannot be made.
TEST(Table, FolderWithoutWritePermission)
{
	const auto& [t, whole] = four();
	folder d;
	const std::string file = d / "deriv_data";
	put(file, old);
	// Permissions bind root only as another user.
	const uid_t nobody = 65534;
	bool root = geteuid() == 0;
	if (root) {
		ASSERT_EQ(chown(d.p.c_str(), nobody, nobody), 0);
		ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
	}
	ASSERT_EQ(chmod(d.p.c_str(), 0555), 0);
	ino_t before = inode(file);
	if (root) {
		ASSERT_EQ(seteuid(nobody), 0);
	}
	int errnum = 0;
	tablestatus st = savetable(file.c_str(), t, 4, errnum);
	tablestatus none = savetable((d / "other").c_str(), t, 4, errnum);
	int noneerr = errnum;
	if (root) {
		ASSERT_EQ(seteuid(0), 0);
	}
	EXPECT_EQ(st, tablestatus::ok);
	EXPECT_EQ(slurp(file), whole);
	EXPECT_EQ(inode(file), before);
	EXPECT_EQ(none, tablestatus::open);
	EXPECT_EQ(noneerr, EACCES);
	EXPECT_EQ(names(d.p), std::vector<std::string>{"deriv_data"});
}

}  // namespace
