#!/usr/bin/env bash
# The derivations' check on the sources as they are, which must pass, and
# on copies with one constant of each kind changed in its last hex digit,
# each of which it must name and fail: so that every comparison can fail.
#
#   bash tests/derivations.sh DERIVATIONS SOURCE-DIR
set -u
check=$1
src=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
files=(analysis/sincos.cc dialogue/realtext.cc tests/precise.cc)
fail=0
if ! out=$("$check" "$src"); then
	printf 'FAIL: the sources themselves\n%s\n' "$out"
	fail=1
fi
# FILE|the constant's line, a pattern|what the check's failing line says
while IFS='|' read -r file line what; do
	rm -rf "$scratch/tree"
	for f in "${files[@]}"; do
		mkdir -p "$scratch/tree/$(dirname "$f")"
		cp "$src/$f" "$scratch/tree/$f"
	done
	# The last hex digit before the pattern's end, one more, modulo 16.
	sed -i -E "/$line/{s/([0-9a-f])(p?[-+0-9]*,? *(\\}|;|,|$))/\\n\\1\\2/;
		s/\\n0/1/;s/\\n1/2/;s/\\n2/3/;s/\\n3/4/;s/\\n4/5/;s/\\n5/6/;s/\\n6/7/;s/\\n7/8/;
		s/\\n8/9/;s/\\n9/a/;s/\\na/b/;s/\\nb/c/;s/\\nc/d/;s/\\nd/e/;s/\\ne/f/;s/\\nf/0/}" \
		"$scratch/tree/$file"
	if cmp -s "$src/$file" "$scratch/tree/$file"; then
		echo "FAIL: nothing changed at $line in $file"
		fail=1
	elif "$check" "$scratch/tree" | grep -q "^FAIL: $what"; then
		echo "caught: $what, changed in $file"
	else
		echo "FAIL: $what changed in $file, not caught"
		fail=1
	fi
done <<'CASES'
analysis/sincos.cc|^	0x1\.917a6bc29b42cp-4,$|quarter
analysis/sincos.cc|0xdb6295993c439041|twooverpi
analysis/sincos.cc|^constexpr double invstep = |invstep:
analysis/sincos.cc|^constexpr double invstep1 = |invstep1
analysis/sincos.cc|^constexpr double s1 = |the sine's polynomial
analysis/sincos.cc|^constexpr double c2 = |the cosine's polynomial
dialogue/realtext.cc|0x9e74d1b791e07e49|tenpowers
tests/precise.cc|0x020bbea63b139b22|quarterpi
CASES
exit $fail
