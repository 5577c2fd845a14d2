#include "output/table.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialogue/freefmt.h"

namespace {

// Columns are right-aligned: every row ends each column at one place.
constexpr int iwidth = 4;   // the row index, up to maxcamp
constexpr int rwidth = 15;  // the longest real, as -1.00000775e-36

// The rows on their way to the file; a whole table of 1000 intervals,
// about 90 kB, takes two writes.
char buf[1 << 16];

// Writes all n bytes of p, through short writes and interruptions.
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

/*
 * While a new table is being written beside the old one, a stop by
 * SIGINT, SIGTERM or SIGHUP removes it before the program ends by that
 * signal, and a file-size limit makes a write fail with EFBIG instead of
 * killing the program without a word.  The signals are held off while
 * the file is made and while it takes the old one's name, so that the
 * handler never removes a file that is not, or no longer, this run's.
 */
char temp[PATH_MAX];
volatile sig_atomic_t made;

constexpr int stops[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int nstops = sizeof stops / sizeof stops[0];
struct sigaction before[nstops];
struct sigaction beforexfsz;

void removetemp(int sig)
{
	if (made != 0)
		(void)unlink(temp);
	(void)signal(sig, SIG_DFL);
	(void)raise(sig);
}

void guard()
{
	struct sigaction ignore {};
	ignore.sa_handler = SIG_IGN;
	sigemptyset(&ignore.sa_mask);
	(void)sigaction(SIGXFSZ, &ignore, &beforexfsz);

	struct sigaction stop {};
	stop.sa_handler = removetemp;
	sigemptyset(&stop.sa_mask);
	for (int s : stops)
		sigaddset(&stop.sa_mask, s);
	// A signal that the program was started to ignore stays ignored.
	for (int i = 0; i < nstops; i++)
		if (sigaction(stops[i], nullptr, &before[i]) == 0 &&
		    before[i].sa_handler != SIG_IGN)
			(void)sigaction(stops[i], &stop, nullptr);
}

void release()
{
	for (int i = 0; i < nstops; i++)
		(void)sigaction(stops[i], &before[i], nullptr);
	(void)sigaction(SIGXFSZ, &beforexfsz, nullptr);
}

// Holds the stopping signals off, keeping the mask they had in saved.
void holdstops(sigset_t& saved)
{
	sigset_t set;
	sigemptyset(&set);
	for (int s : stops)
		sigaddset(&set, s);
	(void)sigprocmask(SIG_BLOCK, &set, &saved);
}

// Follows name's chain of symbolic links to the file it ends at, which
// need not exist, into path[PATH_MAX].
bool follow(const char* name, char* path)
{
	if (std::strlen(name) >= PATH_MAX) {
		errno = ENAMETOOLONG;
		return false;
	}
	std::strcpy(path, name);
	for (int hops = 0; hops < 40; hops++) {
		struct stat st;
		if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode))
			return true;
		char link[PATH_MAX];
		ssize_t n = readlink(path, link, sizeof link - 1);
		if (n < 0)
			return false;
		link[n] = '\0';
		// A relative link is taken from the link's own folder.
		const char* slash = std::strrchr(path, '/');
		size_t keep = link[0] == '/' || slash == nullptr ? 0 : slash - path + 1;
		if (keep + static_cast<size_t>(n) >= PATH_MAX) {
			errno = ENAMETOOLONG;
			return false;
		}
		std::memcpy(path + keep, link, static_cast<size_t>(n) + 1);
	}
	errno = ELOOP;
	return false;
}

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

tablestatus inplace(const char* path, const table& t, int32_t ncamp, int& errnum)
{
	// Without blocking: a FIFO that no one reads fails at once, with
	// ENXIO, instead of waiting for a reader.  Writes then block again.
	int fd = open(path, O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0) {
		errnum = errno;
		return tablestatus::open;
	}
	int flags = fcntl(fd, F_GETFL);
	if (flags != -1)
		(void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
	return writeclose(fd, t, ncamp, errnum) ? tablestatus::ok : tablestatus::write;
}

// A new file in path's folder, made exclusively with a name of its own,
// then renamed over path.  old is the file it replaces, if any.
tablestatus replace(const char* path, const struct stat* old, const table& t, int32_t ncamp,
		    int& errnum)
{
	const char* slash = std::strrchr(path, '/');
	int dir = slash == nullptr ? 0 : static_cast<int>(slash - path + 1);
	int n = std::snprintf(temp, sizeof temp, "%.*s.deriv.XXXXXX", dir, path);
	if (n < 0 || n >= static_cast<int>(sizeof temp)) {
		errnum = ENAMETOOLONG;
		return tablestatus::open;
	}
	sigset_t saved;
	holdstops(saved);
	int fd = mkstemp(temp);
	made = fd >= 0;
	errnum = errno;
	(void)sigprocmask(SIG_SETMASK, &saved, nullptr);
	if (fd < 0) {
		// A folder that takes no new file: an old table that may be
		// written is written in place, as the one way left.
		if (old != nullptr && (errnum == EACCES || errnum == EPERM))
			return inplace(path, t, ncamp, errnum);
		return tablestatus::open;
	}

	mode_t mask = umask(0);
	umask(mask);
	bool ok = fchmod(fd, old != nullptr ? old->st_mode & 07777 : 0666 & ~mask) == 0;
	errnum = errno;
	if (!ok)
		(void)close(fd);
	else
		ok = writeclose(fd, t, ncamp, errnum);

	holdstops(saved);
	if (ok && rename(temp, path) != 0) {
		ok = false;
		errnum = errno;
	}
	if (!ok)
		(void)unlink(temp);
	made = 0;
	(void)sigprocmask(SIG_SETMASK, &saved, nullptr);
	return ok ? tablestatus::ok : tablestatus::write;
}

}  // namespace

bool writetable(int fd, const table& t, int32_t ncamp, const char* lineend)
{
	const size_t endlen = std::strlen(lineend);
	size_t used = 0;
	for (int32_t i = 0; i <= ncamp; i++) {
		line l;
		begin(l);
		inum(l, i, iwidth);
		rnum(l, t.x[i], rwidth);
		rnum(l, t.fx[i], rwidth);
		rnum(l, t.dfx[i], rwidth);
		rnum(l, t.dnum[i], rwidth);
		rnum(l, t.err[i], rwidth);
		// A row is far shorter than a line's room.
		std::memcpy(l.s + l.n, lineend, endlen);
		l.n += static_cast<int>(endlen);
		size_t n = static_cast<size_t>(l.n);
		if (used + n > sizeof buf) {
			if (!writeall(fd, buf, used))
				return false;
			used = 0;
		}
		std::memcpy(buf + used, l.s, n);
		used += n;
	}
	return writeall(fd, buf, used);
}

tablestatus savetable(const char* name, const table& t, int32_t ncamp, int& errnum)
{
	char path[PATH_MAX];
	if (!follow(name, path)) {
		errnum = errno;
		return tablestatus::open;
	}
	struct stat st;
	bool exists = stat(path, &st) == 0;
	guard();
	tablestatus r = !exists || S_ISREG(st.st_mode)
				? replace(path, exists ? &st : nullptr, t, ncamp, errnum)
				: inplace(path, t, ncamp, errnum);
	release();
	return r;
}
