# The console dialogue of the built program, end to end.
. "$(dirname "$0")/lib.sh"

eofint="deriv: fine dell'input mentre si attendeva un numero intero"
eofreal="deriv: fine dell'input mentre si attendeva un numero reale"
eofret="deriv: fine dell'input mentre si attendeva un Invio"
# comma TEXT VALUE: the note on a bound typed with a decimal comma;
# slash, repeat and sign, those on a slash with more after it, a repeat
# count and an exponent with its sign alone.
comma() { printf 'deriv: "%s" letto come %s: il separatore decimale è il punto' "$1" "$2"; }
slash() { printf 'deriv: "%s" letto come %s: la barra chiude la risposta' "$1" "$2"; }
repeat() {
	printf "deriv: \"%s\" letto come %s: il numero prima dell'asterisco è un fattore di ripetizione" "$1" "$2"
}
sign() {
	printf "deriv: \"%s\" letto come %s: il segno dopo le cifre introduce l'esponente, come la lettera E" "$1" "$2"
}

# name  status  input  stdout  stderr
check session 0 $'4\n0\n1\n\n\n' "$SESSION" ''
check crlf 0 $'4\r\n0\r\n1\r\n\r\n\r\n' "$SESSION" ''
check arguments 0 $'4\n0\n1\n\n\n' "$SESSION" '' -x --help deriv_data
check blanks 0 $'\n\n  4  \n\n\t0\n  1,2\n\n\n' "$SESSION" "$(comma 1,2 1)"
check rest-of-line 0 $'4 7\n0/5\n1 2 3\n\n\n' "$SESSION" "$(slash 0/5 0)"
check typed-at-prompts 0 $'4\n0\n1\nsome text\n  42 , /\n' "$SESSION" ''
check no-final-newline 0 $'4\n0\n1\n\nlast' "$SESSION" ''
# A decimal comma is read by the rules, with a note; the point is not.
check decimal-comma 0 $'4\n0,5\n1\n\n\n' "$SESSION" "$(comma 0,5 0)"
check decimal-commas 0 $'4\n-0,5\n1,5\n\n\n' "$SESSION" "$(comma -0,5 -0)
$(comma 1,5 1)"
check decimal-point 0 $'4\n0.5\n1\n\n\n' "$Q
$L
$U
 Errore Massimo: 0.049577177 quando k= 3 o x= 0.875
$S
$P1
$P2" ''
check repeat-count 0 $'2*4\n1*0\n3*1\n\n\n' "$SESSION" "$(repeat '1*0' 0)
$(repeat '3*1' 1)"
check exponents 0 $'4\n0E0\n.1D+1\n\n\n' "$SESSION" ''
# A slash, a repeat count or an exponent's sign alone at a bound: read by
# the rules, as if the value read had been typed (the same console and
# table), with one line that says how.
while read -r name typed value why; do
	start "$name-plain" $'4\n0\n'"$value"$'\n\n\n'
	plain=$dir
	start "$name" $'4\n0\n'"$typed"$'\n\n\n'
	if [ "$status" = 0 ] && cmp -s "$dir/stdout" "$plain/stdout" &&
		cmp -s "$dir/deriv_data" "$plain/deriv_data"; then ok; else
		bad "$name" "status $status, not the run of $value"
	fi
	same "$name" "$dir/stderr" "$($why "$typed" "$value")"
done <<'NOTES'
slash 1/2 1 slash
repeat 3*0.5 0.5 repeat
sign 1-3 0.001 sign
NOTES
check reask 0 $'0\n-5\n1001\n2000\n,\n/\n3*\n4\n0\n1\n\n\n' \
	"$Q
$Q
$Q
$Q
$Q
$Q
$Q
$SESSION" ''
check equal-bounds 0 $'4\n2\n2\n\n\n' "$Q
$L
$U
 Errore Massimo: NaN quando k= 0 o x= 2
$S
$P1
$P2" ''
check empty-bounds 0 $'4\n,\n,\n\n\n' "$Q
$L
$U
 Errore Massimo: NaN quando k= 0 o x= 0
$S
$P1
$P2" ''
check infinite-bound 0 $'3\n0\ninf\n\n\n' "$Q
$L
$U
 Errore Massimo: NaN quando k= 0 o x= NaN
$S
$P1
$P2" ''
check reversed 0 $'2\n1\n-1\n\n\n' "$Q
$L
$U
 Errore Massimo: 0.6141888 quando k= 2 o x= 3
$S
$P1
$P2" ''

check no-input 1 '' "$(upto 1)" "$eofint"
check only-blank-lines 1 $'\n\n\n' "$(upto 1)" "$eofint"
check out-of-range-then-end 1 $'0\n' "$Q
$Q" "$eofint"
check letters 1 $'abc\n' "$(upto 1)" 'deriv: "abc" non è un numero intero valido'
check decimal-count 1 $'4.5\n' "$(upto 1)" 'deriv: "4.5" non è un numero intero valido'
check huge-count 1 $'99999999999\n' "$(upto 1)" \
	'deriv: "99999999999" non è un numero intero valido: fuori dall'"'"'intervallo degli interi a 32 bit'
check no-lower 1 $'4\n' "$(upto 2)" "$eofreal"
check bad-lower 1 $'4\nzero\n' "$(upto 2)" 'deriv: "zero" non è un numero reale valido'
check no-upper 1 $'4\n0\n' "$(upto 3)" "$eofreal"
check huge-upper 1 $'4\n0\n-1e39\n' "$(upto 3)" \
	'deriv: "-1e39" non è un numero reale valido: fuori dall'"'"'intervallo rappresentabile in precisione singola'
# An answer is quoted as typed where it is UTF-8 with no control
# character, any other byte by its code.
check letters-typed 1 $'4\nπ\n' "$(upto 2)" 'deriv: "π" non è un numero reale valido'
check cr-in-count 1 $'5\r7\n' "$(upto 1)" 'deriv: "5\x0d7" non è un numero intero valido'
check cr-in-bound 1 $'4\n1.5\r7\n' "$(upto 2)" 'deriv: "1.5\x0d7" non è un numero reale valido'
check long-answers 0 "$(printf '0%.0s' $(seq 600))4"$'\n0\n'"0.$(printf '0%.0s' $(seq 600))1e601"$'\n\n\n' "$SESSION" ''
check no-first-return 1 $'4\n0\n1\n' "$(upto 6)" "$eofret"
check no-second-return 1 $'4\n0\n1\n\n' "$(upto 7)" "$eofret"

# A console that cannot be written ends the run, never with success.
for out in full closed; do
	dir="$scratch/console-$out"
	mkdir -p "$dir"
	if [ $out = full ]; then
		(cd "$dir" && printf '4\n0\n1\n\n\n' | run >/dev/full 2>stderr)
		status=$?
		reason='Spazio esaurito sul device'
	else
		(cd "$dir" && printf '4\n0\n1\n\n\n' | run >&- 2>stderr)
		status=$?
		reason='Descrittore di file errato'
	fi
	if [ $status = 1 ]; then ok; else bad console-$out "status $status"; fi
	same console-$out "$dir/stderr" "deriv: errore di scrittura sullo standard output: $reason"
	if [ ! -e "$dir/deriv_data" ]; then ok; else bad console-$out "deriv_data written"; fi
done

# Standard input that cannot be read is no end of input.  The reason is
# the program's own words for the error: Windows' C library meets
# another for these two.
for in in directory closed; do
	dir="$scratch/input-$in"
	mkdir -p "$dir"
	if [ $in = directory ]; then
		(cd "$dir" && run </ >stdout 2>stderr)
		status=$?
		reason='È una directory'
	else
		(cd "$dir" && run <&- >stdout 2>stderr)
		status=$?
		reason='Descrittore di file errato'
	fi
	if [ $status = 1 ]; then ok; else bad input-$in "status $status"; fi
	if [ -n "$windows" ]; then
		if grep -q "^deriv: errore di lettura dello standard input: [A-Z].*"$'\r$' "$dir/stderr" &&
			[ "$(wc -l <"$dir/stderr")" = 1 ]; then ok; else bad input-$in "$(cat "$dir/stderr")"; fi
	else
		same input-$in "$dir/stderr" "deriv: errore di lettura dello standard input: $reason"
	fi
done

# A pipe whose reader has gone: the program ends by SIGPIPE, as the other
# commands of a pipeline do.  Windows has no such signal: there the write
# fails, and the run with it.  The pipe is a FIFO opened both ways first,
# so that its write end opens at once; that first end closed, the write
# end has no reader left before the program starts.
dir="$scratch/pipe"
mkdir -p "$dir"
mkfifo "$dir/pipe"
(cd "$dir" && exec 3<>pipe 4>pipe 3>&- &&
	printf '4\n0\n1\n\n\n' | run >&4 4>&- 2>stderr
	echo "$?" >status)
if [ -n "$windows" ]; then
	if [ "$(cat "$dir/status")" = 1 ] &&
		grep -q "^deriv: errore di scrittura sullo standard output: " "$dir/stderr"; then ok; else
		bad pipe "status $(cat "$dir/status"): $(cat "$dir/stderr")"
	fi
elif [ "$(cat "$dir/status")" = 141 ]; then ok; else bad pipe "status $(cat "$dir/status")"; fi

# Every reference case, whole: the table that the built program writes is
# the stored one, byte for byte.  In the hard ones a sine or a cosine is
# taken from the table of hard cases.
while read -r name ncamp xinf xsup; do
	case $name in '' | '#'*) continue ;; esac
	start ref-$name "$ncamp"$'\n'"$xinf"$'\n'"$xsup"$'\n\n\n'
	if [ "$status" = 0 ] && lines <"$src/tests/reftables/$name.table" | cmp -s - "$dir/deriv_data"
	then ok; else bad ref-$name "status $status, $(head -c 300 "$dir/stderr")"; fi
done <"$src/tests/reftables/cases"

finish
