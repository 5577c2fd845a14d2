# Runs one test script and, where it ends as skipped (77), keeps what it
# said, its reasons, for ctest to print after the whole run: ctest shows
# no skipped test's output, not even with --output-on-failure.  The
# notes file is emptied before each run (CTestCustom.cmake of the build).
#
#   bash tests/skipped.sh NOTES NAME COMMAND [ARGS...]
set -u
notes=$1
name=$2
shift 2
said="$notes.$name"
"$@" 2>&1 | tee "$said"
status=${PIPESTATUS[0]}
if [ "$status" = 77 ]; then
	{
		echo "$name:"
		sed 's/^/    /' "$said"
	} >>"$notes"
fi
rm -f "$said"
exit "$status"
