#!/bin/sh
# Runs a Windows program under Wine for the tests of a Windows build:
#
#   sh cmake/wine.sh PREFIX PROGRAM [ARGS...]
#
# PREFIX is the build's own Wine prefix, made on first use (once, however
# many tests start at the same time).  Wine's server and its system
# programs are started apart from the caller's output, by a program that
# does nothing, and kept for a while: those that the program itself
# started would hold the caller's output open for seconds after it has
# ended, and ctest would wait for that.
set -e
WINEPREFIX=$1
shift
export WINEPREFIX WINEDEBUG=-all
PATH=/usr/lib/wine:$PATH
if [ ! -f "$WINEPREFIX/system.reg" ]; then
	mkdir -p "$WINEPREFIX"
	flock "$WINEPREFIX" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wine64 wineboot --init' \
		</dev/null >/dev/null 2>&1
fi
wineserver -p10 </dev/null >/dev/null 2>&1 || true
wine64 cmd /c exit </dev/null >/dev/null 2>&1 || true
exec wine64 "$@"
