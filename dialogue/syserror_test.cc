// The program's Italian reasons against the C library's own Italian
// catalogue, where the system has that locale.
#include "dialogue/syserror.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

// The errors a run can meet with its files and its console.
const int errors[] = {EACCES,       EPERM,  EROFS, ENOSPC,  ENOENT, ENOTDIR, EISDIR, EEXIST, ELOOP,
		      ENAMETOOLONG, EFBIG,  EIO,   ETXTBSY, EBUSY,  EMFILE,  ENFILE, ENOMEM, ENXIO,
		      ENODEV,       EAGAIN, EINTR, EBADF,   EINVAL, EPIPE,   EMLINK, EXDEV};

TEST(Reasons, AsTheItalianCatalogue)
{
	// Read before any locale is set: the C library's words then.
	EXPECT_STREQ(syserror(EACCES), "Permesso negato");
	const std::string other = std::strerror(EDOM);
	EXPECT_EQ(syserror(EDOM), other);
	if (std::setlocale(LC_ALL, "it_IT.UTF-8") == nullptr)
		GTEST_SKIP() << "no Italian locale (it_IT.UTF-8) to compare with";
	std::string catalogue[std::size(errors)];
	for (size_t i = 0; i < std::size(errors); i++)
		catalogue[i] = std::strerror(errors[i]);
	(void)std::setlocale(LC_ALL, "C");
	if (catalogue[0] == "Permission denied")
		GTEST_SKIP() << "the C library has no Italian catalogue";
	for (size_t i = 0; i < std::size(errors); i++) {
		EXPECT_EQ(syserror(errors[i]), catalogue[i]) << errors[i];
	}
}

}  // namespace
