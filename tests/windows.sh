# The two graph windows as a user sees them: the program run with a
# display, an X server of 1024x768 (Xvfb), and gnuplot's qt terminal,
# each window measured on that screen (xwininfo) with its toolbar and
# status bar: both on the screen, with room above for a title bar, side
# by side; and not a word on standard error, from the program or
# gnuplot, on a table of a negative interval too.
. "$(dirname "$0")/lib.sh"
unixonly "the graphs' windows there are the windows terminal's"

g=$(command -v gnuplot)
for tool in Xvfb xwininfo; do
	if ! command -v "$tool" >/dev/null; then
		echo "no $tool here: skipped"
		exit 77
	fi
done
if [ -z "$g" ] || ! echo 'set terminal' | "$g" 2>&1 | grep -qw qt; then
	echo "no gnuplot with the qt terminal here: skipped"
	exit 77
fi
mkdir -p "$scratch/real"
ln -s "$g" "$scratch/real/gnuplot"
# Qt keeps its runtime files in a folder of the user's own.
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The X servers, each on a display that it chooses itself, and ended by
# their ids when the script ends; the windows' gnuplot_qt ends with its
# server.
servers=
trap 'for p in $servers; do kill "$p" 2>/dev/null; done; rm -rf "$scratch"' EXIT

# A window manager puts its title bar, 32 pixels, above each window, and
# the window below it: the whole frame must lie on the screen.
bar=32
while read -r name answers; do
	Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/$name.display" 2>"$scratch/$name.xvfb" &
	server=$!
	servers="$servers $server"
	# On a machine busy with other tests a server may take seconds to
	# start; one that ends without a display is a tool that cannot start.
	for _ in $(seq 300); do
		[ -s "$scratch/$name.display" ] || ! kill -0 "$server" 2>/dev/null && break
		sleep 0.1
	done
	if [ ! -s "$scratch/$name.display" ]; then
		skip "no X server could start here: the windows are not measured (Xvfb said: $(grep -v '^$' "$scratch/$name.xvfb" | tail -n 3 | tr '\n' ' '))"
		break
	fi
	display=:$(cat "$scratch/$name.display")
	answers=$(printf '%b.' "$answers")
	mkdir -p "$scratch/$name"
	copyscripts "$scratch/$name"
	DISPLAY=$display RUNPATH="$scratch/real:/usr/bin:/bin" start "$name" "${answers%.}"
	if [ "$status" = 0 ]; then ok; else bad "$name" "status $status"; fi
	same "$name, standard error" "$dir/stderr" ''
	# The two windows, as the X server has them: x, y, width and height.
	got=
	for _ in $(seq 600); do
		got=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | awk '
			/"deriv: sin\(x\) e la sua derivata"/ { a = $NF " " $(NF - 1) }
			/"deriv: errore della derivata"/ { b = $NF " " $(NF - 1) }
			END { if (a != "" && b != "") print a, b }')
		[ -n "$got" ] && break
		sleep 0.1
	done
	geometry=$(awk '{ for (i = 1; i <= NF; i += 2) { split($i, p, "+"); split($(i + 1), s, /[x+]/)
			printf "%d %d %d %d ", p[2], p[3], s[1], s[2] } }' <<<"$got")
	if awk -v g="$geometry" -v bar="$bar" 'BEGIN { if (split(g, v, " ") != 8) exit 1
			for (i = 0; i < 2; i++) if (v[4*i+1] < 0 || v[4*i+2] < 0 || v[4*i+1] + v[4*i+3] > 1024 || v[4*i+2] + v[4*i+4] + bar > 768) exit 1
			exit !(v[1] + v[3] <= v[5]) }'; then ok; else
		bad "windows of $name" "at x, y of width, height: ${geometry:-none}; the server's windows:
$(DISPLAY=$display xwininfo -root -tree 2>&1 | grep -v 'has no name' | head -n 20)
the server said: $(cat "$scratch/$name.xvfb")"
	fi
	echo "$name: the windows at x, y of width, height: $geometry"
done <<'TABLES'
four 4\n0\n1\n\n\n
negative 20\n-5\n-2\n\n\n
TABLES

finish
