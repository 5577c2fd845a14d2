# errore.plt: the absolute error of the forward-difference derivative
# against x, beside what theory says of it, the exact truncation error
# and a bound on the single-precision round-off, with its largest value
# marked; and below, the largest error against the step, from the same
# table; from the table deriv_data that deriv leaves in the current
# directory.
#
#   gnuplot -p errore.plt
#   gnuplot -e "set terminal pngcairo size 800,900 font 'Sans,10'; set output 'errore.png'" errore.plt
#
# It needs deriv_common.plt, found as this script is.

# Beside the other graph's window, both within a screen of 1024x768.
window = "deriv: errore della derivata"
place = "416,30"
extent = "600,640"
load "deriv_common.plt"

title = "Errore assoluto della derivata approssimata con differenze in avanti"
set title title

# The finite abscissas and their range, and the rows with a finite error.
abscissas = 0
errors = 0
xlo = NaN
xhi = NaN
do for [j = 1 : rows] {
	if (finite(X[j])) {
		abscissas = abscissas + 1
		xlo = xlo == xlo && xlo <= X[j] ? xlo : X[j]
		xhi = xhi == xhi && xhi >= X[j] ? xhi : X[j]
		errors = errors + finite(E[j])
	}
}
if (errors == 0) {
	# Equal bounds give a zero step, and 0/0 in every row; infinite ones
	# leave no abscissa to draw at.
	if (abscissas == rows && xlo == xhi) {
		eval nothing("Il passo è 0: ogni differenza è 0/0, e non c'è errore da disegnare")
	} else {
		if (abscissas == 0) {
			eval nothing("Nessun punto da disegnare: la tabella non ha valori finiti")
		} else {
			eval nothing("Nessun punto da disegnare: nessun errore della tabella è finito")
		}
	}
	exit
}
plotted(j) = finite(X[j]) && finite(E[j])

# Theory at every row: TR the truncation error, RO the round-off bound,
# SU their sum, which bounds the row's error.
array TR[rows]
array RO[rows]
array SU[rows]
do for [j = 1 : rows] {
	TR[j] = plotted(j) ? truncation(j) : NaN
	RO[j] = plotted(j) ? roundoff(j) : NaN
	SU[j] = TR[j] + RO[j]
}

# The largest error, the first row that holds it, and the same among the
# forward differences alone; the largest of each estimate; the zero
# errors and the least positive one; neighbouring abscissas that are
# equal, the step being below the spacing of the floats there.
emax = -1
kmax = 0
fmax = -1
kfmax = -1
tmax = 0
rmax = 0
rmin = NaN
zeros = 0
epmin = NaN
equal = 0
do for [j = 1 : rows] {
	if (plotted(j)) {
		if (E[j] > emax) { emax = E[j]; kmax = j }
		if (j < rows && E[j] > fmax) { fmax = E[j]; kfmax = j }
		tmax = most(tmax, TR[j])
		rmax = most(rmax, RO[j])
		rmin = rmin == rmin ? least(rmin, RO[j]) : RO[j]
		zeros = zeros + (E[j] == 0)
		epmin = E[j] > 0 ? (epmin == epmin ? least(epmin, E[j]) : E[j]) : epmin
	}
	if (j > 1 && X[j] == X[j - 1]) { equal = equal + 1 }
}
xmax = X[kmax]
summax = 0
do for [j = 1 : rows] { summax = plotted(j) ? most(summax, SU[j]) : summax }
positive = epmin == epmin

# The effect that rules is the one whose estimate is more than three
# times the other's; within that they are comparable.  Under truncation a
# linear axis shows the errors follow it; where round-off counts they
# spread over decades, and a logarithmic one shows them all.  A zero
# error has no place on it, and is counted instead.
# Where every error is 0 neither is seen to rule.
regime = !positive ? "tutti gli errori sono nulli" : tmax > 3 * rmax ? "domina il troncamento" : \
	rmax > 3 * tmax ? "domina l'arrotondamento" : "troncamento e arrotondamento comparabili"
roundoffrules = rmax > 3 * tmax
logarithmic = tmax <= 3 * rmax && positive

if (xlo == xhi) {
	d = xlo == 0 ? 1 : abs(xlo) * 1e-3
	xlo = xlo - d
	xhi = xhi + d
}
# The errors and the theory at full height; but the errors alone where
# the theory stands more than a decade above them.
top = summax > emax ? summax : emax
top = summax > 10 * emax && emax > 0 ? emax : top
top = top > 0 ? top : 1
# The y axis: its range and tics, the commands to eval.
if (logarithmic) {
	# Down to the least error and the least round-off bound, and to two
	# decades of the truncation error where it lies within eight decades
	# of the top.
	deepest = top * 1e-8
	bottom = least(epmin, rmin)
	if (tmax > deepest) {
		bottom = least(bottom, tmax / 100 > deepest ? tmax / 100 : deepest)
	}
	yaxis = sprintf("set logscale y; set format y '%%.0e'; set ytics autofreq; set yrange [%.17g : %.17g]", \
		bottom / 1.5, top * 1.5)
} else {
	ytop = top * 1.08
	yaxis = "set yrange [0 : ytop]; eval tics('y', 0, ytop)"
}

# What the graph says, above it, where no data can lie: the scale, the
# effect that rules and the errors left out; where the picture of a small
# step does not hold, why; the largest error, and where that is the last
# row's, the forward differences' own.
scale = (logarithmic ? "scala logaritmica, " : "scala lineare, ") . regime
if (logarithmic && zeros > 0) {
	scale = scale . (zeros == 1 ? "; 1 errore nullo, non disegnato" : sprintf("; %d errori nulli, non disegnati", zeros))
}
notes = ""
if (h >= 1) {
	notes = "il passo ".short(h)." non è piccolo rispetto al periodo di sin(x)"
}
if (equal > 0) {
	notes = (notes eq "" ? "" : notes . "\n") . "il passo è minore della spaziatura dei numeri di macchina:\n" . \
		(equal == 1 ? "1 nodo coincide con il precedente" : sprintf("%d nodi coincidono con il precedente", equal))
}
lastrow = last == 1 ? "ultimo nodo (differenza ripetuta)" : "ultimo nodo (estrapolato)"
largest = "errore massimo ".short(emax)." in x = ".short(xmax) . \
	(kmax == rows ? (last == 1 ? ", nell'ultimo nodo (differenza ripetuta)" : ", nell'ultimo nodo (estrapolato)") : "")
if (kmax == rows && kfmax > 0) {
	largest = largest . "\ntra le sole differenze in avanti: ".short(fmax)." in x = ".short(X[kfmax])
}
heading = title . "\n" . scale . (notes eq "" ? "" : "\n" . notes) . "\n" . largest
# Only the title above the plot.
headlines = 1
do for [_i = 1 : strlen(heading)] { headlines = headlines + (heading[_i : _i] eq "\n") }
# Set up the panel: the commands, to eval before it is drawn; they undo
# what the other panel sets.
errorsetup = "unset logscale; set format x; set format y; set xtics autofreq; set ytics autofreq; " . \
	"set xrange [xlo : xhi]; eval tics('x', xlo, xhi); eval yaxis; " . \
	"set xlabel 'x'; set ylabel '|errore|'; set title heading; set tmargin headlines + 1"

# Each curve at the table's own abscissas, and nowhere else: written out
# by polyline, and drawn straight between them.
shown(v) = logarithmic && v <= 0 ? NaN : v
eval polyline("TR", "$truncated")
eval polyline("RO", "$rounded")
eval polyline("SU", "$summed")
sumstyle = dashed("=")
# A key of two columns has room for thirty characters an entry in text,
# and for a few more in a window 600 pixels wide.
roundname = "arrotondamento (maggiorazione)"
roundstyle = curve("#")
truncstyle = curve("*")
points = "E using (X[$1]):($1 < rows && plotted($1) ? shown(E[$1]) : NaN) @dots lc 'red' title 'errore della derivata numerica', " . \
	"E using (X[$1]):($1 == rows && plotted($1) ? shown(E[$1]) : NaN) @square lc 'blue' title lastrow"
# The sum first, so that where it lies on one of its parts, that part
# shows; and round-off over truncation, which under truncation dips to it
# at every zero of the error.
sum = "$summed using 1:(shown($2)) @sumstyle lc 'black' title 'maggiorazione dell''errore'"
truncated = "$truncated using 1:(shown($2)) @truncstyle lc 'dark-violet' title 'errore di troncamento (esatto)'"
rounded = "$rounded using 1:(shown($2)) @roundstyle lc '#e69f00' title roundname"
curves = sum.", ".truncated.", ".rounded
# The maximum last, so that no curve and no square hides its circle.
maximum = "E using (X[$1]):($1 == kmax ? shown(E[$1]) : NaN) @circle lc 'black' title 'errore massimo'"
graph = "plot ".plots(points, curves).", ".maximum



# The error against the step, from the same table.  For the steps m h,
# m = 1, 2, 4, ... while m h spans the table, the largest error of the
# forward differences of the stored sines at that step, each difference
# and each error stored as a float as the program stores its own, so that
# m = 1 gives the table's own largest forward-difference error.
array MH[12]
array ME[12]
steps = 0
if (h > 0 && finite(h)) {
	do for [p = 0 : 11] {
		m = 2**p
		if (m <= last) {
			_e = -1
			_n = sum [j = 1 : rows - m] (finite(S[j]) && finite(S[j + m]) && finite(C[j]) ? \
				(_d = f32(abs(f32((S[j + m] - S[j]) / (m * h)) - C[j])), _e = _d > _e ? _d : _e, 1) : 0)
			if (_e >= 0) {
				steps = steps + 1
				MH[steps] = m * h
				ME[steps] = _e
			}
		}
	}
}

# Theory's largest error at a step s.  Truncation: a difference of step
# s = k h starts only from the rows i <= n - k, whose x + s lies in the
# table; a step longer than the table has none, and there the theory is
# that of a difference from every row.  At each, the truncation formula
# above taken for the step s at once, its error is |A cos x + B sin x|,
# with A = (c - 1) - 2 c sin^2(s/4) and B = -c sin(s/2), c = sin(t)/t,
# t = s/2: the largest of those, from each row's own cosine and sine.  Round-off: that of a forward
# difference at any row, a / s + b: the two samples' spacing (the
# cosine's weight 1 at most), their two sines, the difference stored
# (half a spacing of a value near cos x, 2^-24 and 2^-24 of the error)
# and the cosine.  2^-22 of the whole covers the storing of the error and
# the script's arithmetic.
array CX[rows]
array SX[rows]
do for [j = 1 : rows] {
	CX[j] = finite(X[j]) ? cos(X[j]) : NaN
	SX[j] = finite(X[j]) ? sin(X[j]) : NaN
}
a = 0
b = 0
_s = 0
_n = sum [j = 1 : rows] (finite(X[j]) ? (a = most(a, ulp(X[j]) + 2.0**-61 * abs(X[j])), \
	b = most(b, cosine(j)), _s = most(_s, sine(j)), 1) : 0)
a = a + 2 * _s
b = b + 2.0**-24
# starts(s): how many rows a difference of step s starts from.
span = last * h
starts(s) = (_q = s / h, _q > last ? rows : floor(last - _q + 1e-9) + 1)
steptruncation(s) = (_A = sm1(s / 2) - 2 * sinc(s / 2) * sin(s / 4)**2, _B = -sinc(s / 2) * sin(s / 2), \
	_t = 0, _n = sum [_j = 1 : starts(s)] (_v = abs(_A * CX[_j] + _B * SX[_j]), _t = _v > _t ? _v : _t, 0), \
	(_t + slack(s)) * (1 + 2.0**-22))
stepround(s) = (a / s + b) * (1 + 2.0**-22)
steptheory(s) = steptruncation(s) + stepround(s)

# The best step h*, where the sum is least.  Its two terms cross at a
# step h+, found by halving on a logarithmic scale, from a step where
# round-off is the larger to one where truncation is.  Below
# h+ / (2 + 2 b h+ / a) round-off alone is above the sum at h+ (twice its
# own value there), so h* lies no lower.
hcross = NaN
if (steps > 0) {
	_lo = MH[1]
	while (_lo > 1e-44 && stepround(_lo) <= steptruncation(_lo)) { _lo = _lo / 4 }
	_hi = _lo
	while (_hi < 1e38 && stepround(_hi) > steptruncation(_hi)) { _hi = _hi * 4 }
	if (stepround(_lo) > steptruncation(_lo) && stepround(_hi) <= steptruncation(_hi)) {
		do for [_i = 1 : 16] {
			_mid = sqrt(_lo * _hi)
			if (stepround(_mid) > steptruncation(_mid)) { _lo = _mid } else { _hi = _mid }
		}
		hcross = sqrt(_lo * _hi)
	}
}
# The textbook's best step in single precision, 2 sqrt(eps), with eps =
# u = 2^-24, the unit round-off.
textbook = 2.0**-11

# The steps the theory is taken at, the same in every terminal.  Below h
# a difference of any step starts from every row but the last, and the
# theory is a smooth function of the step: sixteen steps a decade, from
# below where h* can lie and the textbook's step, up to h.  From h on, a
# step s starts only from the rows whose x + s lies in the table, fewer
# as s grows, and the largest truncation over them drops just past each
# multiple of h: there the theory is taken at the steps m h that the
# table holds (every m up to 16, then a sixteenth of an octave apart,
# and every power of two, the points' own steps) up to m = n, the span,
# where it ends, and drawn straight from one to the next, as gnuplot
# joins two points on logarithmic axes.  So at each point's step the
# curve is the theory there, which no error exceeds.
array DS[800]
array DT[800]
array DR[800]
array DO[800]
drawn = 0
hstar = NaN
nohstar = ""
if (steps > 0) {
	_l = least(hcross == hcross ? hcross / (2 + 2 * b * hcross / a) : h, textbook) / 2
	if (_l < h && h <= pi / 2) {
		_k = least(int(ceil(16 * log10(h / _l))), 320)
		do for [_i = 0 : _k - 1] {
			drawn = drawn + 1
			DS[drawn] = _l * (h / _l)**(_i / (_k + 0.0))
		}
	}
	_m = 1
	while (_m <= last) {
		drawn = drawn + 1
		DS[drawn] = _m * h
		_next = _m < 16 ? _m + 1 : most(_m + 1, floor(_m * 2**(1 / 16.0)))
		_m = _m == last ? last + 1 : least(least(_next, 2**(floor(log(_m) / log(2) + 1e-9) + 1)), last)
	}
	do for [_i = 1 : drawn] {
		DR[_i] = steptruncation(DS[_i])
		DO[_i] = stepround(DS[_i])
		DT[_i] = DR[_i] + DO[_i]
	}
	# h* only among the steps up to a quarter of the period, where
	# truncation still grows with the step: past them a difference is no
	# derivative, and its error is about the same at every step.
	_best = 0
	_top = 0
	do for [_i = 1 : drawn] {
		if (DS[_i] <= pi / 2) {
			_top = _i
			_best = _best == 0 || DT[_i] < DT[_best] ? _i : _best
		}
	}
	if (_top > 0 && _best < _top) {
		if (DS[_best] < h || (DS[_best] == h && _best > 1)) {
			# Golden sections on the logarithm of the step, between the
			# least point's neighbours, where the curve is smooth.
			_g = (sqrt(5) - 1) / 2
			_a = log(DS[_best > 1 ? _best - 1 : 1])
			_d = log(least(DS[_best + 1], h))
			_b = _d - _g * (_d - _a)
			_c = _a + _g * (_d - _a)
			_fb = steptheory(exp(_b))
			_fc = steptheory(exp(_c))
			do for [_i = 1 : 40] {
				if (_fb <= _fc) {
					_d = _c; _c = _b; _fc = _fb
					_b = _d - _g * (_d - _a)
					_fb = steptheory(exp(_b))
				} else {
					_a = _b; _b = _c; _fb = _fc
					_c = _a + _g * (_d - _a)
					_fc = steptheory(exp(_c))
				}
			}
			hstar = exp(_fb <= _fc ? _b : _c)
			hstar = steptheory(hstar) <= DT[_best] ? hstar : DS[_best]
		} else {
			# Between the steps m h the curve is straight: its least
			# point is one of them.
			hstar = DS[_best]
		}
	}
	# A least point at the end of the steps is no best step, nor one that
	# a difference starts from fewer than three quarters of the rows at,
	# or from one alone: the sum there is the truncation of those few.
	nohstar = _top == 0 ? "nessun h*: ogni passo supera un quarto del periodo di sin(x)" : \
		hstar != hstar ? "nessun h*: la maggiorazione decresce fino al passo più lungo della tabella" : \
		starts(hstar) < 2 ? sprintf("nessun h*: il minimo della maggiorazione, a s = %.3g, usa un solo nodo", hstar) : \
		starts(hstar) < 0.75 * last ? sprintf("nessun h*: il minimo della maggiorazione, a s = %.3g, usa solo %d nodi su %d", \
			hstar, starts(hstar), rows) : ""
	hstar = nohstar eq "" ? hstar : NaN

	# The panel's steps: the points' and h*, and the textbook's where it
	# lies within two decades of them, from half the least to twice the
	# most, so that the curve is seen to end at the span.
	_lo = hstar == hstar ? least(h, hstar) : h
	classic = textbook >= _lo / 100 && textbook <= span * 100
	slo = (classic ? least(_lo, textbook) : _lo) / 2
	shi = (classic ? most(span, textbook) : span) * 2
	# The theory as drawn: the steps above, with h* in its place; in
	# text, where one mark a column draws a curve, marks between them on
	# the straight line that joins them on these axes.
	slow = NaN
	shigh = 0
	_cols = cols > 0 ? 2 * cols : 320
	theory(s, t, r, o) = sprintf("%.17g %.17g %.17g %.17g", s, t, r, o)
	set print $theory
	do for [_i = 1 : drawn] {
		if (hstar == hstar && DS[_i] > hstar && (_i == 1 || DS[_i - 1] < hstar)) {
			print theory(hstar, steptheory(hstar), steptruncation(hstar), stepround(hstar))
		}
		if (DS[_i] >= slo && DS[_i] <= shi) {
			slow = slow == slow ? least(slow, DT[_i]) : DT[_i]
			shigh = most(shigh, DT[_i])
		}
		print theory(DS[_i], DT[_i], DR[_i], DO[_i])
		if (textmode && _i < drawn && DS[_i + 1] > slo && DS[_i] < shi) {
			_n = int(ceil(log(DS[_i + 1] / DS[_i]) / log(shi / slo) * _cols)) - 1
			do for [_k = 1 : _n] {
				_f = _k / (_n + 1.0)
				print theory(DS[_i] * (DS[_i + 1] / DS[_i])**_f, DT[_i] * (DT[_i + 1] / DT[_i])**_f, \
					DR[_i] * (DR[_i + 1] / DR[_i])**_f, DO[_i] * (DO[_i + 1] / DO[_i])**_f)
			}
		}
	}
	unset print
	# The points, each error at its step; a zero one has no place on these
	# axes, and is counted.
	stepzeros = 0
	set print $stepped
	do for [_i = 1 : steps] {
		print sprintf("%.17g %.17g %.17g", MH[_i], ME[_i] > 0 ? ME[_i] : NaN, steptheory(MH[_i]))
		if (ME[_i] > 0) { slow = least(slow, ME[_i]) }
		shigh = most(shigh, ME[_i])
		stepzeros = stepzeros + (ME[_i] == 0)
	}
	unset print
	slow = slow / 2
	shigh = shigh * 2
	# The two steps' lines, from the bottom to the top: in text a column
	# of marks of their own.
	_marks = textmode ? 48 : 1
	set print $marks
	do for [_i = 0 : _marks] { print sprintf("%.17g %.17g", textbook, slow * (shigh / slow)**(_i / (_marks + 0.0))) }
	if (hstar == hstar) {
		print ""
		print ""
		do for [_i = 0 : _marks] { print sprintf("%.17g %.17g", hstar, slow * (shigh / slow)**(_i / (_marks + 0.0))) }
	}
	unset print
}
# What the points show, those with an error above 0: the V where they
# fall to their least and rise again after it, by more than half again
# on each side, about an h*; otherwise the arm they lie on, truncation's where the
# last is above the first, round-off's where it is not; for one point,
# or where every step is past a quarter of the period and the error
# about the same at each, that of the term the larger there; and which
# steps would show the other: those beyond h*, where h* lies beyond the
# points, or else those of another table (no table at all, where even h
# is past a quarter of the period: that is said below).
_first = 0
_last = 0
_least = 0
do for [_i = 1 : steps] {
	if (ME[_i] > 0) {
		_first = _first == 0 ? _i : _first
		_last = _i
		_least = _least == 0 || ME[_i] < ME[_least] ? _i : _least
	}
}
_fall = 0
_rise = 0
do for [_i = 1 : steps] {
	_fall = _fall || (_least > 0 && _i < _least && ME[_i] > 1.5 * ME[_least])
	_rise = _rise || (_least > 0 && _i > _least && ME[_i] > 1.5 * ME[_least])
}
arm = _first == 0 ? 2 : _fall && _rise && hstar == hstar ? 0 : (_last > _first && h <= pi / 2 ? ME[_last] > ME[_first] : \
	steptruncation(MH[_last]) > stepround(MH[_last])) ? 1 : -1
# Each on two lines, but on one in a picture less than 640 pixels tall,
# which has smaller type, and no room for more lines.
short = !textmode && tall > 0 && tall < 640
_nl = short ? " " : "\n"
shows = arm == 2 ? "" : arm == 0 ? "la V: con passi minori di h* domina l'arrotondamento,"._nl."con passi maggiori il troncamento" : arm > 0 ? \
	"solo il ramo del troncamento" . (h > pi / 2 ? "" : ":"._nl."l'arrotondamento si vedrebbe con passi " . \
		(hstar == hstar && hstar < MH[_first] ? "minori di h*" : "minori, in una tabella più fitta")) : \
	"solo il ramo dell'arrotondamento:"._nl."il troncamento si vedrebbe con passi " . \
		(hstar == hstar && hstar > MH[_last] ? "maggiori di h*" : "maggiori, su un intervallo più ampio")
shows = shows . (stepzeros == 0 ? "" : (shows eq "" ? "" : "\n") . (stepzeros == 1 ? \
	"1 passo con errore nullo, non disegnato su scala logaritmica" : \
	sprintf("%d passi con errore nullo, non disegnati su scala logaritmica", stepzeros)))
shows = shows . (nohstar eq "" ? "" : "\n" . nohstar)
stepheading = "Errore massimo in funzione del passo, calcolato sulla stessa tabella\n" . shows
steplines = 1
do for [_i = 1 : strlen(stepheading)] { steplines = steplines + (stepheading[_i : _i] eq "\n") }
# Set up the panel and draw it: the commands, to eval.  The ranges come
# before the logarithmic axes, which a range of the other panel's, below
# zero, would upset.
stepsetup = "unset logscale; set format x '%.0e'; set format y '%.0e'; " . \
	"set xtics autofreq; set ytics autofreq; set rmargin; " . \
	"set xrange [slo : shi]; set yrange [slow : shigh]; set logscale xy; " . \
	"set xlabel sprintf('passo s = m h, dove h = %s è il passo di questa esecuzione', short(h)); " . \
	"set ylabel 'errore massimo'; set tmargin steplines + 1; set title stepheading"
hstyle = textmode ? "with points pt '!'" : "with lines lw 2"
# ε is the unit round-off of single precision.  Where the locale is not
# UTF-8, gnuplot counts the bytes of the text, which would put the key in
# one column, and would draw √ and ε as other characters: there the value
# is written out in ASCII (2^-24 = 5.96e-8).
classicname = utf8 ? "stima classica 2√ε, con ε = 2⁻²⁴" : "stima classica 2 sqrt(5.96e-8)"
classicstyle = textmode ? "with points pt ':'" : "with lines lw 2 dt 3"
stepgraph = "plot $theory using 1:2 ".dashed("=")." lc 'black' title 'maggiorazione dell''errore', " . \
	"$theory using 1:3 ".curve("*")." lc 'dark-violet' title 'errore di troncamento (esatto)', " . \
	"$theory using 1:4 ".curve("#")." lc '#e69f00' title roundname, " . \
	"$stepped using 1:2 ".square." lc 'red' title 'errore massimo al passo m h'" . \
	(hstar == hstar ? ", $marks index 1 using 1:2 @hstyle lc '#009e73' title sprintf('h* = %.3g, passo ottimale', hstar)" : "") . \
	(classic ? ", $marks index 0 using 1:2 @classicstyle lc 'blue' title classicname" : "")

# Both panels on one page in a window or a picture, and in text where
# the terminal is tall enough for both; in a smaller text terminal each
# is a page of its own, the error against x first, so that the step
# panel, the lesson, stays on the screen.  A picture less than 640 pixels
# tall has smaller type.
# The panels' shares of the height: each has a line for each line of
# its title, tics, label and key and for the space between them; of the
# height left, the plot of the error against x takes a third of the
# whole where the step panel's still has a sixth, and otherwise the
# two plots share it evenly (in the window, 640 pixels tall: the screen's
# 768 less its toolbar, status bar and title bar).  A picture or window
# is taken as 640 pixels tall where its size is not known.  The smaller
# pictures have no room for so much: there the panels share the height
# nearly evenly.
_line = textmode ? 1 : 1.55 * typesize
_tall = tall > 0 ? tall : 640
_free = _tall - (headlines + 9 + steplines + 9) * _line
_lower = least(_free / 2, _tall / 6)
split = 1 - (least(_tall / 3.0, _free - _lower) + (headlines + 9) * _line) / _tall
split = short ? 0.46 : split < 0.3 ? 0.3 : split > 0.5 ? 0.5 : split
above = "set origin 0, split; set size 1, 1 - split"
below = "set origin 0, 0; set size 1, split"
if (steps == 0) {
	eval errorsetup
	eval graph
} else {
	if (textmode && textrows < 48) {
		eval errorsetup
		eval graph
		eval stepsetup
		eval stepgraph
	} else {
		if (short) {
			set key spacing 0.8 font ',8'
			set title font ',8'
			set xlabel font ',8'
			set ylabel font ',8'
			set tics font ',8'
		}
		set multiplot
		eval above
		eval errorsetup
		eval graph
		eval below
		eval stepsetup
		eval stepgraph
		unset multiplot
	}
}
