// The Windows console's output code page: UTF-8 for the run, and the
// one before it put back after.
#include <cstdlib>

#include <windows.h>

#include <gtest/gtest.h>

#include "dialogue/console.h"

namespace {

TEST(Console, CodePageForTheRunAndBack)
{
	// Run through pipes, the test has no console, and under Wine it can
	// make none; the build runs it once more at a terminal of its own,
	// where it must have one.
	if (GetConsoleOutputCP() == 0 && !AllocConsole()) {
		if (std::getenv("DERIV_CONSOLE") != nullptr)
			FAIL() << "no console at a terminal";
		GTEST_SKIP() << "no console here";
	}
	// From a code page of the Western European consoles, and from UTF-8
	// itself, which stays.
	for (UINT before : {850u, static_cast<UINT>(CP_UTF8)}) {
		ASSERT_TRUE(SetConsoleOutputCP(before)) << before;
		beginconsole();
		EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8)) << before;
		endconsole();
		EXPECT_EQ(GetConsoleOutputCP(), before);
	}
}

}  // namespace
