// Another user's watch on a shared folder: each new file whose name
// begins with .deriv. is opened the moment it appears, for reading and
// writing, then for reading alone.  Each open that succeeds is a line
// on standard output ("rw NAME" or "r NAME"); "ready" says that the
// watch is set.  It ends after SECONDS.
//
//   watcher FOLDER SECONDS
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Opens the new file at once; a FIFO or a link swapped in is not waited
// on nor followed.  The descriptor is kept, as an attacker would.
void grab(const char* folder, const char* name)
{
	char path[PATH_MAX];
	int n = std::snprintf(path, sizeof path, "%s/%s", folder, name);
	if (n < 0 || n >= static_cast<int>(sizeof path))
		return;
	if (open(path, O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) >= 0)
		std::printf("rw %s\n", name);
	else if (open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) >= 0)
		std::printf("r %s\n", name);
	(void)std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
	if (argc != 3) {
		std::fprintf(stderr, "usage: watcher FOLDER SECONDS\n");
		return 2;
	}
	const char* folder = argv[1];
	long seconds = std::strtol(argv[2], nullptr, 10);
	int fd = inotify_init1(IN_CLOEXEC);
	if (fd < 0 || inotify_add_watch(fd, folder, IN_CREATE) < 0) {
		std::perror("watcher");
		return 1;
	}
	std::printf("ready\n");
	(void)std::fflush(stdout);
	time_t end = time(nullptr) + seconds;
	alignas(struct inotify_event) char events[1 << 16];
	while (time(nullptr) < end) {
		struct pollfd p = {fd, POLLIN, 0};
		if (poll(&p, 1, 100) <= 0)
			continue;
		ssize_t got = read(fd, events, sizeof events);
		for (ssize_t i = 0; i < got;) {
			const auto* e = reinterpret_cast<const struct inotify_event*>(events + i);
			if (e->len > 0 && std::strncmp(e->name, ".deriv.", 7) == 0)
				grab(folder, e->name);
			i += static_cast<ssize_t>(sizeof *e + e->len);
		}
	}
	return 0;
}
