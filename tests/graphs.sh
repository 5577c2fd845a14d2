# What the two graphs show, as gnuplot itself computes it from the tables
# of real runs: the scale chosen, the estimates beside the errors, the
# steps of the round-off estimate, where the annotations stand, the tics,
# and in text at 80x24 which cells the curves and the points keep.
. "$(dirname "$0")/lib.sh"
# The numbers that this script's own awk and printf read and write have a
# decimal point under any locale (an Italian one would give them a comma).
unset LC_ALL
export LC_NUMERIC=C

g=$(command -v gnuplot)
if [ -z "$g" ]; then
	echo "gnuplot is missing: skipped"
	exit 77
fi
# The window's and the README's pictures are drawn by cairo, where this
# gnuplot has it.
cairo=
echo 'set terminal' | "$g" 2>&1 | grep -qw pngcairo && cairo=yes

# The tables, each in a folder of its own with the three scripts.
tables=
while read -r name answers; do
	answers=$(printf '%b.' "$answers")
	start "$name" "${answers%.}"
	if [ "$status" = 0 ]; then ok; else bad "$name" "the run ended with $status"; fi
	copyscripts "$dir"
	printf '%s\n' "${answers%.}" | head -n 3 >"$dir/answers"
	tables="$tables $name"
done <<'TABLES'
one 1\n0\n1\n\n\n
four 4\n0\n1\n\n\n
ten 10\n0\n1\n\n\n
unit 1000\n0\n1\n\n\n
tensmall 10\n0\n0.01\n\n\n
small 1000\n0\n0.01\n\n\n
hundredtiny 100\n0\n1e-4\n\n\n
tiny 1000\n0\n1e-4\n\n\n
tenhundred 10\n0\n100\n\n\n
hundred 1000\n0\n100\n\n\n
fifty 50\n0\n3\n\n\n
hundredwave 100\n-3\n3\n\n\n
wave 200\n-3\n3\n\n\n
widewave 1000\n-3\n3\n\n\n
circle 100\n0\n6.2831855\n\n\n
fullcircle 1000\n0\n6.2831855\n\n\n
seven 1000\n0\n0.7\n\n\n
twenty 20\n0\n0.01\n\n\n
forty 40\n0\n0.02\n\n\n
hundredslope 100\n0\n0.05\n\n\n
sixteen 16\n2\n2.01\n\n\n
two 2\n0\n1\n\n\n
three 3\n0\n0.5\n\n\n
fivewave 5\n-3\n3\n\n\n
million 1000\n1000000\n1000001\n\n\n
fiftymillion 50\n1000000\n1000001\n\n\n
huge 10\n1e30\n3e30\n\n\n
huger 10\n1e38\n3e38\n\n\n
subnormal 10\n0\n1e-40\n\n\n
edge 1000\n1.9\n2.1\n\n\n
across 1000\n-1e-4\n1e-4\n\n\n
acrossmilli 1000\n-1e-3\n1e-3\n\n\n
negative 20\n-5\n-2\n\n\n
negsmall 30\n-0.002\n-0.001\n\n\n
negthree 10\n-3\n-1\n\n\n
ninek 1000\n9830\n9831\n\n\n
equal 3\n2\n2\n\n\n
infinite 10\n0\ninf\n\n\n
TABLES

# empty NAME: whether the table has nothing to draw: every difference is
# 0/0 or every x is no number.
empty() { [ "$1" = equal ] || [ "$1" = infinite ]; }
# The tables whose error graph is drawn too at the size of its window
# and of the README's pictures, and those drawn in text at 160x50.
measured='one ten small tiny million fiftymillion hundredwave'
# The error graph's window, as its script asks for it.
window=$(sed -n 's/^extent = "\([0-9]*,[0-9]*\)"$/\1/p' "$src/output/errore.plt")
tall='ten small'

# In text the frame is from the first line of dashes to the line above
# the x tics' labels.
# cells A B CHAR [POINTS]: of the columns where B has CHAR inside the
# frame, in a cell where POINTS has no point, how many A has it in one of
# those cells, and how many there are.  The points go over the curves in
# text, and nothing else may hide a curve.
cells() {
	awk -v c="$3" -v full="$1" -v alone="$2" -v points="${4:-/dev/null}" '
		function lines(file, into,   n, l) { while ((getline l <file) > 0) into[++n] = l; return n }
		BEGIN {
			n = lines(alone, B); lines(full, A); lines(points, P)
			for (r = 1; r <= n; r++) {
				if (B[r] ~ /-----/ && !top) top = r
				if (B[r] ~ /^ *x *$/ && !bottom) bottom = r - 2 }
			for (r = top; r <= bottom; r++)
				for (i = 1; i <= length(B[r]); i++)
					if (substr(B[r], i, 1) == c && substr(P[r], i, 1) !~ /[GDO]/) {
						col[i] = 1
						if (substr(A[r], i, 1) == c) seen[i] = 1 }
			for (i in col) { m++; s += i in seen }
			printf "%d %d\n", s, m }'
}
# differ A B POINTS: the cells inside the frame where POINTS holds a
# point (G, D or O) and A and B differ.
differ() {
	awk 'FNR == 1 { f++ }
		f == 1 && /-----/ && !top { top = FNR }
		f == 1 && /^ *x *$/ && !bottom { bottom = FNR - 2 }
		f == 1 { p[FNR] = $0 } f == 2 { a[FNR] = $0 } f == 3 { b[FNR] = $0 }
		END { for (r = top; r <= bottom; r++) for (i = 1; i <= length(p[r]); i++)
			if (substr(p[r], i, 1) ~ /[GDO]/ && substr(a[r], i, 1) != substr(b[r], i, 1)) n++
			print n + 0 }' "$3" "$1" "$2"
}
# hidden A POINTS: the cells inside the frame where POINTS holds a point
# and A shows none; and in how many columns A shows one.
hidden() {
	awk 'FNR == 1 { f++ }
		f == 1 && /-----/ && !top { top = FNR }
		f == 1 && /^ *x *$/ && !bottom { bottom = FNR - 2 }
		f == 1 { p[FNR] = $0 } f == 2 { a[FNR] = $0 }
		END { for (r = top; r <= bottom; r++) for (i = 1; i <= length(p[r]); i++) {
				if (substr(p[r], i, 1) ~ /[GDO]/ && substr(a[r], i, 1) !~ /[GDO]/) n++
				if (substr(a[r], i, 1) ~ /[GDO]/) c[i] = 1 }
			for (i in c) m++
			print n + 0, m + 0 }' "$2" "$1"
}
# pages FILE: the pages of a text graph, parted by form feeds, each to
# FILE.1, FILE.2, ...; prints how many there are.
pages() { awk -v f="$1" 'BEGIN { RS = "\f" } NF { n++; printf "%s", $0 >(f "." n) } END { print n + 0 }' "$1"; }
# keylines PAGE: the lines of the key of a text page, those below the x
# axis' label that hold anything.
keylines() { awk '/^ *x *$|passo s = m h/ { k = 1; next } k && NF { n++ } END { print n + 0 }' "$1"; }
# widest FILE: the widest line of FILE, in characters.
widest() { LC_ALL=C sed 's/[\x80-\xbf]//g' "$1" | tr -d '\f' | awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }'; }

# Styles that draw nothing and keep their place in the key, so that the
# graph keeps its layout: every point, every curve.
blank='with lines lt nodraw'
nopoints="dots = \"$blank\"; square = \"$blank\"; circle = \"$blank\""
nocurves="sinstyle = \"$blank\"; cosstyle = \"$blank\"; sumstyle = \"$blank\"; roundstyle = \"$blank\"; truncstyle = \"$blank\""
# The styles as the scripts set them, kept, and put back before each
# drawing with other parts left out.
keep='kept = "dots square circle sinstyle cosstyle sumstyle roundstyle truncstyle"; do for [v in kept] { eval sprintf("kept_%s = exists(\"%s\") ? %s : \"\"", v, v, v) }'
back='do for [v in kept] { eval sprintf("%s = kept_%s", v, v) }'
# The upper panel's plot over the whole height, after the panels' set-up.
share='print sprintf("%.4f", (GPVAL_TERM_YMAX - GPVAL_TERM_YMIN) * GPVAL_TERM_SCALE / GPVAL_TERM_YSIZE)'

# Everything gnuplot is asked of a table, in one start of it: each script
# loaded as a picture and then as text at 80x24, the text graphs written
# out and drawn again with parts left out, what the scripts computed,
# and `set table` of what they draw.  Each `show` and `print` goes to
# standard error after a line "@@ FILE" naming the file it belongs to;
# NAME/log is split into those files, and anything before the first
# into NAME/said.
report="show title; show label; show xtics; show ytics"
# ask NAME: the commands for the table NAME.
ask() {
	local name=$1
	cat <<COMMANDS
set terminal svg; set output 'deriv_plot.svg'
load 'deriv_plot.plt'
set output
COMMANDS
	empty "$name" || cat <<COMMANDS
unset logscale; set autoscale; set table 'deriv_plot.curves'; eval graph; unset table
COMMANDS
	cat <<COMMANDS
reset session
unset print
set terminal svg; set output 'errore.svg'
load 'errore.plt'
set output
COMMANDS
	empty "$name" || cat <<COMMANDS
set print 'steps'
print sprintf("h %.17g", h)
print sprintf("range %.17g %.17g %.17g", slo, shi, span)
print sprintf("hstar %.17g %.17g %.17g %.17g", hstar, hstar == hstar ? steptheory(hstar) : NaN, hstar == hstar ? steptruncation(hstar) : NaN, hstar == hstar ? stepround(hstar) : NaN)
print sprintf("round %.17g %.17g", a, b)
do for [i = 1 : steps] { print sprintf("m %.17g %.17g %.17g %.17g %.17g", MH[i], ME[i], steptheory(MH[i]), steptruncation(MH[i]), stepround(MH[i])) }
unset print
set print 'errore.hstar.svg'; print sprintf("%.17g", hstar); unset print
eval errorsetup; unset logscale; set autoscale; set table 'errore.curves'; eval graph; unset table
eval stepsetup; set format x '%.17g'; set format y '%.17g'; set table 'errore.stepcurves'; eval stepgraph; unset table
COMMANDS
	cat <<COMMANDS
reset session
unset print
set terminal dumb size 80,24; set output 'deriv_plot.text'
load 'deriv_plot.plt'
set output '/dev/null'
print '@@ deriv_plot.facts'
$report
print '@@ windows'
print (exists("place") ? place : "0,0"), " ", (exists("extent") ? extent : "640,480")
COMMANDS
	empty "$name" || cat <<COMMANDS
set table 'deriv_plot.textcurves'; eval graph; unset table
$keep
set output 'deriv_plot.cos'; $nopoints; sinstyle = "$blank"; eval graph
set output 'deriv_plot.bare'; $back; set title title; unset label; eval graph
set output 'deriv_plot.points'; $back; unset label; $nocurves; eval graph
COMMANDS
	cat <<COMMANDS
reset session
unset print
set terminal dumb size 80,24; set output 'errore.text'
load 'errore.plt'
set output '/dev/null'
print '@@ windows'
print (exists("place") ? place : "0,0"), " ", (exists("extent") ? extent : "640,480")
COMMANDS
	empty "$name" && return
	cat <<COMMANDS
eval errorsetup
print '@@ errore.facts'
print sprintf('scale %d %d', logarithmic, roundoffrules)
$report
set table 'errore.textcurves'; eval graph; unset table
set print 'errors'
do for [j = 1 : rows] { print sprintf("%.17g %.17g %.17g %.17g %.17g", X[j], shown(E[j]), SU[j], RO[j], TR[j]) }
unset print
$keep
set output 'errore.truncation'; eval errorsetup; $nopoints; sumstyle = "$blank"; roundstyle = "$blank"; eval graph
set output 'errore.roundoff'; eval errorsetup; $back; $nopoints; sumstyle = "$blank"; truncstyle = "$blank"; eval graph
set output 'errore.bare'; eval errorsetup; $back; set title title."\n \n "; unset label; eval graph
set output 'errore.points'; eval errorsetup; $back; unset label; $nocurves; eval graph
set output '/dev/null'; eval stepsetup
print '@@ errore.stepfacts'
show title
print '@@ errore.hstar'
print sprintf("%.17g", hstar)
COMMANDS
	case " $tall " in *" $name "*) cat <<COMMANDS ;; esac
reset session
unset print
set terminal dumb size 160,50; set output 'errore.tall'
load 'errore.plt'
COMMANDS
	case " $measured " in *" $name "*) [ -n "$cairo" ] && cat <<COMMANDS ;; esac
reset session
unset print
set terminal pngcairo size $window font 'Sans,10'; set output '/dev/null'
load 'errore.plt'
set multiplot; eval above; eval errorsetup; eval graph
print '@@ errore.window'
print extent
$share
eval below; eval stepsetup; eval stepgraph
$share
unset multiplot
reset session
unset print
set terminal pngcairo size 800,900 font 'Sans,10'; set output '/dev/null'
load 'errore.plt'
set multiplot; eval above; eval errorsetup; eval graph
print '@@ errore.picture'
$share
unset multiplot
COMMANDS
}
for name in $tables; do
	(
		d="$scratch/$name"
		ask "$name" >"$d/ask.gp"
		(cd "$d" && "$g" ask.gp 2>log)
		awk -v d="$d" '/^@@ / { f = d "/" $2; next } { print >>(f == "" ? d "/said" : f) }' "$d/log"
	) &
done
wait

# gnuplot said nothing but what it was asked: no warning, no error.
for name in $tables; do
	if [ ! -s "$scratch/$name/said" ] && ! grep -qE 'line [0-9]+:|arning' "$scratch/$name/log"; then ok; else
		bad "gnuplot on $name" "$(cat "$scratch/$name/log")"
	fi
done

# In a picture, the reference curves are drawn after the points, over
# them, and the maximum's circle last of all: the order of the plots in
# an SVG rendering.
order() {
	grep -o '<title>[^<]*</title>' "$scratch/$1/$2.svg" | sed 's/<[^>]*>//g' | grep -vx Gnuplot | paste -sd '|'
}
# The classic estimate's key names ε where the locale is UTF-8, as
# gnuplot then measures and draws its text; elsewhere its value in ASCII.
classic='2 sqrt(5.96e-8)'
[ "$(locale charmap 2>/dev/null)" != UTF-8 ] || classic='2√ε, con ε = 2⁻²⁴'
for name in one wave small; do
	got=$(order "$name" deriv_plot)
	want="differenze in avanti|$([ $name = one ] && echo 'ultimo nodo (differenza ripetuta)' || echo 'ultimo nodo (estrapolato)')|sin(x)|cos(x), derivata esatta"
	if [ "$got" = "$want" ]; then ok; else bad "picture of $name, deriv_plot.plt" "drawn in the order $got"; fi
	got=$(order "$name" errore)
	want="errore della derivata numerica|${want#*|}"
	want="${want%%|sin*}|maggiorazione dell'errore|errore di troncamento (esatto)|arrotondamento (maggiorazione)|errore massimo"
	# and below, the error against the step
	want="$want|maggiorazione dell'errore|errore di troncamento (esatto)|arrotondamento (maggiorazione)|errore massimo al passo m h$([ $name = one ] || echo "|h\\* = *, passo ottimale|stima classica $classic")"
	# shellcheck disable=SC2053
	if [[ $got == $want ]]; then ok; else bad "picture of $name, errore.plt" "drawn in the order $got"; fi
done

# The scale, and the effect that rules, from the estimates alone: one
# that is more than three times the other rules, and within that the
# title says they are comparable.  Where the picture of a small step
# does not hold, the title says why.
while read -r name logarithmic rules note; do
	facts="$scratch/$name/errore.facts"
	got=$(grep '^scale ' "$facts")
	if [ "$got" = "scale $logarithmic $([ "$rules" = a ] && echo 1 || echo 0)" ]; then ok; else bad "scale of $name" "$got"; fi
	case $rules in
	t) said="domina il troncamento" ;;
	a) said="domina l'arrotondamento" ;;
	c) said="troncamento e arrotondamento comparabili" ;;
	esac
	title=$(grep -F 'title is' "$facts")
	if grep -qF "$said" <<<"$title"; then ok; else bad "title of $name" "not \"$said\": $title"; fi
	for n in period floats; do
		case $n in
		period) text='piccolo rispetto al periodo di sin(x)' ;;
		floats) text='minore della spaziatura dei numeri di macchina' ;;
		esac
		if [ "$([ "$note" = "$n" ] || [ "$note" = both ] && echo 1 || echo 0)" = "$(grep -cF "$text" <<<"$title")" ]; then ok; else
			bad "title of $name" "${note:-no note} wanted: $title"
		fi
	done
done <<'CASES'
ten 0 t -
hundred 0 t -
unit 1 c -
seven 1 c -
small 1 a -
tiny 1 a -
across 1 a -
fivewave 0 t period
one 0 t period
tenhundred 0 t period
million 1 a floats
huge 0 t period
CASES

# Under round-off the sum of the estimates explains the errors: every one
# of those plotted lies at or below it (checked exactly below), and their
# median within a factor of ten of it.
for name in small tiny; do
	got=$(awk 'NF == 5 && $2 ~ /^ *[0-9]/ { print $2 / $3 }' "$scratch/$name/errors" | sort -g |
		awk '{ r[NR] = $1; if ($1 <= 1) below++ } END { printf "%d %.3f %.4g\n", NR, below / NR, r[int((NR + 1) / 2)] }')
	read -r plotted share median <<<"$got"
	if [ "${plotted:-0}" -ge 990 ] && awk -v s="$share" -v m="$median" 'BEGIN { exit !(s >= 0.95 && m >= 0.1 && m <= 10) }'; then
		ok
	else
		bad "estimates of $name" "plotted, share below the sum, median ratio: $got"
	fi
done

# The round-off bound steps up twofold where x crosses 2^-9, 2^-8 and
# 2^-7, over two rows (the one whose right-hand sample lies past the power
# of two, whose two samples' spacings differ, and the next), and nowhere
# else from 0.0015 to the row before the last; and in each binade the
# largest error reaches half of it at least.
errors="$scratch/small/errors"
got=$(awk 'NF == 5 && $1 + 0 > 0.0015 && $1 + 0 < 0.0099 {
		if (x != "" && $4 / r > 1.05) { if (from == "") { from = x; f = 1 } f *= $4 / r; to = $1 }
		else if (from != "") { printf "%g..%g:%.3f ", from, to, f; from = "" }
		x = $1; r = $4 }' "$errors")
want='0.00194..0.00196:2.000 0.00389..0.00391:2.000 0.0078..0.00782:2.000 '
if awk -v got="$got" -v want="$want" 'BEGIN {
		n = split(got, g, " "); if (n != split(want, w, " ")) exit 1
		for (i = 1; i <= n; i++) {
			split(g[i], a, ":"); split(w[i], b, ":")
			if (a[1] != b[1] || a[2] < 1.95 || a[2] > 2.05) exit 1 }
	}'; then ok; else bad steps "the round-off bound steps at $got"; fi
got=$(awk 'NF == 5 && $2 ~ /^ *[0-9]/ && $1 + 0 >= 2^-10 && $1 + 0 < 0.0099 {
		b = $1 + 0 < 2^-9 ? 0 : $1 + 0 < 2^-8 ? 1 : $1 + 0 < 2^-7 ? 2 : 3
		if ($2 > top[b]) top[b] = $2; if ($4 > est[b]) est[b] = $4 }
	END { for (b = 0; b <= 3; b++) printf "%.2f ", top[b] / est[b] }' "$errors")
if awk -v got="$got" 'BEGIN { n = split(got, r, " "); for (i = 1; i <= n; i++) if (r[i] < 0.5 || r[i] > 1) exit 1; exit n != 4 }'; then
	ok
else
	bad bands "the largest error of each binade over its bound: $got"
fi

# Nothing is written over the plot: no label stands inside it.  The
# maximum is the extrapolated row here, and says so, as the one interval
# says its difference is repeated.
for name in $tables; do
	empty "$name" && continue
	for s in deriv_plot errore; do
		if ! grep -qE '^\s*label [0-9]' "$scratch/$name/$s.facts"; then ok; else
			bad "labels of $name, $s.plt" "$(grep -E '^\s*label [0-9]' "$scratch/$name/$s.facts")"
		fi
	done
done
while read -r name said; do
	if grep -F 'title is' "$scratch/$name/errore.facts" | grep -qF "$said"; then ok; else
		bad "maximum of $name" "$(grep -F 'title is' "$scratch/$name/errore.facts")"
	fi
	# Its circle shows in the frame.
	if [ "$(cells "$scratch/$name/errore.text" "$scratch/$name/errore.points" O)" = "1 1" ] 2>/dev/null; then ok; else
		bad "maximum of $name" "no circle"
	fi
done <<'CASES'
small errore massimo 0.00026839972 in x = 0.01, nell'ultimo nodo (estrapolato)
one errore massimo 0.30116868 in x = 1, nell'ultimo nodo (differenza ripetuta)
CASES
for s in deriv_plot errore; do
	if grep -qF 'ultimo nodo (differenza ripetuta)' "$scratch/one/$s.text"; then ok; else bad "one interval, $s.plt" "no word of the repeated difference"; fi
done

# Equal bounds: both graphs say why there is nothing to draw, and the
# error's does not say that the table has no finite value.
for s in deriv_plot errore; do
	got=$(cat "$scratch/equal/$s.text")
	if grep -qF 'ogni differenza è 0/0' <<<"$got" && ! grep -q 'non ha valori finiti' <<<"$got"; then ok; else
		bad "equal bounds, $s.plt" "$got"
	fi
done

# Infinite bounds: not one x is a number, and both graphs say so.
for s in deriv_plot errore; do
	if grep -qF 'la tabella non ha valori finiti' "$scratch/infinite/$s.text"; then ok; else
		bad "infinite bound, $s.plt" "$(cat "$scratch/infinite/$s.text")"
	fi
done

# One format for all the tics of an axis: the same decimals, or the same
# exponent form with zero as 0; a linear error axis too.  The last x
# label is whole, and the x axis' label stands on a line of its own.
for name in $tables; do
	empty "$name" && continue
	for s in deriv_plot errore; do
		for axis in x y; do
			labels=$(grep -E '^\s*explicit list' "$scratch/$name/$s.facts" | sed -n "$([ $axis = x ] && echo 1 || echo 2)p" |
				grep -o '"[^"]*"' | tr -d '"' | grep .)
			if [ "$axis" = y ] && [ "$s" = errore ] && grep -q '^scale 1' "$scratch/$name/errore.facts"; then
				continue  # logarithmic: one tic each decade, %.0e
			fi
			shapes=$(grep -vx 0 <<<"$labels" | sed -E 's/^-?[0-9]+/9/; s/[0-9]/9/g' | sort -u)
			if [ -n "$labels" ] && [ "$(wc -l <<<"$shapes")" = 1 ]; then ok; else
				bad "$axis tics of $name, $s.plt" "$(tr '\n' ' ' <<<"$labels")"
			fi
			[ "$axis" = x ] || continue
			row=$(awk '/^ *x *$/ { print prev } { prev = $0 }' "$scratch/$name/$s.text")
			if [ -n "$row" ] && [ "$(awk '{ print $NF }' <<<"$row")" = "$(tail -n 1 <<<"$labels")" ]; then ok; else
				bad "last x tic of $name, $s.plt" "the label line reads: $row"
			fi
		done
	done
done

# In text at 80x24 the reference curves keep at least half of the columns
# that each spans alone, where no point lies over it; the points all
# show, over the curves; and the annotations change no cell that holds a
# point.
for name in $tables; do
	empty "$name" && continue
	d="$scratch/$name"
	for c in "deriv_plot cos #" "errore truncation *" "errore roundoff #"; do
		# Comparable, the two lie in the same cells where they meet, and
		# round-off is drawn over truncation.
		[ "$c" = "errore truncation *" ] && grep -qF 'comparabili' "$d/errore.facts" && continue
		# So they do on sixteen intervals of [2, 2.01], truncation 2.8e-4
		# under round-off 4e-4 in the same rows of text.
		[ "$c $name" = "errore truncation * sixteen" ] && continue
		set -f
		set -- $c
		set +f
		read -r seen spans <<<"$(cells "$d/$1.text" "$d/$1.$2" "$3" "$d/$1.points")"
		# (A curve that lies under the points all along it is seen through them.)
		if [ $((2 * seen)) -ge "$spans" ]; then ok; else
			bad "$2 curve of $name" "shows in $seen of the $spans columns it spans where no point is:
$(cat "$d/$1.text")"
		fi
	done
	for s in deriv_plot errore; do
		got=$(differ "$d/$s.text" "$d/$s.bare" "$d/$s.points")
		if [ "$got" = 0 ]; then ok; else bad "annotations of $name, $s.plt" "change $got cells that hold a point"; fi
		read -r lost columns <<<"$(hidden "$d/$s.text" "$d/$s.points")"
		if [ "$lost" = 0 ]; then ok; else bad "points of $name, $s.plt" "$lost cells of a point show none:
$(cat "$d/$s.text")"; fi
	done
done
# Where each point has a column of its own, 51 rows in 80 columns, each
# shows in its column, on the curve too.
for s in deriv_plot errore; do
	read -r lost columns <<<"$(hidden "$scratch/fifty/$s.text" "$scratch/fifty/$s.points")"
	if [ "$columns" -ge 46 ]; then ok; else bad "points of fifty, $s.plt" "in $columns columns of the 51 rows:
$(cat "$scratch/fifty/$s.text")"; fi
done

# Every curve is drawn at the table's own abscissas, each the float that
# it holds, and nowhere else: in a picture at those alone, in text on the
# straight lines between them, within their reach.  (The points are
# drawn at every row's x.)
for name in $tables; do
	empty "$name" && continue
	for s in deriv_plot errore; do
		got=$(awk '/^# Curve title:/ { t = $0; sub(/^# Curve title: "/, "", t); sub(/"$/, "", t)
				p = t ~ /^(errore della derivata numerica|differenze in avanti|ultimo nodo \(estrapolato\)|ultimo nodo \(differenza ripetuta\)|errore massimo)$/; next }
			/^#/ || NF < 2 { next }
			FILENAME ~ /textcurves$/ { if (p) { lo = lo == "" || $1 + 0 < lo ? $1 + 0 : lo; hi = hi == "" || $1 + 0 > hi ? $1 + 0 : hi }
				else if (lo != "" && ($1 + 0 < lo || $1 + 0 > hi)) out++
				next }
			p { x[$1] = 1; next }
			{ n++; if (!($1 in x)) { off++; if (off <= 3) at = at " " $1 } }
			END { printf "%d %d %d%s\n", n, off, out, at }' \
			"$scratch/$name/$s.curves" "$scratch/$name/$s.textcurves")
		read -r drawn off out at <<<"$got"
		if [ "${drawn:-0}" -gt 0 ] && [ "$off" = 0 ] && [ "$out" = 0 ]; then ok; else
			bad "curves of $name, $s.plt" "$drawn points in a picture, $off not at an abscissa (${at:-none}), $out in text beyond them"
		fi
	done
done

# The windows: each within a screen of 1024x768, its title bar too, and
# apart from the other's.
got=$(tr ',\n' '  ' <"$scratch/ten/windows")
if awk -v g="$got" 'BEGIN { split(g, v, " "); bar = 32
		for (i = 0; i < 2; i++) if (v[4*i+1] < 0 || v[4*i+2] < 0 || v[4*i+1] + v[4*i+3] > 1024 || v[4*i+2] + v[4*i+4] + bar > 768) exit 1
		exit !(v[1] + v[3] <= v[5] || v[5] + v[7] <= v[1] || v[2] + v[4] + bar <= v[6] || v[6] + v[8] + bar <= v[2]) }'; then ok; else
	bad windows "at x, y of width, height: $got"
fi

# The words: one zero error, or seven; the key of the errors in a
# student's words, not the name of a column.
while read -r name said; do
	if grep -F 'title is' "$scratch/$name/errore.facts" | grep -qF "$said"; then ok; else
		bad "zeros of $name" "$(grep -F 'title is' "$scratch/$name/errore.facts")"
	fi
done <<'CASES'
twenty scala logaritmica, domina l'arrotondamento; 1 errore nullo, non disegnato
small scala logaritmica, domina l'arrotondamento; 7 errori nulli, non disegnati
subnormal scala lineare, tutti gli errori sono nulli
CASES
for name in ten small; do
	if grep -qF 'errore della derivata numerica' "$scratch/$name/errore.text" && ! grep -q dnum "$scratch/$name/errore.text"; then ok; else
		bad "key of $name" "$(cat "$scratch/$name/errore.text")"
	fi
done

# Where the largest error is the last row's, the title gives the forward
# differences' own, the first row that holds it, as the table has it.
for name in $tables; do
	empty "$name" && continue
	want=$(awk '{ r[NR] = $0 } END { n = NR; split(r[n], l); m = -1
			for (i = 1; i < n; i++) { split(r[i], c); if (c[6] + 0 > m + 0 || m == -1) { m = c[6]; x = c[2] } }
			if (l[6] + 0 > m + 0) printf "tra le sole differenze in avanti: %s in x = %s", m, x }' "$scratch/$name/deriv_data")
	title=$(grep -F 'title is' "$scratch/$name/errore.facts")
	if [ -z "$want" ]; then
		if ! grep -qF 'tra le sole differenze in avanti' <<<"$title"; then ok; else bad "forward differences of $name" "$title"; fi
		continue
	fi
	if grep -qF "$want" <<<"$title"; then ok; else bad "forward differences of $name" "not \"$want\": $title"; fi
done

# In text both panels are drawn: at 80x24 each a page of its own, the
# error against the step last, so that it stays on the screen; at 160x50
# both on one; never wider than the terminal; and each key in three
# lines at most.
for name in $tables; do
	empty "$name" && continue
	d="$scratch/$name"
	n=$(pages "$d/errore.text")
	if [ "$n" = 2 ] && grep -qF 'Errore assoluto della derivata' "$d/errore.text.1" &&
		grep -qF 'Errore massimo in funzione del passo' "$d/errore.text.2" &&
		[ "$(widest "$d/errore.text")" -le 80 ]; then ok; else
		bad "step panel in text, $name" "$n pages:
$(cat "$d/errore.text")"
	fi
	for f in "$d/errore.text.1" "$d/errore.text.2" "$d/deriv_plot.text"; do
		n=$(keylines "$f")
		if [ "$n" -ge 1 ] && [ "$n" -le 3 ]; then ok; else bad "key of $name" "$n lines in $(basename "$f"):
$(cat "$f")"; fi
	done
done
for name in $tall; do
	d="$scratch/$name"
	if [ "$(pages "$d/errore.tall")" = 1 ] && grep -qF 'Errore assoluto della derivata' "$d/errore.tall" &&
		grep -qF 'Errore massimo in funzione del passo' "$d/errore.tall" && [ "$(widest "$d/errore.tall")" -le 160 ]; then ok; else
		bad "step panel in tall text, $name" "$(cat "$d/errore.tall")"
	fi
done

# What the step panel's title says the points show: the V only where
# they fall to their least and rise again after it; otherwise the arm
# they are on, and which steps would show the other: those beyond h*
# where h* lies beyond the points, or else those of another table.
# Points that only rise, below h* too, are no V.  Zero errors are counted,
# and no arm is claimed over them.  (gnuplot shows a title's accented
# letters as octal escapes in some locales: the words are matched up to
# the first.)
while read -r name said; do
	title=$(cat "$scratch/$name/errore.stepfacts")
	if grep -qF "$said" <<<"$title" && { [ "${said#la V}" != "$said" ] || ! grep -qF 'la V' <<<"$title"; }; then ok; else
		bad "step panel of $name" "not \"$said\": $title"
	fi
done <<'CASES'
ten solo il ramo del troncamento:\nl'arrotondamento si vedrebbe con passi minori di h*
one solo il ramo del troncamento:\nl'arrotondamento si vedrebbe con passi minori, in una tabella pi
hundred solo il ramo del troncamento
circle solo il ramo del troncamento
small la V: con passi minori di h* domina l'arrotondamento,\ncon passi maggiori il troncamento
ninek la V: con passi minori di h* domina l'arrotondamento,\ncon passi maggiori il troncamento
twenty solo il ramo del troncamento:\nl'arrotondamento si vedrebbe con passi minori, in una tabella pi
forty solo il ramo del troncamento:\nl'arrotondamento si vedrebbe con passi minori, in una tabella pi
hundredslope solo il ramo del troncamento:\nl'arrotondamento si vedrebbe con passi minori, in una tabella pi
sixteen solo il ramo del troncamento:\nl'arrotondamento si vedrebbe con passi minori, in una tabella pi
million solo il ramo dell'arrotondamento:\nil troncamento si vedrebbe con passi maggiori, su un intervallo pi
tiny solo il ramo dell'arrotondamento:\nil troncamento si vedrebbe con passi maggiori, su un intervallo pi
across solo il ramo dell'arrotondamento
acrossmilli solo il ramo dell'arrotondamento:\nil troncamento si vedrebbe con passi maggiori, su un intervallo pi
huge solo il ramo del troncamento\nnessun h*: ogni passo supera un quarto del periodo di sin(x)
subnormal \n4 passi con errore nullo, non disegnati su scala logaritmica\n
CASES
for name in subnormal; do
	title=$(cat "$scratch/$name/errore.stepfacts")
	if ! grep -qE 'ramo|domina' <<<"$title" && ! grep -qF 'domina' "$scratch/$name/errore.facts"; then ok; else
		bad "zeros of $name" "an arm or a regime over errors all 0: $title"
	fi
done

# h* only where it means something: not at the span or beyond it, not
# where a difference of that step starts from few rows; and where there
# is none, the panel says why, in one line.  Everywhere else h* is marked.
nohstar='
one usa un solo nodo
negsmall usa solo 7 nodi su 31
million decresce fino al passo
fiftymillion decresce fino al passo
acrossmilli decresce fino al passo
subnormal decresce fino al passo
tiny decresce fino al passo
hundredtiny decresce fino al passo
across decresce fino al passo
huge ogni passo supera un quarto del periodo di sin(x)
huger ogni passo supera un quarto del periodo di sin(x)
tenhundred ogni passo supera un quarto del periodo di sin(x)'
for name in $tables; do
	empty "$name" && continue
	title=$(cat "$scratch/$name/errore.stepfacts")
	hstar=$(cat "$scratch/$name/errore.hstar")
	why=$(awk -v n="$name" '$1 == n { $1 = ""; sub(/^ /, ""); print }' <<<"$nohstar")
	if [ -n "$why" ]; then
		if [ "$hstar" = nan ] && grep -qF "$why" <<<"$title" && [ "$(grep -o 'nessun h\*' <<<"$title" | wc -l)" = 1 ]; then ok; else
			bad "h* of $name" "$hstar, not none because \"$why\": $title"
		fi
	elif [ "$hstar" != nan ] && ! grep -qF 'nessun h*' <<<"$title"; then ok; else
		bad "h* of $name" "none: $title"
	fi
	# The same h* in a picture and in text.
	same "h* of $name in text and in a picture" "$scratch/$name/errore.hstar" "$(cat "$scratch/$name/errore.hstar.svg")"
done
# In text h* has a mark of its own, in the key and in the frame.
for name in ten small; do
	page=$(awk 'BEGIN { RS = "\f" } NF { n++ } n == 2 { print; exit }' "$scratch/$name/errore.text")
	if grep -qE 'passo ottimale +!' <<<"$page" && [ "$(grep -E '^ *[0-9e+-]* *[|+]' <<<"$page" | grep -o '!' | wc -l)" -ge 5 ]; then ok; else
		bad "h* in text, $name" "$page"
	fi
done

# The step panel as drawn in a picture: h* is where the drawn sum of the
# two terms is least, that point of the curve itself; the theory is above
# every point, and within 1.2 times it where truncation rules (ten times
# the round-off bound at least), at no fewer points than those tables
# have steps there.
for name in $tables; do
	empty "$name" && continue
	d="$scratch/$name"
	got=$(awk '/^# Curve title:/ { c = $0 ~ /"maggiorazione dell.errore"/; next }
		FILENAME ~ /stepcurves$/ && c && NF >= 2 && $1 !~ /^#/ { if (low == "" || $2 + 0 < low + 0) { low = $2; at = $1 } }
		FILENAME ~ /steps$/ && $1 == "hstar" { hs = $2; ts = $3 }
		function near(u, v) { return u - v <= 1e-5 * v && v - u <= 1e-5 * v }
		END { if (hs == "nan" || hs == "NaN") print "none"; else print near(at, hs) && near(low, ts) ? "ok" : "off", at, low, hs, ts }' \
		"$d/errore.stepcurves" "$d/steps")
	case $got in
	ok*) ok ;;
	none) ok ;;  # (where there is none, checked above)
	*) bad "h* of $name" "the drawn sum is least at $got (x, y of the least; h* and the sum there)" ;;
	esac
	got=$(awk '$1 == "m" { n++; if (!($3 <= $4)) over++
			if ($5 >= 10 * $6) { t++; if ($4 > 1.2 * $3) { far++; at = at " " $2 ": " $4 / $3 } } }
		END { printf "%d %d %d %d%s\n", n, over, t, far, at }' "$d/steps")
	read -r n over rules far at <<<"$got"
	want=$(case $name in one) echo 1 ;; four) echo 3 ;; ten) echo 4 ;; hundredwave) echo 7 ;; *) echo 0 ;; esac)
	if [ "$n" -gt 0 ] && [ "$over" = 0 ] && [ "$rules" -ge "$want" ] && [ "$far" = 0 ]; then ok; else
		bad "step panel of $name" "$n steps, $over points above the theory; truncation rules at $rules, the theory more than 1.2 times the point at $far:$at"
	fi
done

# The bound as drawn, read from gnuplot's own samples of it (set table)
# and joined as gnuplot joins them on logarithmic axes, straight between
# the logarithms: at each point's own step at or above the point, and
# within 1.2 times it where truncation rules (ten times the round-off
# bound at least).  It ends at the span, n h, inside the panel, whose
# steps reach from the points' and h* to no more than twice them, or to
# the textbook's step where that is near.
for name in $tables; do
	empty "$name" && continue
	d="$scratch/$name"
	got=$(awk '/^# Curve title:/ { c = $0 ~ /"maggiorazione dell.errore"/; next }
		FILENAME ~ /stepcurves$/ && c && NF >= 2 && $1 !~ /^#/ { n++; S[n] = $1 + 0; T[n] = $2 + 0; next }
		FILENAME ~ /steps$/ && $1 == "range" { lo = $2 + 0; hi = $3 + 0; span = $4 + 0 }
		FILENAME ~ /steps$/ && $1 == "m" { m++; P[m] = $2 + 0; E[m] = $3 + 0; R[m] = $5 >= 10 * $6 }
		FILENAME ~ /hstar.svg$/ { hs = $1 + 0 }
		END {
			for (k = 1; k <= m; k++) {
				if (E[k] <= 0) continue
				for (i = 1; i < n && !(S[i] <= P[k] && P[k] <= S[i + 1]); i++);
				if (i >= n) { bad = bad sprintf(" %g: not drawn", P[k]); continue }
				f = S[i + 1] == S[i] ? 0 : (log(P[k]) - log(S[i])) / (log(S[i + 1]) - log(S[i]))
				v = exp(log(T[i]) + f * (log(T[i + 1]) - log(T[i])))
				if (v < E[k]) bad = bad sprintf(" %g: %g under the point %g", P[k], v, E[k])
				if (R[k] && v > 1.2 * E[k]) bad = bad sprintf(" %g: %g over 1.2 times %g", P[k], v, E[k])
				if (P[k] < lo || P[k] > hi) bad = bad sprintf(" %g: out of [%g, %g]", P[k], lo, hi)
			}
			if (n == 0 || m == 0 || S[n] < span * (1 - 1e-12) || S[n] > span * (1 + 1e-12) || hi < 1.5 * span) bad = bad sprintf(" ends at %g, span %g, panel to %g", S[n], span, hi)
			if (hs > 0 && (hs < lo || hs > hi)) bad = bad sprintf(" h* %g out of [%g, %g]", hs, lo, hi)
			near = 2^-11 >= lo / 200 && 2^-11 <= hi * 200
			if (hi / lo > (near ? 4 * 10^4 : 4) * (span / P[1]) * (hs > 0 && hs < P[1] ? P[1] / hs : 1)) bad = bad sprintf(" the panel spans [%g, %g]", lo, hi)
			print bad == "" ? "ok" : bad }' "$d/errore.stepcurves" "$d/steps" "$d/errore.hstar.svg")
	if [ "$got" = ok ]; then ok; else bad "bound as drawn, $name" "$got"; fi
done

# The README's pictures: the upper plot a third of the height at least.
# The error graph's window, in a picture of its size and of the type
# that wxt has: there the text of both panels leaves less, and each plot
# has 0.15 of the height at least, the upper one no less than the step
# panel's.
if [ -n "$cairo" ] && [ -n "$window" ]; then
	for name in $measured; do
		size= window= lower= picture=
		{ read -r size; read -r window; read -r lower; } <"$scratch/$name/errore.window"
		read -r picture <"$scratch/$name/errore.picture"
		if awk -v w="$window" -v l="$lower" -v p="$picture" 'BEGIN { exit !(w >= 0.15 && l >= 0.15 && w >= l - 0.01 && p >= 1 / 3) }'; then ok; else
			bad "plots of $name" "$window and $lower of the height in a window of $size, $picture in a picture"
		fi
	done
else
	echo "no pngcairo, or no window size: the panels' heights are unchecked"
fi

# Decimals that gnuplot rounds to single precision, by the graphs' own
# function: ties either way, a binade's edges, subnormals and the largest
# float, and values read in double far from their float.
printf '%s\n' 0.1 1 16777217 16777219 33554433 33554435 0.99999997 0.999999970198 1.00000006 \
	0.29999998 1e-45 7e-46 7.1e-46 1.4e-45 2.8e-45 1e-40 1.1754942e-38 1.17549435e-38 \
	3.4028235e38 3.4028234e38 1e30 1e+30 -1e30 -3 2.5 6.2831855 1e6 1000001 -0.0001 2.5e-40 5e-324 \
	>"$scratch/decimals"
first=${tables%% *}
first=${tables# }
first=${first%% *}
(cd "$scratch/$first" && "$g" -e 'set terminal dumb; set output "/dev/null"' \
	-e "load 'deriv_common.plt'; set table '$scratch/rounded'; plot '$scratch/decimals' using (sprintf('%.17g', f32(\$1))):(0) with table" 2>&1)

# Against an oracle that is none of ours: the C library's strtof reads
# each decimal as the float it denotes, mpmath gives sine and cosine to
# 400 bits, and exact comparisons of doubles.  For every table: the step
# the graphs use is the program's, from its answers; the truncation curve
# is the exact error of the difference, (sin(x+h) - sin x)/h - cos x, or
# of the last row's; every error lies at or below the sum of the two
# curves; the step panel has m = 1, 2, 4, ... while m h spans the table,
# and each of its points is the largest error of the forward differences
# of the stored sines at that step, m = 1 the table's own, none above the
# theory there; its truncation at that step is the exact one, the
# largest over the rows that a difference of that step starts from; and
# h* is where the sum of the two terms is least, with the truncation
# and the round-off there as gnuplot has them.
# (Debian's python3-mpmath, where the first python3 on the path has none.)
python=
for p in "$(command -v python3)" /usr/bin/python3; do
	if [ -n "$p" ] && "$p" -c 'import mpmath' 2>/dev/null; then python=$p; break; fi
done
if [ -n "$python" ]; then
	nonempty=
	for name in $tables; do empty "$name" || nonempty="$nonempty $name"; done
	"$python" - "$scratch" $nonempty >"$scratch/oracle" 2>&1 <<'ORACLE'
import ctypes, math, struct, sys
import mpmath
mpmath.mp.prec = 400
libc = ctypes.CDLL(None)
libc.strtof.restype = ctypes.c_float
libc.strtof.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
def f(text):
    return float(libc.strtof(text.encode(), None))
def f32(v):
    return struct.unpack('f', struct.pack('f', v))[0]
def fin(v):
    return math.isfinite(v)
def ulp(v):
    if v == 0:
        return 2.0**-149
    e = math.frexp(abs(v))[1] - 1
    return 2.0**(max(e, -126) - 23)
say = print
scratch = sys.argv[1]
for name in sys.argv[2:]:
    d = scratch + '/' + name
    n, xinf, xsup = [line.strip() for line in open(d + '/answers')]
    n, a, b = int(n), f(xinf), f(xsup)
    # The program's own step: one rounding of a float sum or difference,
    # and of a quotient, in double and then in single precision, is the
    # single-precision one.
    lung = f32(abs(a) + abs(b)) if math.copysign(1, a) != math.copysign(1, b) else f32(abs(abs(a) - abs(b)))
    h = f32(lung / n)
    rows = [line.split() for line in open(d + '/deriv_data')]
    X = [f(r[1]) for r in rows]
    S = [f(r[2]) for r in rows]
    C = [f(r[3]) for r in rows]
    E = [f(r[5]) for r in rows]
    got = {}
    steps = []
    for line in open(d + '/steps'):
        w = line.split()
        if w[0] == 'm':
            steps.append([float(v) for v in w[1:]])
        else:
            got[w[0]] = [float(v) for v in w[1:]]
    if got.get('h') != [h]:
        say('FAIL step of %s: the graphs use %s, the program %r' % (name, got.get('h'), h))
    errors = [line.split() for line in open(d + '/errors')]
    over = []
    offtheory = []
    mh = mpmath.mpf(h)
    for i, e in enumerate(errors):
        x, su, tr = float(e[0]), float(e[2]), float(e[4])
        if not (fin(X[i]) and fin(E[i])):
            continue
        if not E[i] <= su:
            over.append('row %d: %r > %r' % (i, E[i], su))
        mx = mpmath.mpf(X[i])
        if i < n:
            t = (mpmath.sin(mx + mh) - mpmath.sin(mx)) / mh - mpmath.cos(mx)
        elif n == 1:
            t = (mpmath.sin(mx) - mpmath.sin(mx - mh)) / mh - mpmath.cos(mx)
        else:
            t = (2 * mpmath.sin(mx) - 3 * mpmath.sin(mx - mh) + mpmath.sin(mx - 2 * mh)) / mh - mpmath.cos(mx)
        t = abs(t)
        if not abs(tr - t) <= 1e-12 * t + 1e-13 * min(h, 1):
            offtheory.append('row %d: %r, exactly %s' % (i, tr, mpmath.nstr(t, 17)))
    say('FAIL bound of %s: %d errors over the sum; %s' % (name, len(over), '; '.join(over[:3])) if over or not errors else 'ok')
    say('FAIL truncation of %s: %d rows off; %s' % (name, len(offtheory), '; '.join(offtheory[:3])) if offtheory or not errors else 'ok')
    # The step panel.
    ms = [2**p for p in range(0, 11) if 2**p <= n]
    if [round(s[0] / h) for s in steps] != ms or any(s[0] != m * h for s, m in zip(steps, ms)):
        say('FAIL steps of %s: %s, not m h for m in %s' % (name, [s[0] for s in steps], ms))
    else:
        say('ok')
    # truncated(s): the largest truncation error of a difference of step s
    # over the rows it can start from, i <= n - s/h.
    # A step longer than the table: from every row.
    def truncated(s):
        k = n + 1 if s / h > n else int(math.floor(n - s / h + 1e-9)) + 1
        return max(abs((mpmath.sin(mpmath.mpf(x) + s) - mpmath.sin(x)) / s - mpmath.cos(x)) for x in X[:k] if fin(x))
    wrong = []
    for (step, point, theory, tr, ro), m in zip(steps, ms):
        best = max(abs((mpmath.mpf(S[i + m]) - S[i]) / (m * mh) - C[i]) for i in range(n + 1 - m)
                   if fin(S[i]) and fin(S[i + m]) and fin(C[i]))
        if not abs(point - best) <= 2.0**-23 * (1 + 2 * best):
            wrong.append('m = %d: %r, exactly %s' % (m, point, mpmath.nstr(best, 9)))
        if m == 1 and point != max(E[:n]):
            wrong.append('m = 1: %r, the table\'s own %r' % (point, max(E[:n])))
        if not point <= theory:
            wrong.append('m = %d: %r over the theory %r' % (m, point, theory))
        t = truncated(mpmath.mpf(step))
        if not abs(tr - t) <= 2.0**-21 * t + 2.0**-44 * min(step, 1):
            wrong.append('m = %d: truncation %r, exactly %s' % (m, tr, mpmath.nstr(t, 17)))
    say('FAIL step panel of %s: %s' % (name, '; '.join(wrong)) if wrong or not steps else 'ok')
    # h*: the least of the sum of truncation, from mpmath, and round-off
    # a/s + b, from the floats' spacing: no lower a hundredth of it either
    # side, but for the last bits of a sum that is flat there.
    hs, ss, ts, rs = got.get('hstar', [math.nan] * 4)
    if not fin(hs):
        say('ok')  # none, where the sum falls to the largest step (checked above)
        continue
    A = max(ulp(x) + 2.0**-61 * abs(x) for x in X if fin(x)) + 2 * max(min(ulp(s) / 2, abs(x)**3 / 6) for x, s in zip(X, S) if fin(x))
    B = 2.0**-24 + max(min(ulp(c) / 2, x * x / 2) for x, c in zip(X, C) if fin(x))
    def total(s):
        return (truncated(s) + A / s + B) * (1 + 2.0**-22)
    hm = mpmath.mpf(hs)
    t = truncated(hm) * (1 + 2.0**-22)
    r = (A / hm + B) * (1 + 2.0**-22)
    # Below h the sum is that of every row at every step; above it, it is
    # taken at the steps m h that the table holds, and h* is one of them,
    # the least of its neighbours (a thousandth apart at most, where the
    # sum is flat about its least point).
    least = total(hm)
    if hs <= h:
        side = min(total(hm * 0.99), total(min(hm * 1.01, mh)))
    else:
        m = round(hs / h)
        side = min(total((m - 1) * mh), total((m + 1) * mh)) * (1 + 1e-3)
        if abs(m * h - hs) > 1e-9 * hs:
            side = -1
    say('ok' if abs(t - ts) <= 1e-9 * t + 2.0**-44 * min(hs, 1) and abs(r - rs) <= 1e-9 * r and least <= side * (1 + 1e-12) else
        'FAIL h* of %s: %r, where truncation is %s (%r) and round-off %s (%r); the sum %s, a hundredth either side %s' %
        (name, hs, mpmath.nstr(t, 9), ts, mpmath.nstr(r, 9), rs, mpmath.nstr(least, 12), mpmath.nstr(side, 12)))
# Rounding to single precision in gnuplot, against strtof: ties to even,
# the edges of binades, subnormals, the largest float, huge and tiny.
decimals = sys.argv[2:] and open(scratch + '/decimals').read().split()
rounded = [line.split()[0] for line in open(scratch + '/rounded') if line.strip()]
bad = ['%s: %s, not %r' % (t, g, f(t)) for t, g in zip(decimals, rounded) if float(g) != f(t)]
say('FAIL rounding: %s' % '; '.join(bad) if bad or len(rounded) != len(decimals) else 'ok')
ORACLE
	while read -r line; do
		if [ "$line" = ok ]; then ok; else bad oracle "$line"; fi
	done <"$scratch/oracle"
else
	skip "python3 with mpmath is missing: the oracle's checks are skipped"
fi

finish
