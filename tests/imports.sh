#!/usr/bin/env bash
# Fails, naming each, if the objects or archives given import a sine or a
# cosine: sin, cos, sinf, cosf, sinl, cosl, sincos*, __*_finite (with the
# leading underscore of some platforms' C names too).
#
#   bash tests/imports.sh NM FILE...
set -euo pipefail
nm=$1
shift
undefined=$("$nm" -u "$@")
found=$(printf '%s\n' "$undefined" | awk -v member="$1:" '
	/:$/ { member = $0; next }
	$1 == "U" || $1 == "w" {
		name = $NF
		sub(/@.*/, "", name)
		bare = name
		sub(/^_/, "", bare)
		if (bare ~ /^(sin|cos|sinf|cosf|sinl|cosl|sincos.*)$/ || name ~ /^__.*_finite$/)
			print member " imports " bare
	}')
if [ -n "$found" ]; then
	printf '%s\n' "$found"
	exit 1
fi
echo "no sine or cosine imported by $*"
