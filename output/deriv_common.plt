# deriv_common.plt: what deriv's two graphs share, loaded by
# deriv_plot.plt and errore.plt.  gnuplot finds it as it finds them: in
# the current directory first, then in the folders of GNUPLOT_LIB.  The
# script that loads it names its window first: window, its title, and
# place, its position on the screen.
#
# It never reads standard input: it shares the terminal with deriv.

# Where to draw.  A terminal that the caller chose is left alone.  The
# text-only gnuplot starts with no terminal at all, and the desktop one
# on qt, wxt or x11 even at a console with no display, where it would
# wait for one: both then draw as text, as large as the terminal that
# gnuplot writes to (stty tells its size, through /proc; 79x24 through a
# pipe or to a file), with colours where that terminal has them.  With a
# display, and always on Windows and macOS, which need none, the graph
# gets a window of its own, titled and placed apart from the other
# graph's.
desktop = GPVAL_TERM eq "qt" || GPVAL_TERM eq "wxt" || GPVAL_TERM eq "x11" || \
    GPVAL_TERM eq "windows"
textmode = 0
cols = 0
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
} else {
	if (desktop) {
		eval "set terminal ".GPVAL_TERM." title '".(exists("window") ? window : "deriv")."'" . \
			(exists("place") ? " position ".place : "")
	}
}
textmode = GPVAL_TERM eq "dumb"

# How each thing is drawn.  The points go first and the reference curves
# over them, thinner than the points are wide, so that where the points
# lie on a curve both still show.  In text a curve is a row of its own
# characters, one at least in every column, so that it is told apart in
# colour too, where the text terminal draws every line with the same one;
# there the last drawn wins a cell, so a curve shows wherever it goes.
# Where the points are few, they go over the curves instead: each hides
# one cell of a curve, and the curve keeps the rest.
# curve(c): a reference curve, marked by the character c in text.
curve(c) = textmode ? sprintf("with points pt '%s'", c) : "with lines lw 1.5"
dashed(c) = textmode ? curve(c) : "with lines lw 1.5 dt (6, 4)"
few(rows) = textmode && rows <= (cols > 0 ? cols : 80) / 3
dots = "with points pt 7 ps ".(textmode ? "1" : "1.2")
square = "with points pt 4 ps 2 lw 2"
circle = textmode ? "with points pt 'O'" : "with points pt 6 ps 3.2 lw 2"
# Two samples a column in text; a text terminal that the caller chose
# has no size known here, and gets enough for 160 columns.
set samples textmode ? (cols > 0 ? 2 * cols : 320) : 1000

# The key below the graph, in two columns where they fit; in a window or
# a picture a little apart from the x axis' label, which it would seem
# to hold.
set key below horizontal maxcols 2 width 0 height (textmode ? 0 : 1.5)
set border back
set grid

# The table: index, x, sin(x), cos(x), forward difference, error.  NaN is
# no point to gnuplot, but Inf is: keep the finite values alone.
fin(v) = abs(v) <= 3.5e38 ? v : NaN
good(c) = valid(c) && abs(column(c)) <= 3.5e38

# A graph with nothing to draw says why, alone in its frame: the
# commands, to eval, then exit.
nothing(why) = "set label 1 \"".why."\" at graph 0.5, 0.5 center; " . \
	"unset key; unset tics; unset border; unset xlabel; unset ylabel; plot [0:1] [0:1] -1 notitle"

# One format for every tic of an axis from lo to hi (lo < hi): a round
# step of 1, 2 or 5 times a power of ten, and as many decimals as that
# step needs, in exponent form where the numbers are small or large, and
# zero as 0 there (gnuplot's own format would write 2e-05 beside
# 0.0001).  Fewer tics where their labels are long; on the x axis, room
# in the right margin for the last label.  Gives the commands, to eval:
#   eval tics("x", xlo, xhi)
decade(v) = (_d = floor(log10(v)), v / 10.0**_d >= 10 ? _d + 1 : v / 10.0**_d < 1 ? _d - 1 : _d)
round125(v) = (_r = decade(v), _q = v / 10.0**_r, (_q < 1.5 ? 1 : _q < 3.5 ? 2 : _q < 7.5 ? 5 : 10) * 10.0**_r)
fixed(lo, hi) = (_m = abs(lo) > abs(hi) ? abs(lo) : abs(hi), _m >= 1e-3 && _m < 1e5)
# Characters of a label: the sign, the digits before the point, the
# point and the decimals; or the digits of an exponent form.
places(lo, hi, s) = fixed(lo, hi) ? \
	(lo < 0) + (decade(_m) > 0 ? decade(_m) + 1 : 1) + (decade(s) < 0 ? 1 - decade(s) : 0) : \
	(lo < 0) + 6 + (decade(_m) - decade(s) > 0 ? decade(_m) - decade(s) + 1 : 0)
format(lo, hi, s) = fixed(lo, hi) ? \
	sprintf("%%.%df", decade(s) < 0 ? -decade(s) : 0) : \
	sprintf("%%.%de", decade(_m) - decade(s) > 0 ? decade(_m) - decade(s) : 0)
step(lo, hi) = (_s = round125((hi - lo) / 5), places(lo, hi, _s) > 7 ? round125((hi - lo) / 3) : _s)
tics(axis, lo, hi) = (_step = step(lo, hi), _format = format(lo, hi, _step), \
	_zero = fixed(lo, hi) ? sprintf(_format, 0) : "0", \
	_first = ceil(lo / _step - 1e-6), \
	sprintf("set %stics (\"\" %.17g); do for [_i = _first : %d] { set %stics add (_i == 0 ? _zero : sprintf(_format, _i * _step) _i * _step) }", \
		axis, lo - (hi - lo), floor(hi / _step + 1e-6), axis) . \
	(axis eq "x" ? sprintf("; set rmargin %d", places(lo, hi, _step) / 2 + 1) : ""))
