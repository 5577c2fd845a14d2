// Sine and cosine of a float, rounded to the nearest float by our own
// code, whatever the platform's mathematics library.
#pragma once

// The floats nearest to sin x and cos x, ties to even; NaN for an
// infinite or NaN x.  The same bits on every machine.
void sinecosine(float x, float& s, float& c);

// The same from 333-bit arithmetic alone, thousands of times slower: what
// settles the rare results that lie too close to a midpoint between two
// floats, and the reference of the tests.
float precisesine(float x);
float precisecosine(float x);

// The binary64 values that sinecosine rounds: within 1.2 units of their
// last place of sin x and cos x, and the same bits on every machine.
struct widepair {
	double s;
	double c;
};
widepair widesinecosine(float x);
