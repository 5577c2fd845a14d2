#!/usr/bin/env bash
# Times whole runs with hyperfine, with a gnuplot on the path that the
# shell cannot start: deriv against the plain program and the floor at
# 1000 intervals, then deriv at 10, 100 and 1000 intervals to see how the
# cost grows.
#
#   cmake -S . -B build-bench -DDERIV_BENCH=ON && cmake --build build-bench -j
#   bash bench/run.sh build-bench
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# deriv starts no shell where the path holds no gnuplot; this one's
# interpreter is missing, so each shell finds it and fails to start it,
# as it fails with none at all (gnuplot's own time is no part of a run).
mkdir bin
printf '#!/nonexistent/gnuplot\n' >bin/gnuplot
chmod +x bin/gnuplot
for n in 10 100 1000; do
	printf '%s\n-3\n3\n\n\n' $n >in$n
done
# Each run's shell fails to start gnuplot and says so (to a discarded
# standard error).
run() { echo "PATH=$work/bin $build/$1 <in$2"; }
hyperfine --warmup 20 --min-runs 300 \
	-n "deriv, 1000 intervals" "$(run deriv 1000)" \
	-n "plain, 1000 intervals" "$(run plain 1000)" \
	-n "floor, 1000 intervals" "$(run floor 1000)"
hyperfine --warmup 20 --min-runs 300 \
	-n "deriv, 10 intervals" "$(run deriv 10)" \
	-n "deriv, 100 intervals" "$(run deriv 100)" \
	-n "deriv, 1000 intervals" "$(run deriv 1000)"

# Whole runs taken in turn, deriv, plain, then the floor (bench/floor.cc),
# ROUNDS times (500 unless set), so that all three meet the same load:
# the median of each, and the median of the rounds' ratios.  Pinned to
# one core (taskset -c N bash bench/run.sh) they meet the same core too.
echo
for ((i = 0; i < ${ROUNDS:-500}; i++)); do
	for p in deriv plain floor; do
		t0=$EPOCHREALTIME
		PATH=$work/bin "$build/$p" <in1000 >/dev/null 2>&1
		t1=$EPOCHREALTIME
		echo "$p $((${t1/[.,]/} - ${t0/[.,]/}))"
	done
done | awk '
	$1 == "deriv" { d[++n] = $2 }
	$1 == "plain" { p[n] = $2; r[n] = d[n] / $2 }
	$1 == "floor" { f[n] = $2; q[n] = d[n] / $2 }
	function median(a, n,   i, j, t) {
		for (i = 2; i <= n; i++)
			for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
		return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
	}
	END {
		printf "in turn, %d rounds at 1000 intervals (medians): deriv %.2f ms, plain %.2f ms, floor %.2f ms\n", n, median(d, n) / 1000, median(p, n) / 1000, median(f, n) / 1000
		printf "median of the rounds: deriv / plain %.3f, deriv / floor %.3f\n", median(r, n), median(q, n)
	}'

# The system calls of each, from its start to its end, without the shells'
# (strace counts them whole).
if st=$(command -v strace); then
	echo
	for p in deriv plain floor; do
		PATH=$work/bin "$st" -c -o "$work/calls" "$build/$p" <in1000 >/dev/null 2>&1
		printf '%-8s %s system calls\n' $p "$(awk '$NF == "total" { print $4 }' "$work/calls")"
	done
fi

# Instructions counted by callgrind: repeatable, whatever else the machine
# does, and without the shells that the commands start (valgrind does not
# follow them).  The cost per interval is the step between rows.
if vg=$(command -v valgrind); then
	echo
	printf '%-8s %12s %12s %12s %14s\n' program 10 100 1000 'per interval'
	for p in deriv plain floor; do
		counts=()
		for n in 10 100 1000; do
			counts+=("$(PATH="$work/bin" "$vg" --tool=callgrind \
				--callgrind-out-file=/dev/null "$build/$p" <in$n 2>&1 >/dev/null |
				sed -n 's/.*Collected : //p')")
		done
		printf '%-8s %12s %12s %12s %14s\n' $p "${counts[@]}" \
			"$(((counts[2] - counts[1]) / 900)) / $(((counts[1] - counts[0]) / 90))"
	done
fi
