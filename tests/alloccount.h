// The counting allocation functions of alloccount.cc, linked into a test
// or preloaded into a program.
#pragma once

// Calls of the allocation functions since the program's main began,
// those of setenv left out.
long allocations();
