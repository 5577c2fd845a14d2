#!/usr/bin/env bash
# Fails, naming each, if the ELF program given loads a C++ runtime: its
# dynamic section names libstdc++, libgcc_s, libc++, libc++abi or LLVM's
# libunwind among the libraries it needs; with -m, also if it loads the
# mathematics library, libm, for a build where nothing of the program
# calls it.  The first of the tools given that can be started reads it:
# readelf -d, or objdump -p.  With --library the C++ library itself
# (libstdc++ or libc++) is allowed, as in a build whose arithmetic is
# software, Boost's: the rest stays out, since the program throws nothing
# and takes libgcc's helpers from its static archive.
#
#   bash tests/runtime.sh [-m] [--library] PROGRAM TOOL...
set -u
nolibm=
library=
while [ "${1:-}" = -m ] || [ "${1:-}" = --library ]; do
	case $1 in
	-m) nolibm=1 ;;
	*) library=1 ;;
	esac
	shift
done
program=$1
shift
for tool; do
	command -v "$tool" >/dev/null && break
	tool=
done
if [ -z "${tool:-}" ]; then
	echo "SKIP: none of $* can be started to read $program"
	exit 77
fi
case $tool in
*readelf*) dynamic=$("$tool" -d "$program") ;;
*) dynamic=$("$tool" -p "$program") ;;
esac || {
	echo "FAIL: $tool cannot read $program"
	exit 1
}
needed=$(printf '%s\n' "$dynamic" |
	sed -n -e 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' -e 's/^ *NEEDED  *\([^ ]*\)$/\1/p')
fail=0
for lib in $needed; do
	case $lib in
	libstdc++.* | libc++.*) [ -z "$library" ] || continue ;;
	esac
	case $lib in
	libstdc++.* | libgcc_s.* | libc++.* | libc++abi.* | libunwind.*)
		echo "FAIL: $program needs $lib, a C++ runtime"
		fail=1
		;;
	libm.*)
		if [ -n "$nolibm" ]; then
			echo "FAIL: $program needs $lib, the mathematics library"
			fail=1
		fi
		;;
	esac
done
echo "$program needs: $(echo ${needed:-nothing})"
exit $fail
