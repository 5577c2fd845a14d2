// What the graphs need of Linux: the executable's folder (from
// /proc/self/exe), who may have written a folder, the environment the
// commands inherit, and the shell that runs them.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "dialogue/console.h"
#include "dialogue/syserror.h"
#include "output/plot-system.h"
#include "output/plot.h"

namespace {

// The first n characters of s, or all of them where it has fewer.
std::string_view first(std::string_view s, size_t n)
{
	return {s.data(), std::min(n, s.size())};
}

// The whole file path into buf[room]: its length, or -1 where it cannot
// be read or does not fit.
long readall(const char* path, char* buf, size_t room)
{
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return -1;
	size_t n = 0;
	ssize_t got = 0;
	while (n < room && (got = read(fd, buf + n, room - n)) > 0)
		n += static_cast<size_t>(got);
	(void)close(fd);
	return got < 0 || n == room ? -1 : static_cast<long>(n);
}

// The next line of text, taken from its front.
std::string_view nextline(std::string_view& text)
{
	size_t end = std::min(text.find('\n'), text.size());
	std::string_view line = first(text, end);
	text.remove_prefix(std::min(end + 1, text.size()));
	return line;
}

// Field i of a line whose fields colons part; empty where it has fewer.
std::string_view field(std::string_view line, int i)
{
	for (; i > 0 && !line.empty(); i--)
		line.remove_prefix(std::min(line.find(':'), line.size() - 1) + 1);
	return first(line, line.find(':'));
}

// The id that the whole text s gives, or -1.
long long id(std::string_view s)
{
	long long v = -1;
	auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
	return ec == std::errc() && end == s.data() + s.size() && !s.empty() ? v : -1;
}

// Whether the group gid is the user uid's own, as Debian's OpenSSH takes
// a file that its group may write to be safe: the user's primary group
// in /etc/passwd, which no other user there has as theirs and which
// /etc/group lists with no member but the user.  The files are read as
// they are, not through the name service, whose libraries would take
// memory; a file with a line of NIS's (+ or -) cannot tell, nor one too
// large for s.users.
bool ownedgroup(scriptsearch& s, long long uid, long long gid)
{
	char name[256];
	size_t namelen = 0;
	long long primary = -1;
	long n = readall("/etc/passwd", s.users, sizeof s.users);
	if (n < 0)
		return false;
	for (std::string_view text(s.users, static_cast<size_t>(n)); !text.empty();) {
		std::string_view line = nextline(text);
		if (line.starts_with('+') || line.starts_with('-'))
			return false;
		long long u = id(field(line, 2)), g = id(field(line, 3));
		if (u == uid && primary < 0 && field(line, 0).size() < sizeof name) {
			namelen = field(line, 0).size();
			std::memcpy(name, line.data(), namelen);
			primary = g;
		} else if (g == gid && u != uid) {
			return false;
		}
	}
	n = primary == gid ? readall("/etc/group", s.users, sizeof s.users) : -1;
	if (n < 0)
		return false;
	bool listed = false;
	std::string_view user(name, namelen);
	for (std::string_view text(s.users, static_cast<size_t>(n)); !text.empty();) {
		std::string_view line = nextline(text);
		if (line.starts_with('+') || line.starts_with('-'))
			return false;
		if (id(field(line, 2)) != gid)
			continue;
		listed = true;
		for (std::string_view members = field(line, 3); !members.empty();) {
			size_t end = std::min(members.find(','), members.size());
			if (end > 0 && first(members, end) != user)
				return false;
			members.remove_prefix(std::min(end + 1, members.size()));
		}
	}
	return listed;
}

// ownedgroup, asked once for each owner and group in a row.
bool owngroup(scriptsearch& s, long long uid, long long gid)
{
	if (s.owner != uid || s.group != gid) {
		s.owner = uid;
		s.group = gid;
		s.own = ownedgroup(s, uid, gid);
	}
	return s.own;
}

// What a file of status st may have had written by another user than the
// runner and root.
enum class writer {
	none,     // no one: owned by one of them and writable by no one else
	others,   // others may write it: mended by chmod go-w
	another,  // it is another user's
};

// Whether the file path, the link itself where link is set, has an
// access list beyond its mode bits, whose mask its group bits then show.
bool acl(const char* path, bool link)
{
	const char* name = "system.posix_acl_access";
	ssize_t n = link ? lgetxattr(path, name, nullptr, 0) : getxattr(path, name, nullptr, 0);
	return n >= 0 || (errno != ENODATA && errno != ENOTSUP);
}

// Who may have written s.path, of status st (of the link itself where
// link is set).  A folder above the scripts' may also be root's and
// sticky, as the system's temporary folder is, where no one may rename
// or remove another's names; a group may write a file where it is its
// owner's own, and no access list shows its mask as the group's bits.
writer written(scriptsearch& s, const struct stat& st, bool above, bool link)
{
	uid_t runner;
	std::memcpy(&runner, s.runner, sizeof runner);
	if (st.st_uid != runner && st.st_uid != 0)
		return writer::another;
	if (above && st.st_uid == 0 && (st.st_mode & S_ISVTX) != 0)
		return writer::none;
	if ((st.st_mode & S_IWOTH) != 0 ||
	    ((st.st_mode & S_IWGRP) != 0 &&
	     (!owngroup(s, st.st_uid, st.st_gid) || acl(s.path, link))))
		return writer::others;
	return writer::none;
}

// Whether the program name lies in a folder of the command path, as the
// shell looks for it; an empty folder is the current one.
bool oncommandpath(const char* name)
{
	const char* folders = std::getenv("PATH");
	std::string_view path(folders != nullptr ? folders : "/usr/local/bin:/usr/bin:/bin");
	char file[PATH_MAX];
	for (;;) {
		std::string_view dir = first(path, path.find(':'));
		int n = std::snprintf(file, sizeof file, "%.*s%s%s", static_cast<int>(dir.size()),
				      dir.data(), dir.empty() ? "" : "/", name);
		if (n > 0 && n < static_cast<int>(sizeof file) && access(file, X_OK) == 0)
			return true;
		if (dir.size() == path.size())
			return false;
		path.remove_prefix(dir.size() + 1);
	}
}

}  // namespace

const char libseparator = ':';

void preparecommands(FILE* err)
{
	// A line that cannot be written changes nothing.
	if (!oncommandpath("gnuplot"))
		(void)report(err,
			     {"deriv: gnuplot non si trova nel PATH: per vedere i grafici "
			      "installare gnuplot (su Debian e Ubuntu: sudo apt install gnuplot)"});
}

bool programfolder(char* dir)
{
	ssize_t n = readlink("/proc/self/exe", dir, pathroom - 1);
	if (n <= 0)
		return false;
	dir[n] = '\0';
	char* slash = std::strrchr(dir, '/');
	if (slash == nullptr)
		return false;
	*slash = '\0';
	return true;
}

bool whoruns(scriptsearch& s)
{
	uid_t runner = geteuid();
	static_assert(sizeof runner <= sizeof s.runner);
	std::memcpy(s.runner, &runner, sizeof runner);
	s.owner = -1;
	s.group = -1;
	return true;
}

// The program's folder comes from the kernel plain, with no link in it;
// a folder beside it may have links in its path, which the kernel
// resolves for a descriptor of it.  Where the scripts are missing, as
// beside a program in the build tree, nothing more is asked.
bool scriptsat(scriptsearch& s, const char* rel)
{
	constexpr std::string_view script = "/deriv_plot.plt";
	int n = std::snprintf(s.path, pathroom, "%s%s%s", s.exe, rel, script.data());
	if (n < 0 || n >= static_cast<int>(pathroom) || access(s.path, R_OK) != 0)
		return false;
	s.path[static_cast<size_t>(n) - script.size()] = '\0';
	if (*rel == '\0') {
		std::memcpy(s.dir, s.path, static_cast<size_t>(n) - script.size() + 1);
		return true;
	}
	int fd = open(s.path, O_PATH | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return false;
	char self[32];
	(void)std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
	ssize_t len = readlink(self, s.dir, pathroom - 1);
	(void)close(fd);
	if (len <= 0)
		return false;
	s.dir[len] = '\0';
	return true;
}

// The folder, and each folder above it up to the root, which could
// change which folder that is, as sshd checks the path to
// authorized_keys.
const char* untrustedfolder(scriptsearch& s)
{
	struct stat st;
	size_t n = std::strlen(s.dir);
	for (bool above = false;; above = true) {
		std::memcpy(s.path, s.dir, n);
		s.path[n] = '\0';
		if (stat(s.path, &st) != 0)
			return syserror(errno);
		switch (written(s, st, above, false)) {
		case writer::another:
			return "appartiene a un altro utente";
		case writer::others:
			addwritable(s, s.path, n);
			break;
		case writer::none:
			break;
		}
		if (n <= 1)
			return nullptr;
		n = std::max<size_t>(std::string_view(s.dir, n).rfind('/'), 1);
	}
}

const char* untrustedscript(scriptsearch& s, const char* name)
{
	struct stat st;
	int n = std::snprintf(s.path, pathroom, "%s/%s", s.dir, name);
	if (n < 0 || n >= static_cast<int>(pathroom))
		return "ha un nome troppo lungo";
	if (lstat(s.path, &st) != 0)
		return errno == ENOENT ? nullptr : syserror(errno);
	if (!S_ISREG(st.st_mode))
		return "non è un file regolare";
	switch (written(s, st, false, true)) {
	case writer::another:
		return "appartiene a un altro utente";
	case writer::others:
		addwritable(s, s.path, static_cast<size_t>(n));
		break;
	case writer::none:
		break;
	}
	return nullptr;
}

bool getvariable(const char* name, char* value)
{
	const char* v = std::getenv(name);
	int n = std::snprintf(value, pathroom, "%s", v != nullptr ? v : "");
	return n >= 0 && n < static_cast<int>(pathroom);
}

bool setvariable(const char* name, const char* value)
{
	return setenv(name, value, 1) == 0;
}

int runcommand(const char* cmd)
{
	// The program is the command's first word.
	char name[64];
	(void)std::snprintf(name, sizeof name, "%.*s", static_cast<int>(std::strcspn(cmd, " \t")),
			    cmd);
	if (!oncommandpath(name))
		return 127;

	// /bin/sh -c cmd, as std::system runs it.  While it runs, SIGINT and
	// SIGQUIT from the terminal end only the command: held here, then
	// taken, where std::system ignores them; SIGCHLD is held as there.
	// The shell gets the program's own mask and signal actions.  vfork,
	// as the child only restores the mask and execs: glibc's posix_spawn,
	// which std::system uses, sets each signal's action in the child, 129
	// system calls a shell.
	sigset_t held, before;
	(void)sigemptyset(&held);
	(void)sigaddset(&held, SIGINT);
	(void)sigaddset(&held, SIGQUIT);
	(void)sigaddset(&held, SIGCHLD);
	(void)sigprocmask(SIG_BLOCK, &held, &before);
	char sh[] = "sh", c[] = "-c";
	char* argv[] = {sh, c, const_cast<char*>(cmd), nullptr};
	pid_t pid = vfork();
	if (pid == 0) {
		(void)sigprocmask(SIG_SETMASK, &before, nullptr);
		execv("/bin/sh", argv);
		_exit(127);
	}
	int status = -1;
	while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
	}
	(void)sigdelset(&held, SIGCHLD);
	const timespec none{};
	while (sigtimedwait(&held, nullptr, &none) > 0) {
	}
	(void)sigprocmask(SIG_SETMASK, &before, nullptr);
	return status;
}
