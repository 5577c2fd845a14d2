# The table file deriv_data, end to end.
. "$(dirname "$0")/lib.sh"


# rows NAME WANT: deriv_data in $dir has WANT lines of six columns, each
# beginning with one blank, numbered 0, 1, ... in order.
rows() {
	local got
	got=$(awk -v want="$2" '
		NF != 6 || substr($0, 1, 1) != " " || $1 != NR - 1 { print "line " NR ": " $0; exit }
		END { if (NR != want) print NR " lines, not " want }' "$dir/deriv_data")
	if [ -z "$got" ]; then ok; else bad "$1" "$got"; fi
}

start thousand $'1000\n0\n1\n\n\n'
if [ "$status" = 0 ] && [ "$(sed -n 5p "$dir/stdout")" = "$S" ]; then ok; else bad thousand "status $status"; fi
rows thousand 1001

# An older, longer table is replaced whole.
mkdir -p "$scratch/replace"
seq 1 5000 >"$scratch/replace/deriv_data"
start replace $'5\n0\n1\n\n\n'
rows replace 6

# Not-a-number rows are single tokens, still six columns.
start nan $'5\n2\n2\n\n\n'
rows nan 6
got=$(awk '$5 != "NaN" || $6 != "NaN" || $2 != "2"' "$dir/deriv_data")
if [ -z "$got" ]; then ok; else bad nan "$got"; fi

start infinite $'3\n0\ninf\n\n\n'
rows infinite 4
got=$(awk 'NR > 1 && $2 != "Infinity"' "$dir/deriv_data")
if [ -z "$got" ]; then ok; else bad infinite "$got"; fi

# Each column is right-aligned: every row is as long as the first.
start aligned $'1000\n-1e-30\n1e30\n\n\n'
got=$(awk 'NR == 1 { n = length($0) } length($0) != n' "$dir/deriv_data")
if [ -z "$got" ]; then ok; else bad aligned "$got"; fi

# A table that cannot be written ends the run after the summary: no
# confirmation, no graphs, status 1.
mkdir -p "$scratch/directory/deriv_data"
check directory 1 $'4\n0\n1\n\n\n' "$(upto 4)" \
	'deriv: impossibile creare deriv_data: Is a directory'
mkdir -p "$scratch/nowhere"
ln -s /nonexistent/folder/file "$scratch/nowhere/deriv_data"
check nowhere 1 $'4\n0\n1\n\n\n' "$(upto 4)" \
	'deriv: impossibile creare deriv_data: No such file or directory'
mkdir -p "$scratch/full"
ln -s /dev/full "$scratch/full/deriv_data"
check full 1 $'4\n0\n1\n\n\n' "$(upto 4)" \
	'deriv: errore di scrittura su deriv_data: No space left on device'
if [ ! -s "$GNUPLOT_LOG" ]; then ok; else bad full "gnuplot was started"; fi

# Nothing is opened before its stage: a run that fails earlier leaves an
# old table exactly as it was.
for input in $'abc\n' $'4\n' $'4\n0\n' $'4\n0\n1e99\n'; do
	mkdir -p "$scratch/kept"
	printf ' old\n table\n' >"$scratch/kept/deriv_data"
	touch -d '2001-01-01 00:00' "$scratch/kept/deriv_data"
	start kept "$input"
	if [ "$status" = 1 ] && [ "$(cat "$dir/deriv_data")" = $' old\n table' ] &&
		[ "$(stat -c %Y "$dir/deriv_data")" = "$(date -d '2001-01-01 00:00' +%s)" ]; then
		ok
	else
		bad kept "status $status, deriv_data touched after input $(printf %q "$input")"
	fi
done

finish
