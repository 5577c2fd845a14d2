# deriv_plot.plt: sin(x), its exact derivative cos(x) and the forward-
# difference derivative, against x, from the table deriv_data that deriv
# leaves in the current directory.
#
#   gnuplot -p deriv_plot.plt
#   gnuplot -e "set terminal pngcairo; set output 'deriv.png'" deriv_plot.plt
#
# It never reads standard input: it shares the terminal with deriv.

# Where to draw.  A terminal that the caller chose is left alone.  The
# text-only gnuplot starts with no terminal at all, and the desktop one
# on qt, wxt or x11 even at a console with no display, where it would
# wait for one: both then draw as text, as large as the terminal that
# gnuplot writes to (stty tells its size, through /proc; 79x24 through a
# pipe or to a file), with colours where that terminal has them.  With a
# display, and always on Windows and macOS, which need none, the graph
# gets a window of its own, titled and placed apart from the error's.
desktop = GPVAL_TERM eq "qt" || GPVAL_TERM eq "wxt" || GPVAL_TERM eq "x11" || \
    GPVAL_TERM eq "windows"
samples = 1000
stars = "with lines lw 2"
hashes = "with lines lw 2"
if (GPVAL_TERM eq "unknown" || (desktop && GPVAL_SYSNAME ne "Darwin" && \
    strstrt(GPVAL_SYSNAME, "Windows") == 0 && GPVAL_TERM ne "windows" && \
    system("echo \"${DISPLAY}${WAYLAND_DISPLAY}\"") eq "")) {
	tty = system("s=$(stty size </proc/$PPID/fd/1 2>/dev/null) && echo $s $(tput colors 2>/dev/null)")
	rows = words(tty) >= 2 ? word(tty, 1) + 0 : 0
	cols = words(tty) >= 2 ? word(tty, 2) + 0 : 0
	if (rows < 10 || cols < 40) {
		cols = 79
		set terminal dumb size 79,24 mono
	} else {
		# One line is left for the prompt that follows the graph.
		colours = words(tty) >= 3 ? word(tty, 3) + 0 : 0
		eval sprintf("set terminal dumb size %d,%d %s", cols, rows - 1, colours >= 8 ? "ansi" : "mono")
	}
	# In text a curve is a row of its own characters, one at least in
	# every column, so that it is told apart in colour too, where the
	# text terminal draws every line with the same one.
	stars = "with points pt '*'"
	hashes = "with points pt '#'"
	samples = 2 * cols
} else {
	if (desktop) {
		eval "set terminal ".GPVAL_TERM." title 'deriv: sin(x) e le sue derivate' position 40,40"
	}
}

# The table: index, x, sin(x), cos(x), forward difference, error.  NaN is
# no point to gnuplot, but Inf is: keep the finite values alone.
fin(v) = abs(v) <= 3.5e38 ? v : NaN
good(c) = valid(c) && abs(column(c)) <= 3.5e38

set title "Derivata di sin(x): esatta e alle differenze in avanti"
set xlabel "x"
set ylabel "y"
set key below horizontal maxcols 2 width 2
set border back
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

# The x range is the table's; a grid that is one point wide (bounds too
# close to tell apart) still gets a range to draw in.  The last row has
# no right neighbour: its derivative is extrapolated, and shown apart.
stats 'deriv_data' using (good(2) ? $2 : NaN) nooutput
xlo = STATS_min
xhi = STATS_max
if (xlo == xhi) {
	d = xlo == 0 ? 1 : abs(xlo) * 1e-3
	xlo = xlo - d
	xhi = xhi + d
}
set xrange [xlo : xhi]
stats 'deriv_data' using 1 nooutput
last = STATS_max
set samples samples

# The exact functions as the smooth curves they are; the differences as
# points at their samples, drawn last, so that both show where they meet.
plot sin(x) @stars lc "dark-violet" title "sin(x)", \
     cos(x) @hashes lc "#009e73" title "cos(x) esatta", \
     'deriv_data' using (fin($2)):($1 < last ? fin($5) : NaN) \
         with points pt 7 ps 0.8 lc "red" title "differenze in avanti", \
     '' using (fin($2)):($1 == last ? fin($5) : NaN) \
         with points pt 4 ps 1.5 lw 2 lc "blue" title "ultima riga, estrapolata"
