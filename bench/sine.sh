#!/usr/bin/env bash
# Times sine and cosine, a pair at a time, in the two builds that users
# get, side by side: the README's (the default RelWithDebInfo, -O2) and
# the Debian package's (-DDERIV_DEB=ON, dpkg-buildflags' -O2), against
# glibc's sincosf and, if one is given, another library's sincosf of the
# same signature, such as a correctly rounded one built by hand
# (doc/speed.md).  Each build lies in a folder of its own beside the
# others, made if missing.  On four inputs: uniform in [-10, 10], a
# table's grid on [-3, 3], random finite bit patterns, |x| in [1e4, 1e30].
#
#   bash bench/sine.sh [LIBRARY.so[:SYMBOL]]    (cr_sincosf unless named)
#
# CPU is the core that the benchmarks are pinned to (2 unless set);
# REPETITIONS the interleaved repetitions (30 unless set), whose median
# is shown.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
against=${1:+--against=$1}
for build in readme deb; do
	dir=$src/build-bench-$build
	flags=(-DDERIV_BENCH=ON -DBUILD_TESTING=OFF)
	[ $build = deb ] && flags+=(-DDERIV_DEB=ON)
	cmake -S "$src" -B "$dir" "${flags[@]}" >/dev/null
	cmake --build "$dir" -j 4 --target deriv_bench >/dev/null
	taskset -c "${CPU:-2}" "$dir/deriv_bench" ${against:+"$against"} \
		--benchmark_filter='pairs/(uniform|grid|patterns|large)/' \
		--benchmark_repetitions="${REPETITIONS:-30}" \
		--benchmark_enable_random_interleaving=true \
		--benchmark_report_aggregates_only=true --benchmark_min_time=0.01 \
		--benchmark_format=csv 2>/dev/null | sed -n "s/^\"pairs\/\([a-z]*\)\/\([a-z]*\)_median\",[^,]*,[^,]*,\([^,]*\),.*/$build \1 \2 \3/p"
done | awk '
	{ t[$2 " " $1 " " $3] = $4; inputs[$2] = 1; if ($3 == "against") other = 1 }
	END {
		printf "%-9s %12s %12s %10s %16s", "ns a pair", "ours README", "ours Debian", "sincosf", "ours / sincosf"
		if (other) printf " %10s %16s", "against", "ours / against"
		printf "\n"
		n = split("uniform grid patterns large", order, " ")
		for (i = 1; i <= n; i++) {
			v = order[i]
			printf "%-9s %12.2f %12.2f %10.2f %7.2f / %-6.2f", v, t[v " readme ours"], t[v " deb ours"], t[v " readme sincosf"], t[v " readme ours"] / t[v " readme sincosf"], t[v " deb ours"] / t[v " deb sincosf"]
			if (other) printf " %10.2f %7.2f / %-6.2f", t[v " readme against"], t[v " readme ours"] / t[v " readme against"], t[v " deb ours"] / t[v " deb against"]
			printf "\n"
		}
	}'
