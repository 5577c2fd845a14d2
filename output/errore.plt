# errore.plt: the absolute error of the forward-difference derivative
# against x, beside the truncation error that theory expects, with its
# largest value marked, from the table deriv_data that deriv leaves in the
# current directory.
#
#   gnuplot -p errore.plt
#   gnuplot -e "set terminal pngcairo; set output 'errore.png'" errore.plt
#
# It never reads standard input: it shares the terminal with deriv.

# Where to draw.  A terminal that the caller chose is left alone.  The
# text-only gnuplot starts with no terminal at all, and the desktop one
# on qt, wxt or x11 even at a console with no display, where it would
# wait for one: both then draw as text, as large as the terminal that
# gnuplot writes to (stty tells its size, through /proc; 79x24 through a
# pipe or to a file), with colours where that terminal has them.  With a
# display, and always on Windows and macOS, which need none, the graph
# gets a window of its own, titled and placed apart from the first
# graph's.
desktop = GPVAL_TERM eq "qt" || GPVAL_TERM eq "wxt" || GPVAL_TERM eq "x11" || \
    GPVAL_TERM eq "windows"
samples = 1000
stars = "with lines lw 2"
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
	samples = 2 * cols
} else {
	if (desktop) {
		eval "set terminal ".GPVAL_TERM." title 'deriv: errore della derivata' position 720,40"
	}
}

# The table: index, x, sin(x), cos(x), forward difference, error.  NaN is
# no point to gnuplot, but Inf is: keep the finite values alone.
fin(v) = abs(v) <= 3.5e38 ? v : NaN
good(c) = valid(c) && abs(column(c)) <= 3.5e38

set title "Errore assoluto della derivata alle differenze in avanti"
set xlabel "x"
set ylabel "|errore|"
set key below horizontal maxcols 2 width 2
set border back
set grid

stats 'deriv_data' using ((good(2) && good(6)) ? 1 : 0) nooutput
if (STATS_sum == 0) {
	# Equal or infinite bounds: not one finite point.
	set label 1 "Nessun punto da disegnare: la tabella non ha valori finiti" \
		at graph 0.5, 0.5 center
	unset key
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
stats 'deriv_data' using 1 nooutput
last = STATS_max

# The step, from the table: its x range over its intervals.  To first
# order a forward difference errs by h/2 |f''|, here h/2 |sin x|: the
# truncation error, the yardstick for what the table shows.
h = last > 0 ? (xhi - xlo) / last : 0
estimate(x) = h / 2 * abs(sin(x))
stats 'deriv_data' using (good(2) ? estimate($2) : NaN) nooutput
estmax = STATS_max

# A logarithmic axis where the errors span several decades or stand far
# above the estimate, as single-precision round-off does for a small
# step: there both can be read.  A zero error has no place on it.
stats 'deriv_data' using ((good(2) && good(6) && $6 > 0) ? $6 : NaN) nooutput
positive = STATS_records
epmin = positive > 0 ? STATS_min : 0
stats 'deriv_data' using ((good(2) && good(6) && $6 == 0) ? 1 : 0) nooutput
zeros = STATS_sum
logarithmic = positive > 0 && emax > 0 && (emax > 1000 * epmin || emax > 100 * estmax)

if (xlo == xhi) {
	d = xlo == 0 ? 1 : abs(xlo) * 1e-3
	set xrange [xlo - d : xhi + d]
} else {
	set xrange [xlo : xhi]
}
top = emax > estmax ? emax : estmax
# The title says which scale it is.
scale = logarithmic ? "scala logaritmica" : "scala lineare"
set title "Errore assoluto della derivata alle differenze in avanti, ".scale
if (logarithmic) {
	# Down to two decades below the largest estimate, so that its curve
	# shows, and a decade above the largest error, for the label.
	bottom = estmax > 0 && estmax / 100 < epmin ? estmax / 100 : epmin
	set logscale y
	set format y "%.0e"
	set yrange [bottom / 2 : top * 10]
	if (zeros > 0) {
		set label 3 sprintf("%d errori nulli, non mostrati", zeros) \
			at graph 0.5, graph 0.84 center front
	}
} else {
	# From zero to a quarter above the largest error: the error's shape at
	# full height, and room above it for the label.
	set yrange [0 : top > 0 ? top * 1.25 : 1]
}
set label 1 sprintf("errore massimo %.5g in x = %.5g", emax, xmax) \
	at graph 0.5, graph 0.92 center front
set label 2 "" at xmax, emax point pointtype 6 pointsize 2 front
set samples samples

plot estimate(x) @stars lc "dark-violet" title "troncamento atteso h/2 |sin(x)|", \
     'deriv_data' using (fin($2)):($1 < last ? fin($6) : NaN) \
         with points pt 7 ps 0.8 lc "red" title "errore |dnum - cos(x)|", \
     '' using (fin($2)):($1 == last ? fin($6) : NaN) \
         with points pt 4 ps 1.5 lw 2 lc "blue" title "ultima riga, estrapolata"
