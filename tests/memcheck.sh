# Whole runs under valgrind's memcheck: no error and no leak.
. "$(dirname "$0")/lib.sh"
unixonly "valgrind cannot run the program"

if ! command -v valgrind >/dev/null; then
	echo "valgrind is missing: skipped"
	exit 77
fi
if [ "$build" != plain ] || [ -n "${DERIV_LAUNCHER:-}" ]; then
	echo "a sanitized or emulated build does not run under valgrind: skipped"
	exit 77
fi

# valgrind computes x87 arithmetic in double precision, so the numbers it
# shows may differ in their last digits: only the memory is checked here.
for input in $'4\n0\n1\n\n\n' $'1000\n-3\n3\n\n\n' $'0\n5\n2\n2\n\n\n' $'abc\n' $'4\n0\n1\n'; do
	mkdir -p "$scratch/memcheck"
	(cd "$scratch/memcheck" && printf '%s' "$input" | PATH="$standin" valgrind -q \
		--error-exitcode=99 --leak-check=full --show-leak-kinds=all \
		--errors-for-leak-kinds=all "$deriv" >stdout 2>stderr)
	status=$?
	if [ "$status" = 0 ] || [ "$status" = 1 ]; then
		ok
	else
		bad memcheck "status $status after $(printf %q "$input"):
$(head -n 30 "$scratch/memcheck/stderr")"
	fi
done

finish
