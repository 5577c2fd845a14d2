// The sample table and the forward-difference analysis of sin(x).
#pragma once

#include <cstdint>

constexpr int32_t maxcamp = 1000;  // largest accepted number of intervals

// Five parallel columns; a run fills rows 0..ncamp.
struct table {
	float x[maxcamp + 1];     // abscissa
	float fx[maxcamp + 1];    // sin(x)
	float dfx[maxcamp + 1];   // cos(x), the exact derivative
	float dnum[maxcamp + 1];  // forward-difference derivative
	float err[maxcamp + 1];   // |dnum - dfx|
};

struct result {
	float errmax;  // largest err
	int32_t k;     // its row, the lowest among equals
	float xk;      // its abscissa
};

// Fills rows 0..ncamp (1 <= ncamp <= maxcamp) and finds the largest error.
result analyse(int32_t ncamp, float xinf, float xsup, table& t);

// Whether analyse runs in the machine's own x87 arithmetic; false where
// it runs in software (software.h).
extern const bool nativearithmetic;
