// Saving the table file on a POSIX system.
#include "output/table.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Which way a table goes, replaced whole or written in place, and why:
// see doc/table.md.  In short, the kernel decides where to write, as for
// the shell's `> deriv_data`, and a table is replaced whole only where
// nothing but its content and times could tell that from writing in
// place.

namespace {

// The new table's name, beside the old one.
char newname[PATH_MAX];

// An attribute's name list and a value, the largest the kernel gives.
char attrnames[1 << 16];
char attrvalue[1 << 16];

constexpr const char* accessacl = "system.posix_acl_access";

// Writes the table and closes fd, both checked; errnum says why not.
bool writeclose(int fd, const table& t, int32_t ncamp, int& errnum)
{
	bool ok = writetable(fd, t, ncamp);
	errnum = errno;
	if (close(fd) != 0 && ok) {
		ok = false;
		errnum = errno;
	}
	return ok;
}

// Opens name as the shell's `>` does and writes the table into it.
tablestatus writeinplace(const char* name, const table& t, int32_t ncamp, int& errnum)
{
	// Without blocking: a FIFO that no one reads fails at once, with
	// ENXIO, instead of waiting for a reader.  Writes then block again.
	int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
	if (fd < 0) {
		errnum = errno;
		return tablestatus::open;
	}
	int flags = fcntl(fd, F_GETFL);
	if (flags != -1)
		(void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
	return writeclose(fd, t, ncamp, errnum) ? tablestatus::ok : tablestatus::write;
}

// The two signals that a failed write raises, and what they did before
// the table stage.
struct writesignals {
	struct sigaction pipe, xfsz;
};

// A table that is a FIFO whose reader has gone, or larger than the
// file-size limit, fails its write with that reason instead of ending
// the run without a word.
void ignorewritesignals(writesignals& before)
{
	struct sigaction ignore {};
	ignore.sa_handler = SIG_IGN;
	sigemptyset(&ignore.sa_mask);
	(void)sigaction(SIGPIPE, &ignore, &before.pipe);
	(void)sigaction(SIGXFSZ, &ignore, &before.xfsz);
}

void restorewritesignals(const writesignals& before)
{
	(void)sigaction(SIGPIPE, &before.pipe, nullptr);
	(void)sigaction(SIGXFSZ, &before.xfsz, nullptr);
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

// Blocks each signal that would end the program by its default action
// and is not blocked already, into held; saved keeps the mask as it was.
// SIGPIPE and SIGXFSZ are ignored for the stage, and their failed writes
// are reported instead.  The C library's own signals are refused by
// sigaddset, as they should be.
void holdendings(sigset_t& held, sigset_t& saved)
{
	(void)sigprocmask(SIG_BLOCK, nullptr, &saved);
	sigemptyset(&held);
	for (int s = 1; s < NSIG; s++)
		if (endsprogram(s) && s != SIGPIPE && s != SIGXFSZ && sigismember(&saved, s) == 0)
			(void)sigaddset(&held, s);
	(void)sigprocmask(SIG_BLOCK, &held, nullptr);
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
		if (sigismember(&held, s) == 1 && sigismember(&pending, s) == 1 &&
		    sigaction(s, nullptr, &a) == 0 && (a.sa_flags & SA_SIGINFO) == 0 &&
		    a.sa_handler == SIG_DFL)
			return true;
	}
	return false;
}

// Makes a new, empty file beside name, called .deriv. and six random
// characters, with mode 0666 for the umask or the folder's default ACL
// to shape, as for any new file; its name is left in newname.
int makenew(const char* name)
{
	const char* slash = std::strrchr(name, '/');
	int dir = slash == nullptr ? 0 : static_cast<int>(slash - name + 1);
	int n = std::snprintf(newname, sizeof newname, "%.*s.deriv.XXXXXX", dir, name);
	if (n < 0 || n >= static_cast<int>(sizeof newname)) {
		errno = ENAMETOOLONG;
		return -1;
	}
	static const char letters[] =
		"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
	char* tail = newname + n - 6;
	for (unsigned tries = 0; tries < 100; tries++) {
		unsigned char r[6];
		if (getrandom(r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
			// Without the kernel's random bytes: the clock, the
			// process and the try, which O_EXCL makes safe anyway.
			struct timespec ts {};
			(void)clock_gettime(CLOCK_REALTIME, &ts);
			uint64_t x = static_cast<uint64_t>(ts.tv_nsec) ^
				     (static_cast<uint64_t>(getpid()) << 20) ^ tries;
			for (unsigned char& c : r) {
				x = x * 6364136223846793005U + 1442695040888963407U;
				c = static_cast<unsigned char>(x >> 56);
			}
		}
		for (int i = 0; i < 6; i++)
			tail[i] = letters[r[i] % (sizeof letters - 1)];
		int fd = open(newname, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
		if (fd >= 0 || errno != EEXIST)
			return fd;
	}
	errno = EEXIST;
	return -1;
}

// Errors that say a file or an attribute is refused, not that something
// ran out: those send the table in place.
bool refused(int e)
{
	return e == EACCES || e == EPERM || e == EROFS || e == ENAMETOOLONG || e == ENOTSUP ||
	       e == EOPNOTSUPP || e == EINVAL;
}

// Copies the old file's user attributes onto the new one, as far as it
// takes them.
void copyuserattributes(int fd, int old)
{
	ssize_t n = flistxattr(old, attrnames, sizeof attrnames);
	for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(attrnames + i)) + 1) {
		const char* a = attrnames + i;
		if (std::strncmp(a, "user.", 5) != 0)
			continue;
		ssize_t v = fgetxattr(old, a, attrvalue, sizeof attrvalue);
		if (v >= 0)
			(void)fsetxattr(fd, a, attrvalue, static_cast<size_t>(v), 0);
	}
}

// Gives the new file fd what the old file old, of status was, has: its
// owner and group, its access ACL or none, its user attributes where they
// go, and its permission bits.  False with errno set where one is not
// taken.
bool takeattributes(int fd, int old, const struct stat& was)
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
	ssize_t n = fgetxattr(old, accessacl, attrvalue, sizeof attrvalue);
	if (n >= 0) {
		if (fsetxattr(fd, accessacl, attrvalue, static_cast<size_t>(n), 0) != 0)
			return false;
	} else if (errno == ENODATA || errno == ENOTSUP) {
		// None there: none here either, whatever the folder's default.
		if (fremovexattr(fd, accessacl) != 0 && errno != ENODATA && errno != ENOTSUP)
			return false;
	} else {
		return false;
	}
	copyuserattributes(fd, old);
	// A file system that refuses chmod may still make the bits right.
	if (fstat(fd, &now) != 0)
		return false;
	return (now.st_mode & 07777) == (was.st_mode & 07777) ||
	       fchmod(fd, was.st_mode & 07777) == 0;
}

// What became of replacing the table whole.
enum class replacing {
	done,      // saved, or failed with the old table kept: result tells
	declined,  // it cannot be done as writing in place would: write in place
};

// Replaces name whole by a new file beside it, where that is what writing
// in place would come to; result and errnum say how it went.
replacing replacewhole(const char* name, const table& t, int32_t ncamp, tablestatus& result,
		       int& errnum)
{
	struct stat was {};
	int old = -1;
	if (fstatat(AT_FDCWD, name, &was, AT_SYMLINK_NOFOLLOW) != 0) {
		if (errno != ENOENT)
			return replacing::declined;
	} else {
		if (!S_ISREG(was.st_mode))
			return replacing::declined;
		old = open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
		if (old < 0)
			return replacing::declined;
		if (fstat(old, &was) != 0 || !S_ISREG(was.st_mode) || was.st_nlink != 1 ||
		    (was.st_mode & (S_ISUID | S_ISGID | S_ISVTX)) != 0) {
			(void)close(old);
			return replacing::declined;
		}
	}

	sigset_t held;
	sigset_t saved;
	holdendings(held, saved);
	int fd = makenew(name);
	bool ok = fd >= 0;
	errnum = errno;
	replacing way = replacing::done;
	if (!ok) {
		// A folder that takes no new file.
		if (refused(errnum))
			way = replacing::declined;
		result = tablestatus::open;
	} else if (old >= 0 && !takeattributes(fd, old, was)) {
		errnum = errno;
		ok = false;
		(void)close(fd);
		if (refused(errnum))
			way = replacing::declined;
		result = tablestatus::write;
	} else if (!writeclose(fd, t, ncamp, errnum)) {
		ok = false;
		result = tablestatus::write;
	} else if (endingpending(held)) {
		// Removed before the signal ends the run, below.
		ok = false;
		errnum = EINTR;
		result = tablestatus::write;
	} else if (rename(newname, name) != 0) {
		ok = false;
		errnum = errno;
		// A file mounted over the name, or a name that is no link
		// of this file system's: the old file takes the table.
		if (errnum == EBUSY || errnum == EXDEV)
			way = replacing::declined;
		result = tablestatus::write;
	} else {
		result = tablestatus::ok;
	}
	if (old >= 0)
		(void)close(old);
	if (fd >= 0 && !ok)
		(void)unlink(newname);
	(void)sigprocmask(SIG_SETMASK, &saved, nullptr);
	return way;
}

}  // namespace

const char* const tablelineend = "\n";

bool writeall(int fd, const char* p, size_t n)
{
	while (n > 0) {
		ssize_t w = write(fd, p, n);
		if (w < 0 && errno == EINTR)
			continue;
		if (w < 0)
			return false;
		p += w;
		n -= static_cast<size_t>(w);
	}
	return true;
}

tablestatus savetable(const char* name, const table& t, int32_t ncamp, int& errnum)
{
	writesignals before;
	ignorewritesignals(before);
	tablestatus result = tablestatus::ok;
	if (replacewhole(name, t, ncamp, result, errnum) == replacing::declined)
		result = writeinplace(name, t, ncamp, errnum);
	restorewritesignals(before);
	return result;
}
