# errore.plt: the absolute error of the forward-difference derivative
# against x, beside what theory says of it, the exact truncation error
# and a bound on the single-precision round-off, with its largest value
# marked; and below, the largest error against the step, from the same
# table; from the table deriv_data that deriv leaves in the current
# directory.
#
#   gnuplot -p errore.plt
#   gnuplot -e "set terminal pngcairo size 640,800; set output 'errore.png'" errore.plt
#
# It needs deriv_common.plt, found as this script is.

# Beside the other graph's window, both within a screen of 1024x768.
window = "deriv: errore della derivata"
place = "520,30"
extent = "496,680"
load "deriv_common.plt"

title = "Errore assoluto della derivata alle differenze in avanti"
set title title
set xlabel "x"
set ylabel "|errore|"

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
regime = tmax > 3 * rmax ? "domina il troncamento" : \
	rmax > 3 * tmax ? "domina l'arrotondamento" : "troncamento e arrotondamento comparabili"
roundoffrules = rmax > 3 * tmax
logarithmic = tmax <= 3 * rmax && positive

if (xlo == xhi) {
	d = xlo == 0 ? 1 : abs(xlo) * 1e-3
	xlo = xlo - d
	xhi = xhi + d
}
set xrange [xlo : xhi]
eval tics("x", xlo, xhi)
# The errors and the theory at full height; but the errors alone where
# the theory stands more than a decade above them.
top = summax > emax ? summax : emax
top = summax > 10 * emax && emax > 0 ? emax : top
top = top > 0 ? top : 1
if (logarithmic) {
	# Down to the least error and the least round-off bound, and to two
	# decades of the truncation error where it lies within eight decades
	# of the top.
	deepest = top * 1e-8
	bottom = least(epmin, rmin)
	if (tmax > deepest) {
		bottom = least(bottom, tmax / 100 > deepest ? tmax / 100 : deepest)
	}
	set logscale y
	set format y "%.0e"
	set yrange [bottom / 1.5 : top * 1.5]
} else {
	set yrange [0 : top * 1.08]
	eval tics("y", 0, top * 1.08)
}

# What the graph says, above it, where no data can lie: the scale, the
# effect that rules and the errors left out; where the picture of a small
# step does not hold, why; the largest error, and where that is the last
# row's, the forward differences' own.
scale = (logarithmic ? "scala logaritmica, " : "scala lineare, ") . regime
if (logarithmic && zeros > 0) {
	scale = scale . (zeros == 1 ? "; 1 errore nullo, non mostrato" : sprintf("; %d errori nulli, non mostrati", zeros))
}
notes = ""
if (h >= 1) {
	notes = "il passo ".short(h)." non è piccolo rispetto al periodo di sin(x)"
}
if (equal > 0) {
	notes = (notes eq "" ? "" : notes . "\n") . "il passo è sotto la distanza tra i float: " . \
		(equal == 1 ? "1 campione uguale al precedente" : sprintf("%d campioni uguali al precedente", equal))
}
lastrow = last == 1 ? "riga 1, differenza ripetuta" : "ultima riga, estrapolata"
largest = "errore massimo ".short(emax)." in x = ".short(xmax) . \
	(kmax == rows ? (last == 1 ? ", nella riga 1, differenza ripetuta" : ", nell'ultima riga, estrapolata") : "")
if (kmax == rows && kfmax > 0) {
	largest = largest . "\ntra le differenze in avanti ".short(fmax)." in x = ".short(X[kfmax])
}
heading = title . "\n" . scale . (notes eq "" ? "" : "\n" . notes) . "\n" . largest
set title heading
# Only the title above the plot.
headlines = 1
do for [_i = 1 : strlen(heading)] { headlines = headlines + (heading[_i : _i] eq "\n") }
set tmargin headlines + 1

# Each curve at the table's own abscissas, and nowhere else: written out
# by polyline, and drawn straight between them.
shown(v) = logarithmic && v <= 0 ? NaN : v
eval polyline("TR", "$truncated")
eval polyline("RO", "$rounded")
eval polyline("SU", "$summed")
sumstyle = dashed("=")
roundstyle = curve("#")
truncstyle = curve("*")
points = "E using (X[$1]):($1 < rows && plotted($1) ? shown(E[$1]) : NaN) @dots lc 'red' title 'errore della derivata numerica', " . \
	"E using (X[$1]):($1 == rows && plotted($1) ? shown(E[$1]) : NaN) @square lc 'blue' title lastrow"
# The sum first, so that where it lies on one of its parts, that part
# shows; and round-off over truncation, which under truncation dips to it
# at every zero of the error.
sum = "$summed using 1:(shown($2)) @sumstyle lc 'black' title 'somma: limite dell''errore'"
truncated = "$truncated using 1:(shown($2)) @truncstyle lc 'dark-violet' title 'troncamento esatto'"
rounded = "$rounded using 1:(shown($2)) @roundstyle lc '#e69f00' title 'limite dell''arrotondamento'"
curves = sum.", ".truncated.", ".rounded
# The maximum last, so that no curve and no square hides its circle.
maximum = "E using (X[$1]):($1 == kmax ? shown(E[$1]) : NaN) @circle lc 'black' title 'errore massimo'"
graph = "plot ".(few(rows) ? curves.", ".points : points.", ".curves).", ".maximum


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
			do for [j = 1 : rows - m] {
				if (finite(S[j]) && finite(S[j + m]) && finite(C[j])) {
					_d = f32(abs(f32((S[j + m] - S[j]) / (m * h)) - C[j]))
					_e = _d > _e ? _d : _e
				}
			}
			if (_e >= 0) {
				steps = steps + 1
				MH[steps] = m * h
				ME[steps] = _e
			}
		}
	}
}

# Theory's largest error at a step s: the largest truncation error over
# the table's abscissas, and the round-off of a forward difference at any
# of them, a / s + b: the two samples' spacing (the cosine's weight 1 at
# most), their two sines, the difference stored (half a spacing of a
# value near cos x, 2^-24 and 2^-24 of the error) and the cosine.
# 2^-22 of the whole covers the storing of the error and the script's
# arithmetic.
a = 0
b = 0
do for [j = 1 : rows] {
	if (finite(X[j])) {
		a = most(a, ulp(X[j]) + 2.0**-61 * abs(X[j]))
		b = most(b, cosine(j))
	}
}
_s = 0
do for [j = 1 : rows] { _s = finite(X[j]) ? most(_s, sine(j)) : _s }
a = a + 2 * _s
b = b + 2.0**-24
steptruncation(s) = (_t = 0, sum [_j = 1 : rows] (finite(X[_j]) ? (_t = most(_t, forward(X[_j], s)), 0) : 0), \
	(_t + slack(s)) * (1 + 2.0**-22))
stepround(s) = (a / s + b) * (1 + 2.0**-22)
steptheory(s) = steptruncation(s) + stepround(s)

# The best step h*, where the two balance: below it round-off rules,
# above it truncation.  Found by halving on a logarithmic scale, from a
# step where round-off is the larger to one where truncation is.
hstar = NaN
if (steps > 0) {
	_lo = MH[1]
	while (_lo > 1e-44 && stepround(_lo) <= steptruncation(_lo)) { _lo = _lo / 4 }
	_hi = _lo
	while (_hi < 1e38 && stepround(_hi) > steptruncation(_hi)) { _hi = _hi * 4 }
	if (stepround(_lo) > steptruncation(_lo) && stepround(_hi) <= steptruncation(_hi)) {
		do for [_i = 1 : 48] {
			_mid = sqrt(_lo * _hi)
			if (stepround(_mid) > steptruncation(_mid)) { _lo = _mid } else { _hi = _mid }
		}
		hstar = sqrt(_lo * _hi)
	}
}

# The panel's steps: from a quarter of the least step shown to four times
# the largest, h* among them; the theory on a grid of them, even on the
# logarithmic axis, and at each m h.
if (steps > 0) {
	slo = (hstar == hstar ? least(MH[1], hstar) : MH[1]) / 4
	shi = (hstar == hstar ? most(MH[steps], hstar) : MH[steps]) * 4
	grid = textmode ? (cols > 0 ? 2 * cols : 160) : 80
	slow = NaN
	shigh = 0
	set print $theory
	do for [_i = 0 : grid] {
		_s = slo * (shi / slo)**(_i / (grid + 0.0))
		_t = steptheory(_s)
		slow = slow == slow ? least(slow, _t) : _t
		shigh = most(shigh, _t)
		print sprintf("%.17g %.17g %.17g %.17g", _s, _t, steptruncation(_s), stepround(_s))
	}
	unset print
	set print $stepped
	do for [_i = 1 : steps] { print sprintf("%.17g %.17g %.17g", MH[_i], ME[_i], steptheory(MH[_i])) }
	unset print
	do for [_i = 1 : steps] {
		if (ME[_i] > 0) { slow = least(slow, ME[_i]) }
		shigh = most(shigh, ME[_i])
	}
	slow = slow / 2
	shigh = shigh * 2
	set print $marks
	print sprintf("%.17g %.17g", h, slow)
	print sprintf("%.17g %.17g", h, shigh)
	print ""
	print ""
	if (hstar == hstar) {
		print sprintf("%.17g %.17g", hstar, slow)
		print sprintf("%.17g %.17g", hstar, shigh)
	}
	unset print
}
# Set up the panel and draw it: the commands, to eval after the first
# graph's.
stepsetup = "unset logscale; set logscale xy; set format x '%.0e'; set format y '%.0e'; " . \
	"set xtics autofreq; set ytics autofreq; unset xtics; set xtics; unset ytics; set ytics; set rmargin; " . \
	sprintf("set xrange [%.17g : %.17g]; set yrange [%.17g : %.17g]; ", slo, shi, slow, shigh) . \
	"set xlabel 'passo s = m h'; set ylabel 'errore massimo'; set tmargin 3; " . \
	"set title 'Errore massimo contro il passo, dalla stessa tabella\nla V: troncamento a destra di h*, arrotondamento a sinistra'"
stepgraph = "plot $theory using 1:2 ".dashed("=")." lc 'black' title 'teoria: la somma dei due', " . \
	"$theory using 1:3 ".curve("*")." lc 'dark-violet' title 'troncamento', " . \
	"$theory using 1:4 ".curve("#")." lc '#e69f00' title 'arrotondamento', " . \
	"$stepped using 1:2 ".square." lc 'red' title 'errore massimo al passo m h', " . \
	"$marks index 0 using 1:2 with lines lw 2 lc 'blue' title sprintf('h = %.3g, questa esecuzione', h)" . \
	(hstar == hstar ? ", $marks index 1 using 1:2 with lines lw 2 dt 3 lc '#009e73' title sprintf('h* = %.3g, il migliore', hstar)" : "")

# Two panels in a window or a picture, and in text where the terminal is
# tall enough for both.  A picture less than 640 pixels tall has no room
# for the keys below the panels: they stand beside them.
twopanels = steps > 0 && (!textmode || textrows >= 48)
if (twopanels) {
	short = !textmode && tall > 0 && tall < 640
	beside = short ? "set key spacing 0.8 font ',8'; set title font ',8'; set xlabel font ',8'; set ylabel font ',8'; set tics font ',8'" : ""
	set multiplot
	set origin 0, short ? 0.42 : 0.5
	set size 1, short ? 0.58 : 0.5
	eval beside
	eval graph
	set origin 0, 0
	set size 1, short ? 0.42 : 0.5
	eval stepsetup
	eval beside
	eval stepgraph
	unset multiplot
} else {
	eval graph
}
