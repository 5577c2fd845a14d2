# The two graph views, end to end, with the real gnuplot: each build of
# it that is here, on both scripts and the tables of real runs, in each
# locale; the scripts are the same files in every build of the program,
# so one build runs this.
. "$(dirname "$0")/lib.sh"
unixonly "there is no gnuplot for Windows here: its graphs and window terminal are untested"

# The real gnuplot, each build that is here, on both scripts and tables
# from real runs, at a console with no display: text graphs, and not a
# word on standard error.  The same scripts render to PNG when the
# caller chooses the terminal.
title1='Derivata di sin(x): esatta e approssimata con differenze in avanti'
title2='Errore assoluto della derivata approssimata con differenze in avanti'
empty='Nessun punto da disegnare'
builds=
for g in "$(command -v gnuplot)" /usr/bin/gnuplot-nox /usr/bin/gnuplot-qt; do
	[ -n "$g" ] && [ -x "$g" ] || continue
	g=$(readlink -f "$g")
	case " $builds " in *" $g "*) ;; *) builds="$builds $g" ;; esac
done
if [ -z "$builds" ]; then
	echo "no gnuplot here: skipped"
	exit 77
fi
# C and POSIX, C.UTF-8, and an Italian UTF-8 locale where one is here.
locales="C POSIX C.UTF-8 $(locale -a 2>/dev/null | grep -iE '^it_IT\.utf-?8$' | head -n 1)"

# name  answers  graphs with nothing to draw (0, 1 or 2)  in each of
# those locales (1) or in C alone (0)
cat >"$scratch/cases" <<'CASES'
ordinary 50\n0\n6.2832\n\n\n 0 1
ten 10\n0\n1\n\n\n 0 0
roundoff 1000\n0\n0.01\n\n\n 0 1
reversed 20\n3\n1\n\n\n 0 0
negative 20\n-5\n-2\n\n\n 0 0
negsmall 30\n-0.002\n-0.001\n\n\n 0 0
negthree 10\n-3\n-1\n\n\n 0 0
thousand 1000\n-10\n10\n\n\n 0 0
one 1\n0\n1\n\n\n 0 1
equal 10\n2\n2\n\n\n 0 1
infinite 10\n0\ninf\n\n\n 2 1
tiny 7\n1\n1.0000001\n\n\n 0 0
hundred 1000\n0\n100\n\n\n 0 0
small 1000\n0\n1e-4\n\n\n 0 0
unit 1000\n0\n1\n\n\n 0 0
wave 200\n-3\n3\n\n\n 0 0
huge 10\n1e38\n3e38\n\n\n 0 0
CASES

n=0
for g in $builds; do
	n=$((n + 1))
	mkdir -p "$scratch/real$n"
	ln -sf "$g" "$scratch/real$n/gnuplot"
	# Each table drawn at once, every gnuplot's output to a file, and
	# then checked in turn.
	while read -r name answers nothing everywhere; do
		(
			answers=$(printf '%b.' "$answers")
			mkdir -p "$scratch/$name$n"
			copyscripts "$scratch/$name$n"
			LC_ALL=C RUNPATH="$scratch/real$n:/usr/bin:/bin" start "$name$n" "${answers%.}"
			echo "$status" >"$dir/status"
			for loc in $([ "$everywhere" = 1 ] && echo "$locales" || echo C); do
				for s in deriv_plot errore; do
					(cd "$dir" && LC_ALL=$loc "$g" "$s.plt" >"$s.text" 2>"$s.$loc.err")
				done
			done
			for s in deriv_plot errore; do
				(cd "$dir" && "$g" \
					-e "set terminal pngcairo size 640,400; set output '$s.png'" "$s.plt" \
					>"$s.png.out" 2>"$s.png.err")
			done
		) &
	done <"$scratch/cases"
	wait
	while read -r name answers nothing everywhere; do
		dir="$scratch/$name$n"
		status=$(cat "$dir/status")
		if [ "$status" = 0 ]; then ok; else bad "$name with $g" "status $status"; fi
		same "$name with $g" "$dir/stderr" ''
		# Not a word on standard error in any locale, and no escape code
		# in a pipe.
		for loc in $([ "$everywhere" = 1 ] && echo "$locales" || echo C); do
			for s in deriv_plot errore; do
				same "$name, $s.plt in $loc, with $g" "$dir/$s.$loc.err" ''
			done
		done
		if ! grep -q $'\e' "$dir/stdout"; then ok; else bad "$name with $g" "escape codes in a pipe"; fi
		for t in "$title1" "$title2"; do
			if grep -qF "$t" "$dir/stdout"; then ok; else bad "$name with $g" "no text graph \"$t\""; fi
		done
		got=$(grep -cF "$empty" "$dir/stdout")
		if [ "$got" = "$nothing" ]; then ok; else bad "$name with $g" "$got graphs say there is nothing to draw"; fi
		for s in deriv_plot errore; do
			if [ "$(head -c 8 "$dir/$s.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] &&
				[ ! -s "$dir/$s.png.err" ]; then
				ok
			else
				bad "$name with $g" "no PNG of $s: $(cat "$dir/$s.png.err")"
			fi
		done
	done <"$scratch/cases"

	# Text graphs, 79x24 through a pipe.  Each key entry whole on a line.
	for t in 'sin(x)' 'cos(x), derivata esatta' 'differenze in avanti' 'ultimo nodo (estrapolato)'; do
		if grep -qF -- "$t" "$scratch/ten$n/deriv_plot.text"; then ok; else bad "key with $g" "no whole \"$t\""; fi
	done
	for t in 'errore di troncamento (esatto)' "arrotondamento (maggiorazione)" "maggiorazione dell'errore" \
		'errore della derivata numerica' 'ultimo nodo (estrapolato)' 'errore massimo'; do
		if grep -qF -- "$t" "$scratch/ten$n/errore.text"; then ok; else bad "key with $g" "no whole \"$t\""; fi
	done
	# Where the forward differences (G) lie on cos(x), its mark (#) still
	# shows beside them: in the plot, above the key.
	got=$(awk '/differenze in avanti +G/ { exit }
		{ for (i = 1; i <= length($0); i++) if (substr($0, i, 1) == "G") {
			g++; if (substr($0, i > 3 ? i - 3 : 1, 7) ~ /#/) near++ } }
		END { print g + 0, near + 0 }' "$scratch/ten$n/deriv_plot.text")
	if [ "${got% *}" -ge 8 ] && [ "${got#* }" -ge 8 ]; then ok; else bad "cos(x) with $g" "points and marks beside them: $got"; fi
	# The x axis ends at the data's last x: 1, and 6.2832 (no tic at 7).
	lastx=$(awk '/^ *x *$/ { print prev } { prev = $0 }' "$scratch/ten$n/deriv_plot.text" | awk '{ print $NF }')
	if [ "$lastx" = 1.0 ]; then ok; else bad "x range with $g" "the axis of [0, 1] ends at $lastx"; fi
	ticks=$(awk '/^ *x *$/ { print prev } { prev = $0 }' "$scratch/ordinary$n/deriv_plot.text")
	if [ -n "$ticks" ] && ! grep -qw 7 <<<"$ticks"; then ok; else bad "x range with $g" "the axis of [0, 6.2832] reads: $ticks"; fi
	# The error's scale, on the first page, the error against x:
	# linear where the error is the truncation's, logarithmic where
	# round-off stands decades above it; the estimate drawn in both.
	for c in ten roundoff; do
		awk 'BEGIN { RS = "\f" } NF { printf "%s", $0; exit }' "$scratch/$c$n/errore.text" >"$scratch/$c$n/errore.first"
	done
	if grep -q 'scala lineare' "$scratch/ten$n/errore.first" &&
		! grep -q 'e-0' "$scratch/ten$n/errore.first"; then ok; else bad "linear with $g" "$(cat "$scratch/ten$n/errore.text")"; fi
	if grep -q 'scala logaritmica' "$scratch/roundoff$n/errore.first" &&
		[ "$(grep -cE '^ +1e-0[0-9] ' "$scratch/roundoff$n/errore.first")" -ge 3 ]; then ok; else
		bad "logarithmic with $g" "$(cat "$scratch/roundoff$n/errore.text")"
	fi
	for c in ten roundoff; do
		stars=$(awk '/troncamento \(esatto\)/ { exit } { n += gsub(/\*/, "") } END { print n + 0 }' "$scratch/$c$n/errore.text")
		if [ "$stars" -ge 20 ]; then ok; else bad "estimate with $g" "$c: the curve has $stars marks"; fi
	done
	# Through gnuplot's own report, the same choice.
	for c in ten:none roundoff:y; do
		got=$(cd "$scratch/${c%:*}$n" && "$g" -e 'set terminal dumb; set output "/dev/null"' \
			-e 'load "errore.plt"; eval errorsetup; set output; show logscale' 2>&1 | awk 'NF { $1 = $1; print }')
		if [ "$got" = "logscaling on ${c#*:}" ]; then ok; else bad "scale of ${c%:*} with $g" "$got"; fi
	done

	# No script in the folder: gnuplot finds the program's own.  A script
	# of the folder is the one used, ahead of the program's.
	RUNPATH="$scratch/real$n:/usr/bin:/bin" start "noscripts$n" $'4\n0\n1\n\n\n'
	same "no scripts with $g" "$dir/stderr" ''
	for t in "$title1" "$title2"; do
		if grep -qF "$t" "$dir/stdout"; then ok; else bad "no scripts with $g" "no text graph \"$t\""; fi
	done
	mkdir -p "$scratch/own$n"
	echo 'print "the script of this folder"' >"$scratch/own$n/deriv_plot.plt"
	RUNPATH="$scratch/real$n:/usr/bin:/bin" start "own$n" $'4\n0\n1\n\n\n'
	same "own script with $g" "$dir/stderr" 'the script of this folder'
	if ! grep -qF "$title1" "$dir/stdout" && grep -qF "$title2" "$dir/stdout"; then ok; else
		bad "own script with $g" "$(cat "$dir/stdout")"
	fi
	# The file both scripts load is found as they are: a script of the
	# folder, copied alone, loads the program's; the folder's own comes
	# first, for both.
	mkdir -p "$scratch/alone$n" "$scratch/common$n"
	cp "$src/output/errore.plt" "$scratch/alone$n"
	RUNPATH="$scratch/real$n:/usr/bin:/bin" start "alone$n" $'4\n0\n1\n\n\n'
	same "script alone with $g" "$dir/stderr" ''
	for t in "$title1" "$title2"; do
		if grep -qF "$t" "$dir/stdout"; then ok; else bad "script alone with $g" "no text graph \"$t\""; fi
	done
	# Each script copied alone into a folder with the common file and a
	# table draws there, by itself, with no GNUPLOT_LIB.
	for s in deriv_plot:"$title1" errore:"$title2"; do
		d="$scratch/pair$n-${s%%:*}"
		mkdir -p "$d"
		cp "$src/output/${s%%:*}.plt" "$src/output/deriv_common.plt" "$scratch/ten$n/deriv_data" "$d"
		got=$(cd "$d" && "$g" "${s%%:*}.plt" 2>"$d/err")
		if grep -qF "${s#*:}" <<<"$got" && [ ! -s "$d/err" ]; then ok; else
			bad "${s%%:*}.plt with the common file alone, with $g" "$(cat "$d/err")"
		fi
	done
	{ echo 'print "the common file of this folder"'; cat "$src/output/deriv_common.plt"; } >"$scratch/common$n/deriv_common.plt"
	RUNPATH="$scratch/real$n:/usr/bin:/bin" start "common$n" $'4\n0\n1\n\n\n'
	same "common file of the folder with $g" "$dir/stderr" 'the common file of this folder
the common file of this folder'
	for t in "$title1" "$title2"; do
		if grep -qF "$t" "$dir/stdout"; then ok; else bad "common file of the folder with $g" "no text graph \"$t\""; fi
	done
done

finish
