// The counting allocation functions of alloccount.cc, linked into a test
// or preloaded into a program.
#pragma once

// Calls of the allocation functions since the count began (the program's
// main where preloaded, the test's start where linked), setenv's left out.
long allocations();
