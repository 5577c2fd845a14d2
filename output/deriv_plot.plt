# deriv_plot.plt: sin(x), its exact derivative cos(x) and the forward-
# difference derivative, against x, from the table deriv_data that deriv
# leaves in the current directory.
#
#   gnuplot -p deriv_plot.plt
#   gnuplot -e "set terminal pngcairo size 800,520 font 'Sans,10'; set output 'deriv_plot.png'" deriv_plot.plt
#
# It needs deriv_common.plt, found as this script is.

# Beside the error graph's window, both within a screen of 1024x768.
window = "deriv: sin(x) e la sua derivata"
place = "8,30"
extent = "400,420"
load "deriv_common.plt"

title = "Derivata di sin(x): esatta e approssimata con differenze in avanti"
# The window, 400 pixels wide, has room for it on two lines only.
if (desktop && !textmode) {
	title = "Derivata di sin(x):\nesatta e approssimata con differenze in avanti"
}
set title title
set xlabel "x"
set ylabel "y"

# The finite abscissas, their range, and the rows whose difference is
# finite too.
abscissas = 0
differences = 0
xlo = NaN
xhi = NaN
do for [j = 1 : rows] {
	if (finite(X[j])) {
		abscissas = abscissas + 1
		xlo = xlo == xlo && xlo <= X[j] ? xlo : X[j]
		xhi = xhi == xhi && xhi >= X[j] ? xhi : X[j]
		differences = differences + finite(D[j])
	}
}
if (abscissas == 0) {
	# Infinite bounds: not one abscissa to draw at.
	eval nothing("Nessun punto da disegnare: la tabella non ha valori finiti")
	exit
}

# The x range is the table's.  Equal bounds give a zero step: every x is
# the same, and every difference 0/0; sin(x) and cos(x) are drawn at that
# x, and the title says why there is nothing else.
zerostep = xlo == xhi && abscissas == rows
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
# sin(x) and cos(x) at the table's own abscissas, each the float that it
# holds, and nowhere else: between them the curves are drawn straight,
# never sampled where the table has no x, which on wide bounds would
# draw periods that no sample shows.
array SN[rows]
array CS[rows]
do for [j = 1 : rows] {
	SN[j] = finite(X[j]) ? sin(X[j]) : NaN
	CS[j] = finite(X[j]) ? cos(X[j]) : NaN
}
# The y range holds the curves and the differences, with a little room
# above and below, so that no point lies on the frame.
ylo = 1
yhi = -1
do for [j = 1 : rows] {
	if (finite(X[j])) {
		ylo = least(ylo, least(SN[j], CS[j]))
		yhi = most(yhi, most(SN[j], CS[j]))
		if (finite(D[j])) {
			ylo = least(ylo, D[j])
			yhi = most(yhi, D[j])
		}
	}
}
if (ylo == yhi) {
	ylo = ylo - 1
	yhi = yhi + 1
}
d = (yhi - ylo) / 20
set yrange [ylo - d : yhi + d]
eval tics("y", ylo - d, yhi + d)
eval polyline("SN", "$sine")
eval polyline("CS", "$cosine")

# The last row has no right neighbour: its derivative is extrapolated,
# or with a single interval the one difference repeated; it is shown
# apart.  The points go first, the exact functions over them (in text
# the other way round).
lastrow = last == 1 ? "ultimo nodo (differenza ripetuta)" : "ultimo nodo (estrapolato)"
sinstyle = curve("*")
cosstyle = curve("#")
# With a zero step every abscissa is the same one: the curves are a point
# each there.
if (zerostep) {
	sinstyle = textmode ? sinstyle : "with points pt 7 ps 1.5"
	cosstyle = textmode ? cosstyle : "with points pt 5 ps 1.5"
}
points = "D using (X[$1]):($1 < rows && finite(X[$1]) ? fin(D[$1]) : NaN) @dots lc 'red' title 'differenze in avanti', " . \
	"D using (X[$1]):($1 == rows && finite(X[$1]) ? fin(D[$1]) : NaN) @square lc 'blue' title lastrow"
curves = "$sine @sinstyle lc 'dark-violet' title 'sin(x)', $cosine @cosstyle lc '#009e73' title 'cos(x), derivata esatta'"
graph = "plot ".(differences == 0 ? curves : plots(points, curves))
eval graph
