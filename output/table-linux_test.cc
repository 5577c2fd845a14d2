// Saving the table file on Linux: where it is replaced whole,
// where it is written in place, and what a failure leaves.
#include "output/table.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/scratch.h"

namespace {

namespace fs = std::filesystem;

tablework work;  // what each save works in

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

// The names a folder holds, in order.
std::vector<std::string> names(const fs::path& dir)
{
	std::vector<std::string> v;
	for (const auto& e : fs::directory_iterator(dir))
		v.push_back(e.path().filename().string());
	std::sort(v.begin(), v.end());
	return v;
}

// savetable, its status given, its reason put in errnum; it never leaves
// a new file that it cannot remove here.
tablestatus save(const std::string& file, const table& t, int32_t ncamp, int& errnum)
{
	const tableresult r = savetable(file.c_str(), t, ncamp, work);
	errnum = r.errnum;
	EXPECT_STREQ(r.left.name, "") << file;
	return r.status;
}

std::string saved(const table& t, int32_t ncamp)
{
	folder d;
	int errnum = 0;
	EXPECT_EQ(save(d / "deriv_data", t, ncamp, errnum), tablestatus::ok)
		<< std::strerror(errnum);
	return slurp(d / "deriv_data");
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
			putfile(d / "deriv_data", old);
			struct rlimit lim = was;
			lim.rlim_cur = room;
			ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
			int errnum = 0;
			tablestatus st = save(d / "deriv_data", t, ncamp, errnum);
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

// What one read of fd gives, up to 4096 bytes, from where it stands; fd
// is closed.
std::string readonce(int fd)
{
	char got[4096];
	ssize_t n = read(fd, got, sizeof got);
	close(fd);
	return std::string(got, n > 0 ? static_cast<size_t>(n) : 0);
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
		EXPECT_EQ(save(file, t, 4, errnum), tablestatus::ok);
		umask(was);
		EXPECT_EQ(mode(file), 0666 & ~mask) << mask;
	}
	putfile(file, old);
	ASSERT_EQ(chmod(file.c_str(), 0604), 0);
	ino_t before = inode(file);
	EXPECT_EQ(save(file, t, 4, errnum), tablestatus::ok);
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
		putfile(file, old);
		ASSERT_EQ(chmod(file.c_str(), c.bits), 0) << c.what;
		if (c.second) {
			ASSERT_EQ(link(file.c_str(), (d / "second").c_str()), 0) << c.what;
		}
		ino_t before = inode(file);
		int errnum = 0;
		EXPECT_EQ(save(file, t, 4, errnum), tablestatus::ok)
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
		const std::string there = d / (std::string("there/") + c.file);
		ino_t before = 0;
		if (c.existing) {
			putfile(there, old);
			before = inode(there);
		}

		int errnum = 0;
		EXPECT_EQ(save(d / "here/deriv_data", t, 4, errnum), tablestatus::ok)
			<< c.to << ": " << std::strerror(errnum);
		EXPECT_TRUE(islink(d / "here/deriv_data")) << c.to;
		EXPECT_EQ(slurp(there), whole) << c.to;
		EXPECT_EQ(names(d.p / "there"), std::vector<std::string>{c.file}) << c.to;
		if (c.existing) {
			EXPECT_EQ(inode(there), before) << c.to;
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
		void (*make)(const std::string& file);  // puts it where the table goes
		tablestatus st;
		int errnum;
	} cases[] = {
		{"directory", [](const std::string& f) { fs::create_directory(f); },
		 tablestatus::open, EISDIR},
		{"missing folder",
		 [](const std::string& f) { fs::create_symlink("/nonexistent/folder/file", f); },
		 tablestatus::open, ENOENT},
		{"link loop", [](const std::string& f) { fs::create_symlink("deriv_data", f); },
		 tablestatus::open, ELOOP},
		{"full device", [](const std::string& f) { fs::create_symlink("/dev/full", f); },
		 tablestatus::write, ENOSPC},
		{"fifo without reader",
		 [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
		 tablestatus::open, ENXIO},
	};
	for (const failcase& c : cases) {
		folder d;
		const std::string file = d / "deriv_data";
		c.make(file);
		ASSERT_FALSE(testing::Test::HasFatalFailure()) << c.what;
		int errnum = 0;
		EXPECT_EQ(save(file, t, 4, errnum), c.st) << c.what;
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
	EXPECT_EQ(save("/dev/null", t, 4, errnum), tablestatus::ok);

	folder d;
	const std::string fifo = d / "deriv_data";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
	ASSERT_GE(reader, 0);
	ASSERT_LT(whole.size(), 4096u);  // within the pipe's room
	EXPECT_EQ(save(fifo, t, 4, errnum), tablestatus::ok);
	EXPECT_EQ(readonce(reader), whole);
}

// A folder that takes no new file: an old table that may be written is
// written in place, as before; a new one cannot be made.
TEST(Table, FolderWithoutWritePermission)
{
	const auto& [t, whole] = four();
	folder d;
	const std::string file = d / "deriv_data";
	putfile(file, old);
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
	tablestatus st = save(file, t, 4, errnum);
	tablestatus none = save(d / "other", t, 4, errnum);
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

// The two names that the handler of the lease's break swaps, and the
// FIFO's read end that it opens, where it opens one.
char swapfrom[PATH_MAX], swapto[PATH_MAX];
bool swapreads;
int swapreader = -1;

void swapin(int)
{
	(void)rename(swapfrom, swapto);
	if (swapreads)
		swapreader = open(swapto, O_RDONLY | O_NONBLOCK);
}

bool isfifo(const std::string& path)
{
	struct stat st;
	return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A table leased by another and swapped for a FIFO while the lease is
// being broken: the table goes where the shell's `>` would put it, its
// open made through the name.  A FIFO that no one reads fails the run at
// once, as any such FIFO does; one with a reader gets the whole table.
// The test holds the lease itself: the kernel's signal that asks it to
// let go comes as the program's first open returns "would block", and
// there the FIFO takes the name.
TEST(Table, FifoSwappedInWhileALeaseBreaks)
{
	const auto& [t, whole] = four();
	for (bool reads : {false, true}) {
		folder d;
		const std::string file = d / "deriv_data";
		const std::string fifo = d / "fifo";
		putfile(file, old);
		ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
		(void)std::snprintf(swapfrom, sizeof swapfrom, "%s", fifo.c_str());
		(void)std::snprintf(swapto, sizeof swapto, "%s", file.c_str());
		swapreads = reads;
		swapreader = -1;
		struct sigaction swap {};
		struct sigaction was {};
		swap.sa_handler = swapin;
		sigemptyset(&swap.sa_mask);
		ASSERT_EQ(sigaction(SIGIO, &swap, &was), 0);
		int held = open(file.c_str(), O_RDONLY | O_CLOEXEC);
		ASSERT_GE(held, 0);
		if (fcntl(held, F_SETLEASE, F_RDLCK) != 0) {
			int e = errno;
			close(held);
			sigaction(SIGIO, &was, nullptr);
			GTEST_SKIP() << "no lease on this file system: " << std::strerror(e);
		}
		// Where the run would hang, the alarm's default action ends the
		// tests, and they fail.
		alarm(30);
		int errnum = 0;
		tablestatus st = save(file, t, 4, errnum);
		alarm(0);
		close(held);
		sigaction(SIGIO, &was, nullptr);
		EXPECT_TRUE(isfifo(file)) << reads;
		EXPECT_EQ(names(d.p), std::vector<std::string>{"deriv_data"}) << reads;
		if (!reads) {
			EXPECT_EQ(st, tablestatus::open);
			EXPECT_EQ(errnum, ENXIO) << std::strerror(errnum);
			continue;
		}
		EXPECT_EQ(st, tablestatus::ok) << std::strerror(errnum);
		ASSERT_GE(swapreader, 0);
		EXPECT_EQ(readonce(swapreader), whole);
	}
}

// A table that another holds open, to read or to write, is written in
// place, as `>` writes it: what the holder reads next is the new table.
// A write lease, which the kernel grants only where no one else holds
// the file open, tells.
TEST(Table, HeldOpenWrittenInPlace)
{
	const auto& [t, whole] = four();
	for (int how : {O_RDONLY, O_WRONLY, O_RDWR}) {
		folder d;
		const std::string file = d / "deriv_data";
		putfile(file, old);
		ino_t before = inode(file);
		int holder = open(file.c_str(), how | O_CLOEXEC);
		ASSERT_GE(holder, 0);
		int errnum = 0;
		EXPECT_EQ(save(file, t, 4, errnum), tablestatus::ok) << std::strerror(errnum);
		EXPECT_EQ(inode(file), before) << how;
		EXPECT_EQ(names(d.p), std::vector<std::string>{"deriv_data"}) << how;
		close(holder);
		EXPECT_EQ(slurp(file), whole) << how;
	}
	// Read through the holder's own descriptor.
	folder d;
	const std::string file = d / "deriv_data";
	putfile(file, old);
	int reader = open(file.c_str(), O_RDONLY | O_CLOEXEC);
	ASSERT_GE(reader, 0);
	int errnum = 0;
	EXPECT_EQ(save(file, t, 4, errnum), tablestatus::ok);
	// Nothing was read from it before: it stands at the start.
	EXPECT_EQ(readonce(reader), whole);
}

// The rules of the save, one case each: what the name holds, the step of
// replacing it whole, the system's reason, and what follows.
TEST(Table, SaveRules)
{
	using enum holding;
	using enum savestep;
	struct rulecase {
		holding h;
		savestep s;
		int errnum;
		saveway way;
	} cases[] = {
		// Anything but nothing or the runner's own plain file, in place.
		{other, make, 0, saveway::inplace},
		{other, write, ENOSPC, saveway::inplace},
		// Each step done goes on; the rename done is the table saved.
		{none, make, 0, saveway::whole},
		{own, rights, 0, saveway::whole},
		{own, shown, 0, saveway::whole},
		{own, write, 0, saveway::whole},
		{own, signal, 0, saveway::whole},
		{own, lease, 0, saveway::whole},
		{own, rename, 0, saveway::whole},
		// No table yet: where the disk or the memory ran out, none is made;
		// any other refusal of the new file is the shell's to say.
		{none, make, ENOSPC, saveway::fail},
		{none, make, EDQUOT, saveway::fail},
		{none, make, ENOMEM, saveway::fail},
		{none, make, EFBIG, saveway::fail},
		{none, make, EACCES, saveway::inplace},
		{none, make, EEXIST, saveway::inplace},
		{none, make, EROFS, saveway::inplace},
		{none, make, ENAMETOOLONG, saveway::inplace},
		{none, write, ENOSPC, saveway::keep},
		{none, write, EIO, saveway::keep},
		{none, signal, EINTR, saveway::keep},
		{none, rename, EBUSY, saveway::inplace},
		{none, rename, ENOSPC, saveway::keep},
		// The runner's own: no room beside it asks its own place.
		{own, make, ENOSPC, saveway::fits},
		{own, make, EDQUOT, saveway::fits},
		{own, make, ENOMEM, saveway::keep},
		{own, make, EFBIG, saveway::keep},
		{own, make, EEXIST, saveway::inplace},
		{own, make, EACCES, saveway::inplace},
		{own, rights, EPERM, saveway::inplace},
		{own, rights, EOPNOTSUPP, saveway::inplace},
		{own, rights, ENOSPC, saveway::fits},
		{own, rights, ENOMEM, saveway::keep},
		{own, shown, EPERM, saveway::inplace},
		{own, write, ENOSPC, saveway::fits},
		{own, write, EDQUOT, saveway::fits},
		{own, write, EFBIG, saveway::keep},
		{own, write, EIO, saveway::keep},
		{own, signal, EINTR, saveway::keep},
		// Held open by another, or no lease here: in place.
		{own, lease, EAGAIN, saveway::inplace},
		{own, lease, EACCES, saveway::inplace},
		{own, lease, EINVAL, saveway::inplace},
		{own, rename, EBUSY, saveway::inplace},
		{own, rename, EXDEV, saveway::inplace},
		{own, rename, ENOSPC, saveway::fits},
		{own, rename, ENOMEM, saveway::keep},
		// The old table's place: room, or no answer, in place; no room
		// keeps it.
		{own, fits, 0, saveway::inplace},
		{own, fits, EOPNOTSUPP, saveway::inplace},
		{own, fits, ENOSYS, saveway::inplace},
		{own, fits, ENOSPC, saveway::keep},
		{own, fits, EDQUOT, saveway::keep},
		{own, fits, EIO, saveway::keep},
	};
	for (const rulecase& c : cases)
		EXPECT_EQ(nextway(c.h, c.s, c.errnum), c.way)
			<< static_cast<int>(c.h) << " " << static_cast<int>(c.s) << " "
			<< std::strerror(c.errnum);
}

}  // namespace
