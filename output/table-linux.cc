// Saving the table file on Linux: the system calls that the rules of
// output/saveway.cc (nextway; doc/table.md says why) direct.  Beside
// POSIX it reads Linux's own interfaces: the extended attributes that
// hold an access ACL (system.posix_acl_access), the inode flags
// (FS_IOC_GETFLAGS), leases (F_SETLEASE) and fallocate.
//
// The states of a save, and the steps between them:
//
//   the name looked at: lstat, then opened as `>` opens it, but for O_TRUNC
//     |   other: a link, a FIFO, a device, a second name, a special bit,
//     |   a leased table, a folder that keeps its names -------------------+
//     v   none, or the runner's own plain file                              |
//   signals held (one sigprocmask)                                          |
//     v                                                                     |
//   new file .deriv.XXXXXX made beside the name (O_EXCL) -----+             |
//     v   own: given the old one's rights, read back           |             |
//   the table written into it, closed                          |             |
//     v   no signal pending that ends the run                  | a step      |
//   own: a write lease taken on the old table                  | fails:      |
//     v                                                        | nextway     |
//   renamed over the name: SAVED                               |             |
//                                                              v             |
//                  new file removed (or named, where it cannot be)           |
//                    | keep, fail: FAILED, the old table as it was           |
//                    | fits: fallocate of the new length on the old table    |
//                    |       no room: keep; room, or no answer: in place ----+
//                    | inplace ----------------------------------------------+
//                                                                            v
//   signals let go; written in place: the shell's open (O_TRUNC; where a lease
//   breaks, the same open again, blocking, under a timer), written, closed
//
// The held signals are let go before writing in place, and at the end,
// where one that came ends the run by its own action.
#include "output/table.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr const char* accessacl = "system.posix_acl_access";

// Writes all n bytes of p to fd, at the file's offset at, which it moves
// on; false with errno set.  Bytes that the disk has no room for in one
// write are written again page by page, each up to the next page's
// start: a full copy-on-write file system (btrfs) refuses to reserve room
// for a long write, or one across two pages, whose bytes it takes so, as
// `cat` or `dd bs=4096` writes them.  A page refused fails.
bool writeall(int fd, const char* p, size_t n, uint64_t& at)
{
	const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
	bool pages = false;
	while (n > 0) {
		// What is left of the page that the offset lies in.
		size_t rest = page - static_cast<size_t>(at % page);
		size_t piece = pages ? std::min(n, rest) : n;
		ssize_t w = write(fd, p, piece);
		if (w < 0 && (errno == ENOSPC || errno == EDQUOT) && !pages && piece > rest) {
			pages = true;
			continue;
		}
		if (w < 0)
			return false;
		p += w;
		n -= static_cast<size_t>(w);
		at += static_cast<uint64_t>(w);
	}
	return true;
}

// Writes the table's rows to fd, ended as a line of text ends here, in
// one write: a full btrfs may refuse a second write of a table that it
// takes in one.  False with errno set.
bool writerows(int fd, const table& t, int32_t ncamp, tablework& w)
{
	uint64_t at = 0;
	for (int32_t next = 0; next <= ncamp;)
		if (!writeall(fd, w.rows, tablerows(w.rows, sizeof w.rows, t, ncamp, next, "\n"),
			      at))
			return false;
	return true;
}

// How many bytes the table's rows take, ended as a line of text ends
// here.
size_t tablelength(const table& t, int32_t ncamp, tablework& w)
{
	size_t n = 0;
	for (int32_t next = 0; next <= ncamp;)
		n += tablerows(w.rows, sizeof w.rows, t, ncamp, next, "\n");
	return n;
}

// Writes the table and closes fd, both checked; errnum says why not.
bool writeclose(int fd, const table& t, int32_t ncamp, tablework& w, int& errnum)
{
	bool ok = writerows(fd, t, ncamp, w);
	errnum = errno;
	if (close(fd) != 0 && ok) {
		ok = false;
		errnum = errno;
	}
	return ok;
}

// The seconds that the kernel gives a lease's holder to let it go
// (fs.lease-break-time), its default where /proc does not say.
int breaktime()
{
	char s[16];
	int fd = open("/proc/sys/fs/lease-break-time", O_RDONLY | O_CLOEXEC);
	ssize_t n = fd < 0 ? 0 : read(fd, s, sizeof s);
	if (fd >= 0)
		(void)close(fd);
	int seconds = 0;
	int digits = 0;
	for (ssize_t i = 0; i < n && digits < 9 && s[i] >= '0' && s[i] <= '9'; i++, digits++)
		seconds = seconds * 10 + (s[i] - '0');
	return digits > 0 ? seconds : 45;
}

// The seconds that an open waiting for a lease is given beyond the
// break time, by which the kernel has granted it.
constexpr int breakmargin = 2;

void wake(int) {}

// Opens name as the shell's `>` opens it, with flags that hold O_NONBLOCK,
// so that a FIFO that no one reads fails at once instead of waiting.  A
// regular file leased by another process (a Samba or NFS server's) says
// "would block" while its lease is being broken: the very open is then
// made again through the name, blocking, as the shell makes it, so that
// the kernel makes every check of the shell's open (permissions,
// fs.protected_regular, fs.protected_symlinks) on it too; the kernel
// grants it once the holder has let go or the break time is over, and
// it then holds the file for writing, so that the holder cannot take the
// lease again.  A FIFO swapped in meanwhile blocks that open as it
// blocks the shell's, until a timer of the break time and a margin ends
// it: the file would still block.
int openshell(const char* name, int flags)
{
	int fd = open(name, flags, 0666);
	if (fd >= 0 || errno != EWOULDBLOCK)
		return fd;
	struct sigaction quiet {};
	struct sigaction was {};
	quiet.sa_handler = wake;
	sigemptyset(&quiet.sa_mask);
	(void)sigaction(SIGALRM, &quiet, &was);
	struct sigevent ring {};
	ring.sigev_notify = SIGEV_SIGNAL;
	ring.sigev_signo = SIGALRM;
	timer_t timer{};
	(void)timer_create(CLOCK_MONOTONIC, &ring, &timer);
	struct itimerspec at {};
	at.it_value.tv_sec = breaktime() + breakmargin;
	(void)timer_settime(timer, 0, &at, nullptr);
	fd = open(name, flags & ~O_NONBLOCK, 0666);
	int e = fd < 0 && errno == EINTR ? EWOULDBLOCK : errno;
	(void)timer_delete(timer);
	(void)sigaction(SIGALRM, &was, nullptr);
	errno = e;
	return fd;
}

// Opens name as the shell's `>` does and writes the table into it.
tablestatus writeinplace(const char* name, const table& t, int32_t ncamp, tablework& w, int& errnum)
{
	int fd = openshell(name, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0) {
		errnum = errno;
		return tablestatus::open;
	}
	// Writes block again: O_NONBLOCK is the only status flag of the open.
	(void)fcntl(fd, F_SETFL, 0);
	return writeclose(fd, t, ncamp, w, errnum) ? tablestatus::ok : tablestatus::write;
}

// Whether sig's default action ends the program, with or without a core.
bool endsprogram(int sig)
{
	switch (sig) {
	case SIGKILL:  // ends it, but cannot be held off
	case SIGSTOP:
	case SIGTSTP:
	case SIGTTIN:
	case SIGTTOU:
	case SIGCONT:
	case SIGCHLD:
	case SIGURG:
	case SIGWINCH:
		return false;
	default:
		return true;
	}
}

// Whether sig is raised by a failed write, which then reports it: a FIFO
// whose reader has gone, a file past the file-size limit.
bool raisedbywrite(int sig)
{
	return sig == SIGPIPE || sig == SIGXFSZ;
}

// Blocks, in one call, the signals that a failed write raises and, where
// the table may be replaced whole, each that would end the program by its
// default action; held gets those that were not blocked already, saved
// the mask as it was.  The C library's own signals are refused by
// sigaddset, as they should be.
void holdsignals(bool whole, sigset_t& held, sigset_t& saved)
{
	sigset_t all;
	sigemptyset(&all);
	for (int s = 1; s < NSIG; s++)
		if (raisedbywrite(s) || (whole && endsprogram(s)))
			(void)sigaddset(&all, s);
	(void)sigprocmask(SIG_BLOCK, &all, &saved);
	sigemptyset(&held);
	for (int s = 1; s < NSIG; s++)
		if (sigismember(&all, s) == 1 && sigismember(&saved, s) == 0)
			(void)sigaddset(&held, s);
}

// Lets the held signals go but those that a failed write raises: writing
// in place blocks no signal that stops the run, so that Ctrl-C still
// stops a run stuck on a FIFO.
void letendingsgo(const sigset_t& held, const sigset_t& saved)
{
	sigset_t mask = saved;
	for (int s = 1; s < NSIG; s++)
		if (raisedbywrite(s) && sigismember(&held, s) == 1)
			(void)sigaddset(&mask, s);
	(void)sigprocmask(SIG_SETMASK, &mask, nullptr);
}

// Drops the signals that a failed write raised, which it reported, and
// any that came from elsewhere meanwhile, which the stage ignores.
void dropwritesignals(const sigset_t& held)
{
	sigset_t drop;
	sigemptyset(&drop);
	for (int s = 1; s < NSIG; s++)
		if (raisedbywrite(s) && sigismember(&held, s) == 1)
			(void)sigaddset(&drop, s);
	struct timespec now {};
	while (sigtimedwait(&drop, nullptr, &now) > 0) {
	}
}

// Whether one of the held signals has come and will end the run once
// released.  The kernel keeps a blocked signal pending even where it is
// ignored, and drops it when released; one that is handled is handled
// then: only those left to their default action count.
bool endingpending(const sigset_t& held)
{
	sigset_t pending;
	if (sigpending(&pending) != 0)
		return false;
	for (int s = 1; s < NSIG; s++) {
		struct sigaction a {};
		if (!raisedbywrite(s) && sigismember(&held, s) == 1 &&
		    sigismember(&pending, s) == 1 && sigaction(s, nullptr, &a) == 0 &&
		    (a.sa_flags & SA_SIGINFO) == 0 && a.sa_handler == SIG_DFL)
			return true;
	}
	return false;
}

// Makes a new, empty file beside name, named by newnameletters into
// w.newname, with the given mode for the umask or the folder's default ACL
// to shape, as for any new file.  The letters' seed is the clock and the
// random bytes that the kernel gave the process at its start.
int makenew(const char* name, tablework& w, mode_t mode)
{
	const char* slash = std::strrchr(name, '/');
	int dir = slash == nullptr ? 0 : static_cast<int>(slash - name + 1);
	int n = std::snprintf(w.newname, sizeof w.newname, "%.*s%sXXXXXX", dir, name,
			      newnameprefix);
	if (n < 0 || n >= static_cast<int>(sizeof w.newname)) {
		errno = ENAMETOOLONG;
		return -1;
	}
	struct timespec ts {};
	(void)clock_gettime(CLOCK_REALTIME, &ts);
	uint64_t seed = static_cast<uint64_t>(ts.tv_nsec);
	// The kernel gives the bytes' address as a number; no system call.
	// NOLINTNEXTLINE(performance-no-int-to-ptr)
	const auto* random = reinterpret_cast<const unsigned char*>(getauxval(AT_RANDOM));
	for (int i = 0; random != nullptr && i < 8; i++)
		seed ^= static_cast<uint64_t>(random[i]) << (8 * i);
	newnameletters(w.newname + n - 6, seed);
	return open(w.newname, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

// Whether the NUL-ended names of list[0..n) hold name.
bool listed(const char* list, ssize_t n, const char* name)
{
	for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(list + i)) + 1)
		if (std::strcmp(list + i, name) == 0)
			return true;
	return false;
}

// How many names the NUL-ended list[0..n) holds.
int count(const char* list, ssize_t n)
{
	int c = 0;
	for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(list + i)) + 1)
		c++;
	return c;
}

// Gives the new file fd what the old file old, of status was, has: its
// owner and group, every extended attribute that the runner can list
// (its access ACL among them, or none), its inode flags, read back, and
// its permission bits; the length of the old one's list of attribute
// names, in w.oldnames, is put in listed.  False with errno set where one
// is not taken; the file is left granting no more than the old one did.
bool takerights(int fd, int old, const struct stat& was, tablework& w, ssize_t& names)
{
	struct stat now;
	if (fstat(fd, &now) != 0)
		return false;
	if (now.st_uid != was.st_uid || now.st_gid != was.st_gid) {
		uid_t uid = now.st_uid != was.st_uid ? was.st_uid : static_cast<uid_t>(-1);
		gid_t gid = now.st_gid != was.st_gid ? was.st_gid : static_cast<gid_t>(-1);
		if (fchown(fd, uid, gid) != 0)
			return false;
	}
	// The ACL also sets the owner's, the mask's and the others' bits.
	ssize_t n = flistxattr(old, w.oldnames, sizeof w.oldnames);
	names = n;
	if (n < 0)
		return false;
	// No ACL there: none here either, whatever the folder's default.
	if (!listed(w.oldnames, n, accessacl) && fremovexattr(fd, accessacl) != 0 &&
	    errno != ENODATA)
		return false;
	for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(w.oldnames + i)) + 1) {
		const char* a = w.oldnames + i;
		ssize_t v = fgetxattr(old, a, w.oldvalue, sizeof w.oldvalue);
		if (v < 0 || fsetxattr(fd, a, w.oldvalue, static_cast<size_t>(v), 0) != 0)
			return false;
	}
	// A new file may take flags from its folder; those it is given are
	// read back, as a file system may take them and do nothing.
	int oldflags = 0;
	int newflags = 0;
	if (ioctl(old, FS_IOC_GETFLAGS, &oldflags) != 0 ||
	    ioctl(fd, FS_IOC_GETFLAGS, &newflags) != 0)
		return false;
	if (newflags != oldflags) {
		if (ioctl(fd, FS_IOC_SETFLAGS, &oldflags) != 0 ||
		    ioctl(fd, FS_IOC_GETFLAGS, &newflags) != 0)
			return false;
		if (newflags != oldflags) {
			errno = EPERM;
			return false;
		}
	}
	// Each bit set, as the old file's ACL sets them where it has one.
	return fchmod(fd, was.st_mode & 07777) == 0;
}

// Whether the new file fd, read back through its descriptor, shows all
// that the old file old, of status was, has, as takerights gave it:
// owner, group, permission bits and the same extended attributes with
// the same values.  A file system may take a chown, a chmod or an ACL and
// do nothing, or hide what it holds: only what it shows counts.
bool hasrights(int fd, int old, const struct stat& was, tablework& w, ssize_t n)
{
	struct stat now;
	if (fstat(fd, &now) != 0 || now.st_uid != was.st_uid || now.st_gid != was.st_gid ||
	    (now.st_mode & 07777) != (was.st_mode & 07777))
		return false;
	ssize_t m = flistxattr(fd, w.newnames, sizeof w.newnames);
	if (m < 0 || count(w.oldnames, n) != count(w.newnames, m))
		return false;
	for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(w.oldnames + i)) + 1) {
		const char* a = w.oldnames + i;
		ssize_t v = fgetxattr(old, a, w.oldvalue, sizeof w.oldvalue);
		ssize_t u = fgetxattr(fd, a, w.newvalue, sizeof w.newvalue);
		if (v < 0 || u != v ||
		    std::memcmp(w.oldvalue, w.newvalue, static_cast<size_t>(v)) != 0)
			return false;
	}
	return true;
}

// Whether the folder of name lets a name in it be renamed over and
// removed: an append-only or immutable one does not, and a new file made
// there could stay for good.  Where its flags cannot be read, the rename
// and the removal tell.
bool folderrenames(const char* name, tablework& w)
{
	const char* slash = std::strrchr(name, '/');
	int n = slash == nullptr ? std::snprintf(w.folder, sizeof w.folder, ".")
				 : std::snprintf(w.folder, sizeof w.folder, "%.*s",
						 static_cast<int>(slash - name + 1), name);
	if (n < 0 || n >= static_cast<int>(sizeof w.folder))
		return true;
	int fd = open(w.folder, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return true;
	int flags = 0;
	bool fixed = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
		     (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
	(void)close(fd);
	return !fixed;
}

// Removes the new file w.newname, or puts its name and the reason in left.
void removenew(const tablework& w, leftoverfile& left)
{
	if (unlink(w.newname) != 0) {
		(void)std::snprintf(left.name, sizeof left.name, "%s", w.newname);
		left.errnum = errno;
	}
}

// What name holds, looked at without following a link; an own file is
// left open, as the shell would open it but for O_TRUNC, in old, with
// its status in was.  One leased by another process says "would block":
// another holds it open.
holding lookat(const char* name, int& old, struct stat& was, tablework& w)
{
	old = -1;
	if (fstatat(AT_FDCWD, name, &was, AT_SYMLINK_NOFOLLOW) != 0)
		return errno == ENOENT && folderrenames(name, w) ? holding::none : holding::other;
	if (!S_ISREG(was.st_mode))
		return holding::other;
	old = open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
	if (old < 0)
		return holding::other;
	if (fstat(old, &was) != 0 || !S_ISREG(was.st_mode) || was.st_nlink != 1 ||
	    (was.st_mode & (S_ISUID | S_ISGID | S_ISVTX)) != 0 || !folderrenames(name, w)) {
		(void)close(old);
		old = -1;
		return holding::other;
	}
	return holding::own;
}

// Whether the old table is open nowhere else: the kernel grants a write
// lease only then.  Another's open breaks it; its signal, SIGURG, is
// ignored by default, and the lease goes with the old table's close.
bool leased(int old)
{
	(void)fcntl(old, F_SETSIG, SIGURG);
	return fcntl(old, F_SETLEASE, F_WRLCK) == 0;
}

// Takes the new file fd through the steps of replacing name whole, and
// closes it: the step where it stopped, e its reason, 0 where the new
// file took the name.
savestep replacesteps(int fd, const char* name, const table& t, int32_t ncamp, tablework& w,
		      holding h, int old, const struct stat& was, const sigset_t& held, int& e)
{
	ssize_t names = -1;
	if (h == holding::own && !takerights(fd, old, was, w, names)) {
		e = errno;
		(void)close(fd);
		return savestep::rights;
	}
	if (h == holding::own && !hasrights(fd, old, was, w, names)) {
		// Something of the old one's that the new file did not take, or
		// that cannot be read.
		e = EPERM;
		(void)close(fd);
		return savestep::shown;
	}
	if (!writeclose(fd, t, ncamp, w, e))
		return savestep::write;
	if (endingpending(held)) {
		e = EINTR;
		return savestep::signal;
	}
	if (h == holding::own && !leased(old)) {
		e = errno;
		return savestep::lease;
	}
	e = rename(w.newname, name) == 0 ? 0 : errno;
	return savestep::rename;
}

// Replaces name whole by a new file beside it, where nextway says so; r
// says how it went, and what it left.  The way it ends: whole where it is
// saved, keep or fail where the run fails, inplace where the table is to
// be written in place.
saveway replacewhole(const char* name, const table& t, int32_t ncamp, tablework& w, holding h,
		     int old, const struct stat& was, const sigset_t& held, tableresult& r)
{
	// Beside an old table the new file is the runner's alone until it
	// has the old one's rights: no one watching the folder may open it
	// with rights that the old table would not have given.
	int fd = makenew(name, w, h == holding::own ? 0600 : 0666);
	int e = errno;
	savestep step = savestep::make;
	if (fd >= 0)
		step = replacesteps(fd, name, t, ncamp, w, h, old, was, held, e);
	saveway way = nextway(h, step, e);
	if (fd >= 0 && way != saveway::whole)
		removenew(w, r.left);
	r.errnum = e;
	if (way == saveway::fits) {
		// With the new file gone: the blocks that the old table's place
		// takes, and those the runner may add to it, as the shell's
		// write would take them, quota, root's reserve and metadata
		// counted by the file system itself; its bytes are not touched.
		off_t length = static_cast<off_t>(tablelength(t, ncamp, w));
		way = nextway(h, savestep::fits,
			      fallocate(old, FALLOC_FL_KEEP_SIZE, 0, length) == 0 ? 0 : errno);
	}
	r.status = way == saveway::whole  ? tablestatus::ok
		   : way == saveway::fail ? tablestatus::open
					  : tablestatus::write;
	return way;
}

}  // namespace

tableresult savetable(const char* name, const table& t, int32_t ncamp, tablework& w)
{
	tableresult r{tablestatus::ok, 0, {}};
	struct stat was {};
	int old = -1;
	holding h = lookat(name, old, was, w);
	sigset_t held;
	sigset_t saved;
	holdsignals(h != holding::other, held, saved);
	saveway way = h == holding::other ? saveway::inplace
					  : replacewhole(name, t, ncamp, w, h, old, was, held, r);
	if (old >= 0)
		(void)close(old);
	if (way == saveway::inplace) {
		if (h != holding::other)
			letendingsgo(held, saved);
		r.errnum = 0;
		r.status = writeinplace(name, t, ncamp, w, r.errnum);
	}
	dropwritesignals(held);
	(void)sigprocmask(SIG_SETMASK, &saved, nullptr);
	return r;
}
