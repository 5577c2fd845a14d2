# The program that users run allocates nothing: the built deriv with a
# counting allocator preloaded, over whole runs that succeed and fail.
. "$(dirname "$0")/lib.sh"
unixonly "no allocator can be preloaded"

lib=${ALLOCCOUNT_LIB:+$(readlink -f "$ALLOCCOUNT_LIB")}
if [ -z "$lib" ] || [ "$build" != plain ] || [ -n "${DERIV_LAUNCHER:-}" ]; then
	echo "no counting allocator for this build: skipped"
	exit 77
fi
counts="$scratch/counts"

# counted NAME: the count of the program called NAME in the last run.
counted() { awk -v p="$1" '$1 == p { n = $2 } END { print n }' "$counts"; }

# The counter counts: ls allocates.  A counter built for another machine
# (i386 on x86-64) cannot be loaded into this one's ls.
if [ -n "${DERIV_FOREIGN:-}" ]; then
	skip "the counter is built for another machine than ls: its check on ls skipped"
else
	: >"$counts"
	LD_PRELOAD=$lib ALLOCCOUNT=$counts ls / >/dev/null
	if [ "$(counted ls)" -gt 0 ]; then ok; else bad counter "ls allocated nothing: $(cat "$counts")"; fi
fi

# name  input (with printf's escapes)  status
while read -r name input want; do
	: >"$counts"
	mkdir -p "$scratch/$name"
	RUNWITH="env LD_PRELOAD=$lib ALLOCCOUNT=$counts" start "$name" "$(printf '%b.' "$input")"
	if [ "$status" = "$want" ]; then ok; else bad "$name" "status $status, not $want"; fi
	got=$(counted deriv)
	if [ "$got" = 0 ]; then ok; else bad "$name" "${got:-no count of} allocations"; fi
done <<'CASES'
session 4\n0\n1\n\n\n 0
thousand 0\n1000\n-3\n3.5\n\n\n 0
equal 10\n2\n2\n\n\n 0
infinite 10\n0\ninf\n\n\n 0
long 0000000000000000000000000004\n0\n1.000000000000000000000000000000000001\n\n\n 0
letters abc\n 1
end 4\n0\n 1
CASES

# The table where it cannot be written: a directory in the way.
: >"$counts"
mkdir -p "$scratch/blocked/deriv_data"
RUNWITH="env LD_PRELOAD=$lib ALLOCCOUNT=$counts" start blocked $'4\n0\n1\n\n\n'
if [ "$status" = 1 ] && [ "$(counted deriv)" = 0 ]; then ok; else bad blocked "status $status, $(cat "$counts")"; fi

# Nor however long the program's folder: one of more than 1,500 bytes,
# as installed (bin/ beside share/deriv) and as in a build tree, where
# the scripts are found and taken.
long=$scratch
while [ ${#long} -lt 1500 ]; do long="$long/$(printf 'x%.0s' $(seq 100))"; done
mkdir -p "$long/bin" "$long/share/deriv" "$long/build"
cp "$deriv" "$long/bin/"
cp "$deriv" "$long/build/"
copyscripts "$long/share/deriv/"
copyscripts "$long/build/"
program=$deriv
for where in bin build; do
	deriv="$long/$where/$(basename "$program")"
	: >"$counts"
	RUNWITH="env LD_PRELOAD=$lib ALLOCCOUNT=$counts" start "long-$where" $'4\n0\n1\n\n\n'
	# The scripts taken says no line of deriv's (the loader may warn of a
	# counter of another machine's preloaded into the launcher).
	if [ "$status" = 0 ] && [ "$(counted deriv)" = 0 ] && ! grep -q '^deriv:' "$dir/stderr"; then ok; else
		bad "long-$where" "status $status, $(cat "$counts"): $(cat "$dir/stderr")"
	fi
done
deriv=$program

# Nor where a sine or a cosine is a hard case, taken from its table: the
# sine of 9830.3984375, and the cosine of 1.10046776e19 that lies so
# close to a midpoint, with every allocation failing.
while read -r name input sine cosine; do
	: >"$counts"
	RUNWITH="env LD_PRELOAD=$lib ALLOCCOUNT=$counts ALLOCFAIL=1" start "$name" "$(printf '%b.' "$input")"
	row=$(awk 'NR == 1 { print $3, $4 }' "$dir/deriv_data" 2>/dev/null)
	if [ "$status" = 0 ] && [ "$(counted deriv)" = 0 ] && [ "$row" = "$sine $cosine" ]; then ok; else
		bad "$name" "status $status, $(cat "$counts"), row 0 $row: $(cat "$dir/stderr")"
	fi
done <<'HARD'
hard-sine 1\n9830.3984375\n9831\n\n\n -0.34761325 -0.937638
hard-cosine 1\n1.10046776e19\n1.10046776e19\n\n\n 0.0846576 0.9964101
HARD

finish
