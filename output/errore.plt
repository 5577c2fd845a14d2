# errore.plt: the absolute error of the forward-difference derivative
# against x, beside the two errors that theory expects of it, truncation
# and single-precision round-off, with its largest value marked, from the
# table deriv_data that deriv leaves in the current directory.
#
#   gnuplot -p errore.plt
#   gnuplot -e "set terminal pngcairo; set output 'errore.png'" errore.plt
#
# It needs deriv_common.plt, found as this script is.

window = "deriv: errore della derivata"
place = "720,40"
load "deriv_common.plt"

title = "Errore assoluto della derivata alle differenze in avanti"
set title title
set xlabel "x"
set ylabel "|errore|"

# The rows, the finite abscissas and their range.
stats 'deriv_data' using 1 nooutput
last = STATS_max
stats 'deriv_data' using (good(2) ? 1 : 0) nooutput
abscissas = STATS_sum
if (abscissas > 0) {
	stats 'deriv_data' using (good(2) ? $2 : NaN) nooutput
	xlo = STATS_min
	xhi = STATS_max
}
stats 'deriv_data' using ((good(2) && good(6)) ? 1 : 0) nooutput
if (STATS_sum == 0) {
	# Equal bounds give a zero step, and 0/0 in every row; infinite ones
	# leave no abscissa to draw at.
	if (abscissas == last + 1 && xlo == xhi) {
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

# The largest finite error, and the first row that holds it.  (One
# column at a time: stats on two columns also fits a line, and warns when
# the table has only two rows.)
stats 'deriv_data' using (good(2) ? fin($6) : NaN) nooutput
emax = STATS_max
stats 'deriv_data' using ((good(2) && good(6) && $6 == emax) ? $1 : NaN) nooutput
kmax = STATS_min
stats 'deriv_data' using ($1 == kmax ? $2 : NaN) nooutput
xmax = STATS_min

# What theory expects, for the step read from the table (its x range over
# its intervals).
#
# Truncation: to first order a forward difference errs by h/2 |f''|, here
# h/2 |sin x|.
#
# Round-off: every value is stored in single precision, whose numbers
# near v lie ulp(v) apart.  Each x is rounded to the nearest, so two
# neighbouring samples lie h +- ulp(x) apart, which moves the difference
# by |cos x| ulp(x) / h.  Each stored sine is off by up to ulp(sin x)/2,
# and by no more than |x - sin x| <= |x|^3/6, since x itself is a float;
# the two of a difference, divided by h.  The difference and the cosine
# it is compared with are stored too: half an ulp of cos x each.  It
# steps where x and sin x cross a power of two, as the errors do.
h = last > 0 ? (xhi - xlo) / last : 0
# The exponent e of 2^e <= v < 2^(e+1), v > 0: log rounds, so it is
# checked against the powers of two around it.
binade(v) = (_b = floor(log(v) / log(2)), 2.0**(_b + 1) <= v ? _b + 1 : 2.0**_b > v ? _b - 1 : _b)
normal(e) = e > -126 ? e : -126
ulp(v) = v == 0 ? 0 : 2.0**(normal(binade(abs(v))) - 23)
least(a, b) = a < b ? a : b
truncation(x) = h / 2 * abs(sin(x))
roundoff(x) = (abs(cos(x)) * ulp(x) + least(ulp(sin(x)), abs(x)**3 / 3)) / h + ulp(cos(x))
expected(x) = truncation(x) + roundoff(x)

stats 'deriv_data' using (good(2) ? truncation($2) : NaN) nooutput
tmax = STATS_max
stats 'deriv_data' using (good(2) ? roundoff($2) : NaN) nooutput
rmax = STATS_max
rmin = STATS_min
stats 'deriv_data' using (good(2) ? expected($2) : NaN) nooutput
summax = STATS_max

# The effect that rules is the one whose estimate is the larger.  Under
# truncation a linear axis shows the errors follow h/2 |sin x|; under
# round-off they spread over decades, and a logarithmic one shows them
# all, with the truncation estimate far below.  A zero error has no
# place on it, and is counted instead.
stats 'deriv_data' using ((good(2) && good(6) && $6 > 0) ? 1 : 0) nooutput
positive = STATS_sum
if (positive > 0) {
	stats 'deriv_data' using ((good(2) && good(6) && $6 > 0) ? $6 : NaN) nooutput
	epmin = STATS_min
}
stats 'deriv_data' using ((good(2) && good(6) && $6 == 0) ? 1 : 0) nooutput
zeros = STATS_sum
roundoffrules = rmax > tmax
logarithmic = roundoffrules && positive > 0

if (xlo == xhi) {
	d = xlo == 0 ? 1 : abs(xlo) * 1e-3
	xlo = xlo - d
	xhi = xhi + d
}
set xrange [xlo : xhi]
eval tics("x", xlo, xhi)
# The errors and the estimates at full height; but the errors alone
# where the estimates stand more than a decade above them, as they do
# for a step far from small, where the first-order estimate says nothing.
top = summax > emax ? summax : emax
top = summax > 10 * emax && emax > 0 ? emax : top
top = top > 0 ? top : 1
if (logarithmic) {
	# Down to the least error and the least round-off estimate, and to
	# two decades of the truncation estimate where it lies within eight
	# decades of the top.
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
# effect that rules, the errors left out and the largest one.
scale = (logarithmic ? "scala logaritmica" : "scala lineare") . \
	(roundoffrules ? ", domina l'arrotondamento" : ", domina il troncamento")
if (logarithmic && zeros > 0) {
	scale = scale . sprintf("; %d errori nulli, non mostrati", zeros)
}
lastrow = last == 1 ? "riga 1, differenza ripetuta" : "ultima riga, estrapolata"
largest = sprintf("errore massimo %.9g in x = %.9g", emax, xmax) . \
	(kmax == last ? (last == 1 ? ", nella riga 1, differenza ripetuta" : ", nell'ultima riga, estrapolata") : "")
set title title."\n".scale."\n".largest
# Only the title above the plot.
set tmargin 4

shown(v) = logarithmic && v <= 0 ? NaN : fin(v)
sumstyle = dashed("=")
roundstyle = curve("#")
truncstyle = curve("*")
points = "'deriv_data' using (fin($2)):($1 < last ? shown($6) : NaN) @dots lc 'red' title 'errore |dnum - cos(x)|', " . \
	"'' using (fin($2)):($1 == last ? shown($6) : NaN) @square lc 'blue' title lastrow"
# In text the sum goes first: where it lies on one of its parts, that
# part shows; and round-off over truncation, which under truncation dips
# to it at every zero of sin(x), where round-off is a flat line.  In a
# picture the sum is dashed, over them.
sum = "expected(x) @sumstyle lc 'black' title 'somma delle due stime'"
truncated = "truncation(x) @truncstyle lc 'dark-violet' title 'troncamento h/2 |sin(x)|'"
rounded = "roundoff(x) @roundstyle lc '#e69f00' title 'arrotondamento dei float'"
curves = textmode ? sum.", ".truncated.", ".rounded : truncated.", ".rounded.", ".sum
# The maximum last, so that no curve and no square hides its circle.
maximum = "'' using (fin($2)):($1 == kmax ? shown($6) : NaN) @circle lc 'black' title 'errore massimo'"
graph = "plot ".(few(last + 1) ? curves.", ".points : points.", ".curves).", ".maximum
eval graph
