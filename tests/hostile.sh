# Hostile input, end to end: each gives a value or a clear diagnostic,
# never a crash or a hang, and needs no memory in proportion to its size.
. "$(dirname "$0")/lib.sh"
unixonly "GNU time would measure Wine's memory, not the program's"

gen="$scratch/gen"
mkdir -p "$gen"
# Inputs too large for a command line are made as files.
{ head -c 10000000 /dev/zero | tr '\0' ' '; printf '4\n0\n1\n\n\n'; } >"$gen/blankline"
{ head -c 10000000 /dev/zero | tr '\0' '7'; printf '\n'; } >"$gen/longline"
{ head -c 10000000 /dev/zero | tr '\0' 'x'; printf '\n'; } >"$gen/longword"
{ yes '' | head -n 1000000; printf '4\n'; yes '' | head -n 1000000; printf '0\n1\n\n\n'; } >"$gen/blanklines"
{ printf '4\n0.'; head -c 100000 /dev/zero | tr '\0' '0'; printf '1\n1\n\n\n'; } >"$gen/digits"
{ printf '4\n1'; head -c 100000 /dev/zero | tr '\0' '0'; printf '\n'; } >"$gen/bignumber"
{ printf '4\n'; head -c 1000000 /dev/zero | tr '\0' '0'; printf ','; head -c 1000000 /dev/zero | tr '\0' '5'; printf '\n1\n\n\n'; } >"$gen/longcomma"
printf '\0\0\0\n' >"$gen/nul"
printf '4\0\n' >"$gen/nulafter"
printf '\xff\xfe\xc3\x28\n' >"$gen/notutf8"
printf '4\n0\n1\n\0\xff\n\n' >"$gen/bytesatprompt"
# Random bytes, and random bytes in short lines.
bytes() { LC_ALL=C awk -v seed="$1" 'BEGIN { srand(seed); for (i = 0; i < 200000; i++) printf "%c", int(rand() * 256) }'; }
bytes 1 >"$gen/random"
bytes 2 | tr '\200-\377' '\n' >"$gen/randomlines"
printf '4\n0\n1\n\n\n' >"$gen/ordinary"

# GNU time measures the memory a run needed; without it that check is left out.
measure=
[ -x /usr/bin/time ] && measure="/usr/bin/time -f %M -o rss"

long40=$(printf '7%.0s' $(seq 40))
x40=$(printf 'x%.0s' $(seq 40))
zeros39=$(printf '0%.0s' $(seq 39))
zeros40=0$zeros39
# name  status  stderr
while IFS='|' read -r name status err; do
	dir="$scratch/$name"
	mkdir -p "$dir"
	: >"$GNUPLOT_LOG"
	(cd "$dir" && PATH="$standin" "$timeout" "$limit" $measure $launcher "$deriv" <"$gen/$name" >stdout 2>stderr)
	got=$?
	if [ "$status" = '*' ]; then
		# Whichever way it ends: with success, or with one diagnostic;
		# before it, at most a note on each bound.
		others=$(notnotes "$dir/stderr")
		if [ "$(wc -l <"$dir/stderr")" -le 3 ] &&
			{ { [ "$got" = 0 ] && [ -z "$others" ]; } ||
				{ [ "$got" = 1 ] && [ "$(wc -l <<<"$others")" = 1 ] &&
					grep -q '^deriv: ' <<<"$others" &&
					[ "$(tail -n 1 "$dir/stderr")" = "$others" ]; }; }; then
			ok
		else
			bad "$name" "status $got: $(head -c 300 "$dir/stderr")"
		fi
	else
		if [ "$got" = "$status" ]; then ok; else bad "$name" "status $got, not $status"; fi
		same "$name" "$dir/stderr" "$(eval "printf '%s' \"$err\"")"
	fi
	# No more memory than an ordinary run, give or take a megabyte,
	# whatever the input's size.
	if [ -n "$measure" ]; then
		rss=$(tail -n 1 "$dir/rss")
		[ "$name" = ordinary ] && base=$rss
		if [ "$rss" -lt $((base + 1024)) ]; then ok; else bad "$name" "used $rss kB, not $base"; fi
	fi
done <<'CASES'
ordinary|0|
blankline|0|
blanklines|0|
digits|0|
longcomma|0|deriv: \"$zeros40...\" letto come 0: il separatore decimale è il punto
longline|1|deriv: \"$long40...\" non è un numero intero valido: fuori dall'intervallo degli interi a 32 bit
longword|1|deriv: \"$x40...\" non è un numero intero valido
bignumber|1|deriv: \"1$zeros39...\" non è un numero reale valido: fuori dall'intervallo rappresentabile in precisione singola
nul|1|deriv: \"\\x00\\x00\\x00\" non è un numero intero valido
nulafter|1|deriv: \"4\\x00\" non è un numero intero valido
notutf8|1|deriv: \"\\xff\\xfe\\xc3(\" non è un numero intero valido
bytesatprompt|0|
random|*|
randomlines|*|
CASES

finish
