# deriv_plot.plt: sin(x), its exact derivative cos(x) and the forward-
# difference derivative, against x, from the table deriv_data that deriv
# leaves in the current directory.
#
#   gnuplot -p deriv_plot.plt
#   gnuplot -e "set terminal pngcairo; set output 'deriv.png'" deriv_plot.plt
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

set title "Derivata di sin(x): esatta e alle differenze in avanti"
set xlabel "x"
set ylabel "y"
set key below horizontal maxcols 3 samplen 2
set grid

stats 'deriv_data' using ((good(2) && (good(3) || good(4) || good(5))) ? 1 : 0) nooutput
if (STATS_sum == 0) {
	# Equal or infinite bounds: not one finite point.
	set label 1 "Nessun punto da disegnare: la tabella non ha valori finiti" \
		at graph 0.5, 0.5 center
	unset key
	unset tics
	plot [0:1] [0:1] -1 notitle
	exit
}

# A grid that is one point wide (bounds too close to tell apart) still
# gets an x range to draw in.
stats 'deriv_data' using (good(2) ? $2 : NaN) nooutput
if (STATS_min == STATS_max) {
	d = STATS_min == 0 ? 1 : abs(STATS_min) * 1e-3
	set xrange [STATS_min - d : STATS_max + d]
}

plot 'deriv_data' using (fin($2)):(fin($3)) with lines lw 2 title "sin(x)", \
     ''           using (fin($2)):(fin($4)) with lines lw 2 title "cos(x) esatta", \
     ''           using (fin($2)):(fin($5)) with linespoints pt 7 ps 0.5 title "differenze in avanti"
