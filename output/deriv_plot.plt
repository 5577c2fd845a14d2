# deriv_plot.plt: sin(x), its exact derivative cos(x) and the forward-
# difference derivative, against x, from the table deriv_data that deriv
# leaves in the current directory.
#
#   gnuplot -p deriv_plot.plt
#   gnuplot -e "set terminal pngcairo; set output 'deriv.png'" deriv_plot.plt
#
# It needs deriv_common.plt, found as this script is.

window = "deriv: sin(x) e le sue derivate"
place = "40,40"
load "deriv_common.plt"

title = "Derivata di sin(x): esatta e alle differenze in avanti"
set title title
set xlabel "x"
set ylabel "y"

stats 'deriv_data' using 1 nooutput
last = STATS_max
stats 'deriv_data' using (good(2) ? 1 : 0) nooutput
abscissas = STATS_sum
if (abscissas == 0) {
	# Infinite bounds: not one abscissa to draw at.
	eval nothing("Nessun punto da disegnare: la tabella non ha valori finiti")
	exit
}
stats 'deriv_data' using (good(2) ? $2 : NaN) nooutput

# The x range is the table's.  Equal bounds give a zero step: every x is
# the same, and every difference 0/0; sin(x) and cos(x) are drawn around
# that x, and the title says why there is nothing else.
xlo = STATS_min
xhi = STATS_max
zerostep = xlo == xhi && abscissas == last + 1
stats 'deriv_data' using ((good(2) && good(5)) ? 1 : 0) nooutput
differences = STATS_sum
if (xlo == xhi) {
	d = xlo == 0 ? 1 : abs(xlo) * 1e-3
	xlo = xlo - d
	xhi = xhi + d
}
if (differences == 0) {
	set title title . (zerostep ? \
		"\nil passo è 0: ogni differenza è 0/0, e non ce n'è nessuna da disegnare" : \
		"\nnessuna differenza della tabella è finita")
}
set xrange [xlo : xhi]
eval tics("x", xlo, xhi)
# The y range holds the curves over the x range and the differences,
# with a little room above and below, so that no point lies on the frame.
stats [xlo : xhi] '+' using (sin($1)) nooutput
ylo = STATS_min
yhi = STATS_max
stats [xlo : xhi] '+' using (cos($1)) nooutput
ylo = STATS_min < ylo ? STATS_min : ylo
yhi = STATS_max > yhi ? STATS_max : yhi
if (differences > 0) {
	stats 'deriv_data' using (good(2) ? fin($5) : NaN) nooutput
	ylo = STATS_min < ylo ? STATS_min : ylo
	yhi = STATS_max > yhi ? STATS_max : yhi
}
d = (yhi - ylo) / 20
set yrange [ylo - d : yhi + d]
eval tics("y", ylo - d, yhi + d)

# The last row has no right neighbour: its derivative is extrapolated,
# or with a single interval the one difference repeated; it is shown
# apart.  The points go first, the exact functions over them (in text,
# where the points are few, the other way round).
lastrow = last == 1 ? "riga 1, differenza ripetuta" : "ultima riga, estrapolata"
sinstyle = curve("*")
cosstyle = curve("#")
points = "'deriv_data' using (fin($2)):($1 < last ? fin($5) : NaN) @dots lc 'red' title 'differenze in avanti', " . \
	"'' using (fin($2)):($1 == last ? fin($5) : NaN) @square lc 'blue' title lastrow"
curves = "sin(x) @sinstyle lc 'dark-violet' title 'sin(x)', cos(x) @cosstyle lc '#009e73' title 'cos(x) esatta'"
graph = "plot ".(differences == 0 ? curves : few(last + 1) ? curves.", ".points : points.", ".curves)
eval graph
