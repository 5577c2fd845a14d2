# What the two graphs show, as gnuplot itself computes it from the tables
# of real runs: the scale chosen, the estimates beside the errors, the
# steps of the round-off estimate, where the annotations stand, the tics,
# and in text at 80x24 which cells the curves and the points keep.
. "$(dirname "$0")/lib.sh"

g=$(command -v gnuplot)
if [ -z "$g" ]; then
	echo "gnuplot is missing: skipped"
	exit 77
fi
unset DISPLAY WAYLAND_DISPLAY GNUPLOT_LIB

# The tables, each in a folder of its own with the three scripts.
tables=
while read -r name answers; do
	answers=$(printf '%b.' "$answers")
	start "$name" "${answers%.}"
	if [ "$status" = 0 ]; then ok; else bad "$name" "the run ended with $status"; fi
	copyscripts "$dir"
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
wave 200\n-3\n3\n\n\n
widewave 1000\n-3\n3\n\n\n
circle 100\n0\n6.2831855\n\n\n
fullcircle 1000\n0\n6.2831855\n\n\n
seven 1000\n0\n0.7\n\n\n
fivewave 5\n-3\n3\n\n\n
million 1000\n1000000\n1000001\n\n\n
huge 10\n1e30\n3e30\n\n\n
huger 10\n1e38\n3e38\n\n\n
subnormal 10\n0\n1e-40\n\n\n
edge 1000\n1.9\n2.1\n\n\n
across 1000\n-1e-4\n1e-4\n\n\n
equal 3\n2\n2\n\n\n
infinite 10\n0\ninf\n\n\n
TABLES

# empty NAME: whether the table has nothing to draw: every difference is
# 0/0 or every x is no number.
empty() { [ "$1" = equal ] || [ "$1" = infinite ]; }

# ask NAME SCRIPT COMMANDS: loads SCRIPT in NAME's folder, drawing to
# nothing, then runs COMMANDS; what they print or show comes out.
ask() {
	(cd "$scratch/$1" && "$g" -e 'set terminal dumb size 80,24; set output "/dev/null"' \
		-e "load '$2'; set print '-'; $3" 2>&1)
}
# draw NAME SCRIPT [COMMANDS]: the text graph at 80x24; with COMMANDS,
# which change what the script set, drawn again after them alone.
draw() {
	if [ -z "${3:-}" ]; then
		(cd "$scratch/$1" && "$g" -e 'set terminal dumb size 80,24' -e "load '$2'" 2>&1)
	else
		(cd "$scratch/$1" && "$g" -e 'set terminal dumb size 80,24; set output "/dev/null"' \
			-e "load '$2'; set output; $3; eval graph" 2>&1)
	fi
}
# In text the frame is from the first line of dashes to the line above
# the x tics' labels.
# cells A B CHAR: of the columns where B has CHAR inside the frame, how
# many A has it in one of the same cells, and how many there are.
cells() {
	awk -v c="$3" 'FNR == 1 { f++ }
		f == 1 && /-----/ && !top { top = FNR }
		f == 1 && /^ *x *$/ && !bottom { bottom = FNR - 2 }
		f == 1 { line[FNR] = $0 }
		f == 2 && FNR == 1 {
			for (r = top; r <= bottom; r++)
				for (i = 1; i <= length(line[r]); i++)
					if (substr(line[r], i, 1) == c) { want[r, i] = 1; col[i] = 1 } }
		f == 2 { for (i = 1; i <= length($0); i++) if ((FNR, i) in want && substr($0, i, 1) == c) seen[i] = 1 }
		END { for (i in col) { n++; s += i in seen } printf "%d %d\n", s, n }' "$2" "$1"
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

# Styles that draw nothing and keep their place in the key, so that the
# graph keeps its layout: every point, every curve.
blank='with lines lt nodraw'
nopoints="dots = \"$blank\"; square = \"$blank\"; circle = \"$blank\""
nocurves="sinstyle = \"$blank\"; cosstyle = \"$blank\"; sumstyle = \"$blank\"; roundstyle = \"$blank\"; truncstyle = \"$blank\""

# Everything gnuplot is asked, each table at once: NAME/SCRIPT.facts is
# what it reports, NAME/SCRIPT.text the text graph, and further drawings
# with parts left out.
report="show title; show label; show xtics; show ytics"
for name in $tables; do
	(
		d="$scratch/$name"
		ask "$name" deriv_plot.plt "$report" >"$d/deriv_plot.facts"
		ask "$name" errore.plt "print sprintf('scale %d %d', logarithmic, roundoffrules); $report" >"$d/errore.facts"
		draw "$name" deriv_plot.plt >"$d/deriv_plot.text"
		draw "$name" errore.plt >"$d/errore.text"
		empty "$name" && exit
		ask "$name" errore.plt 'set print "errors"; do for [j = 1 : rows] { print sprintf("%.17g %.17g %.17g %.17g %.17g", X[j], shown(E[j]), SU[j], RO[j], TR[j]) }' >/dev/null
		draw "$name" deriv_plot.plt "$nopoints; sinstyle = \"$blank\"" >"$d/deriv_plot.cos"
		draw "$name" errore.plt "$nopoints; sumstyle = \"$blank\"; roundstyle = \"$blank\"" >"$d/errore.truncation"
		draw "$name" errore.plt "$nopoints; sumstyle = \"$blank\"; truncstyle = \"$blank\"" >"$d/errore.roundoff"
		# Without the annotations: the lines of the title after the first
		# left blank, and no label; and the points alone.
		draw "$name" deriv_plot.plt 'set title title; unset label' >"$d/deriv_plot.bare"
		draw "$name" errore.plt 'set title title."\n \n "; unset label' >"$d/errore.bare"
		draw "$name" deriv_plot.plt "unset label; $nocurves" >"$d/deriv_plot.points"
		draw "$name" errore.plt "unset label; $nocurves" >"$d/errore.points"
	) &
done
wait

# In a picture, the reference curves are drawn after the points, over
# them, and the maximum's circle last of all: the order of the plots in
# an SVG rendering.
order() {
	(cd "$scratch/$1" && "$g" -e 'set terminal svg; set output' "$2" 2>&1) |
		grep -o '<title>[^<]*</title>' | sed 's/<[^>]*>//g' | grep -vx Gnuplot | paste -sd '|'
}
for name in one wave small; do
	got=$(order "$name" deriv_plot.plt)
	want="differenze in avanti|$([ $name = one ] && echo 'riga 1, differenza ripetuta' || echo 'ultima riga, estrapolata')|sin(x)|cos(x) esatta"
	if [ "$got" = "$want" ]; then ok; else bad "picture of $name, deriv_plot.plt" "drawn in the order $got"; fi
	got=$(order "$name" errore.plt)
	want="errore della derivata numerica|${want#*|}"
	want="${want%%|sin*}|somma: limite dell'errore|troncamento esatto|limite dell'arrotondamento|errore massimo"
	# and below, the error against the step
	want="$want|teoria: troncamento + arrotondamento|troncamento|arrotondamento|errore massimo al passo m h, m = 1, 2, 4, ...|h = *, di questa esecuzione|h\\* = *, il passo migliore"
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
		floats) text='sotto la distanza tra i float' ;;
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
small errore massimo 0.00026839972 in x = 0.01, nell'ultima riga, estrapolata
one errore massimo 0.30116868 in x = 1, nella riga 1, differenza ripetuta
CASES
for s in deriv_plot errore; do
	if grep -qF 'riga 1, differenza ripetuta' "$scratch/one/$s.text"; then ok; else bad "one interval, $s.plt" "no word of the repeated difference"; fi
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
# that each spans alone, and the annotations change no cell that holds a
# point.
for name in $tables; do
	empty "$name" && continue
	d="$scratch/$name"
	for c in "deriv_plot cos #" "errore truncation *" "errore roundoff #"; do
		# Comparable, the two lie in the same cells where they meet, and
		# round-off is drawn over truncation.
		[ "$c" = "errore truncation *" ] && grep -qF 'comparabili' "$d/errore.facts" && continue
		set -f
		set -- $c
		set +f
		read -r seen spans <<<"$(cells "$d/$1.text" "$d/$1.$2" "$3")"
		if [ "$spans" -gt 0 ] && [ $((2 * seen)) -ge "$spans" ]; then ok; else
			bad "$2 curve of $name" "shows in $seen of the $spans columns it spans:
$(cat "$d/$1.text")"
		fi
	done
	for s in deriv_plot errore; do
		got=$(differ "$d/$s.text" "$d/$s.bare" "$d/$s.points")
		if [ "$got" = 0 ]; then ok; else bad "annotations of $name, $s.plt" "change $got cells that hold a point"; fi
	done
done

finish
