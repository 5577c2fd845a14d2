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
#
# Wine turns Windows' UTF-16 names and console text into this system's
# bytes by the locale's character set: in the C locale of a machine
# whose LANG is unset an accented folder name becomes another name, and
# "è" a question mark.  So Wine itself always runs in a UTF-8 locale,
# whatever the caller's.
set -e
export LC_ALL=C.UTF-8
unset LANGUAGE
WINEPREFIX=$1
shift
# Wine's server keeps its folder and lock in the temporary folder: one
# beside the prefix, so that every test of the build finds the same
# server and nothing is left in the system's.
TMPDIR=$WINEPREFIX.tmp
mkdir -p "$TMPDIR"
export WINEPREFIX TMPDIR WINEDEBUG=-all
PATH=/usr/lib/wine:$PATH
if [ ! -f "$WINEPREFIX/system.reg" ]; then
	mkdir -p "$WINEPREFIX"
	flock "$WINEPREFIX" sh -c '[ -f "$WINEPREFIX/system.reg" ] || wine64 wineboot --init' \
		</dev/null >/dev/null 2>&1
fi
wineserver -p10 </dev/null >/dev/null 2>&1 || true
wine64 cmd /c exit </dev/null >/dev/null 2>&1 || true
exec wine64 "$@"
