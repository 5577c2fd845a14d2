# errore.plt: the absolute error of the forward-difference derivative
# against x, with its largest value marked, from the table deriv_data that
# deriv leaves in the current directory.
#
#   gnuplot -p errore.plt
#   gnuplot -e "set terminal pngcairo; set output 'errore.png'" errore.plt
#
# It never reads standard input: it shares the terminal with deriv.

# Draw as text where there is no window to draw in.  The text-only
# gnuplot starts with no terminal at all; the desktop one starts on qt,
# wxt or x11 even at a console with no display, and would then wait for
# one.  A terminal that the caller chose is left alone.
if (GPVAL_TERM eq "unknown" || \
    ((GPVAL_TERM eq "qt" || GPVAL_TERM eq "wxt" || GPVAL_TERM eq "x11") && \
     GPVAL_SYSNAME ne "Darwin" && \
     system("echo \"${DISPLAY}${WAYLAND_DISPLAY}\"") eq "")) {
	set terminal dumb size 79,24
}
set encoding utf8

# The table: index, x, sin(x), cos(x), forward difference, error.  NaN is
# no point to gnuplot, but Infinity is: keep the finite values alone.
fin(v) = abs(v) <= 3.5e38 ? v : NaN
good(c) = valid(c) && abs(column(c)) <= 3.5e38

set title "Errore assoluto della derivata alle differenze in avanti"
set xlabel "x"
set ylabel "|errore|"
set grid
unset key

stats 'deriv_data' using ((good(2) && good(6)) ? 1 : 0) nooutput
if (STATS_sum == 0) {
	# Equal or infinite bounds: not one finite point.
	set label 1 "Nessun punto da disegnare: la tabella non ha valori finiti" \
		at graph 0.5, 0.5 center
	unset tics
	plot [0:1] [0:1] -1 notitle
	exit
}

# The largest finite error, and where it first lies: the grid rises with
# the rows, so that is the least x among the rows that hold it.  (One
# column at a time: stats on two columns also fits a line, and warns when
# the table has only two rows.)
stats 'deriv_data' using (fin($6)) nooutput
emax = STATS_max
stats 'deriv_data' using ((good(2) && good(6) && $6 == emax) ? $2 : NaN) nooutput
xmax = STATS_min
stats 'deriv_data' using ((good(2) && good(6)) ? $2 : NaN) nooutput
xlo = STATS_min
xhi = STATS_max

# From zero to a quarter above the largest error: the error's shape at
# full height, and room above it for the label.
set yrange [0 : emax > 0 ? emax * 1.25 : 1]
if (xlo == xhi) {
	d = xlo == 0 ? 1 : abs(xlo) * 1e-3
	set xrange [xlo - d : xhi + d]
}
set label 1 sprintf("errore massimo %.5g in x = %.5g", emax, xmax) \
	at graph 0.5, graph 0.92 center front
set label 2 "" at xmax, emax point pointtype 6 pointsize 2 front

plot 'deriv_data' using (fin($2)):(fin($6)) with linespoints pt 7 ps 0.5 lw 2
