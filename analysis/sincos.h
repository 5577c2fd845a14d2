// Sine and cosine of a float, rounded to the nearest float by our own
// code, whatever the platform's mathematics library.
#pragma once

// The floats nearest to sin x and cos x, ties to even; NaN for an
// infinite or NaN x.  The same bits on every machine.
void sinecosine(float x, float& s, float& c);

// The binary64 values that sinecosine rounds, the same bits on every
// machine: from 2^-12 to 14 within 2^-47.2 of sin x and cos x,
// absolutely; from 14 on within 74 units of their last place.  Below
// 2^-12, x and 1, the floats nearest to sin x and cos x.  Four floats'
// values round wrongly, and sinecosine takes their results from a table.
struct widepair {
	double s;
	double c;
};
widepair widesinecosine(float x);
