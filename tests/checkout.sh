#!/usr/bin/env bash
# A student's checkout: cloned, built and tested under umask 002 by a user
# whose group is their own (the default on Fedora and on many lab
# machines), so that the folders and scripts are writable by that group.
# Every test of the suite passes (those that need root are skipped: the
# student is none); the program takes its own scripts and says nothing.
# A group of the student's that another user is in, or has as their
# own, still gets the build folder refused; so do an access list that
# lets another user write it, and files of users and groups that cannot
# tell (NIS's lines, or too large).  The users and groups are
# those of the system with the student and another user added, shown at
# /etc/passwd and /etc/group in a mount namespace of this script's alone.
#
#   bash tests/checkout.sh SOURCE-DIR [JOBS]
set -uo pipefail
src=$(cd "${1:-.}" && pwd)
jobs=${2:-4}
if [ "$(id -u)" != 0 ]; then
	echo "not root: no other user can be made to build the checkout: skipped"
	exit 77
fi
for tool in setpriv unshare git mount setfacl; do
	if ! command -v $tool >/dev/null; then
		echo "no $tool: skipped"
		exit 77
	fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
pass=0
fail=0
ok() { pass=$((pass + 1)); }
bad() { fail=$((fail + 1)); echo "FAIL $1: $2"; }

# Numeric ids that no one else has: the student, another user, and a
# group of a course that both are in.
student=50021
other=50022
course=50023
home="$work/home"
mkdir "$home"
chown "$student:$student" "$home"
# users OTHER [GROUP-LINE]: the system's users, the student and another
# user (that passwd line), and the groups with the line given, into
# $work/passwd and $work/group.
users() {
	{
		cat /etc/passwd
		echo "studente:x:$student:$student::$home:/bin/sh"
		echo "$1"
	} >"$work/passwd"
	{
		cat /etc/group
		echo "studente:x:$student:"
		echo "altro:x:$other:"
		echo "corso:x:$course:studente,altro"
		[ -z "${2:-}" ] || echo "$2"
	} >"$work/group"
	chmod 644 "$work/passwd" "$work/group"
}
# asstudent COMMAND...: the command as the student, in their groups,
# under umask 002, with those users and groups.
asstudent() {
	unshare -m --propagation private -- bash -c '
		mount --bind "$1/passwd" /etc/passwd && mount --bind "$1/group" /etc/group || exit 1
		shift
		umask 002
		exec setpriv --reuid "$STUDENT" --regid "$STUDENT" --init-groups -- "$@"' \
		bash "$work" env -i HOME="$home" PATH="$PATH" STUDENT="$student" "$@"
}
export STUDENT=$student

# The README's steps, as the student, but for the scripts' tests (label
# scripts): they check files that are the same for every user and build,
# and run once in each locale, as root, in the stages around this one.
# The clone is of the source's committed tree, as a student's is of the
# published one: from a bare copy of it that is theirs, which git takes
# from another user's only where it is told to trust them.
git clone -q --bare "$src" "$work/deriv.git" && chown -R "$student:$student" "$work/deriv.git" ||
	{ echo "checkout: no bare copy of $src" >&2; exit 1; }
users "altro:x:$other:$other::/nonexistent:/bin/sh"
asstudent bash -c '
	cd "$HOME" &&
	git clone -q "$1" deriv &&
	cd deriv &&
	cmake -S . -B build >"$HOME/build.log" 2>&1 &&
	cmake --build build -j "$2" >>"$HOME/build.log" 2>&1 &&
	ctest --test-dir build -j "$2" --output-on-failure -LE scripts >"$HOME/test.log" 2>&1
	echo $? >"$HOME/status"' bash "$work/deriv.git" "$jobs"
b="$home/deriv/build"
modes=$(stat -c %a "$home/deriv" "$b" "$b/deriv_plot.plt" | tr '\n' ' ')
if [ "$modes" = "775 775 644 " ]; then ok; else bad modes "checkout, build, script: $modes"; fi
if [ "$(cat "$home/status" 2>/dev/null)" = 0 ]; then ok; else
	bad suite "status $(cat "$home/status" 2>/dev/null):
$(tail -n 30 "$home/build.log" "$home/test.log" 2>/dev/null)"
fi
grep -E 'tests passed|Skipped' "$home/test.log"
# What each failed test printed, whole, last: where the run is cut short,
# its end is what is seen.
awk '/\*\*\*(Failed|Timeout|Exception)/ { shown = 1 } / Start +[0-9]+: |Test +#[0-9]+: |tests passed, / && !/\*\*\*(Failed|Timeout|Exception)/ { shown = 0 }
	shown' "$home/test.log"

# The program takes the build's scripts, and says nothing; with an access
# list that lets another user write the build folder (its mask then the
# group's bits), with the folder given to the course's group, or with
# another user whose own group is the student's, it passes them over and
# says why.
mkdir "$home/run" "$work/logger"
printf '#!/bin/sh\necho "${GNUPLOT_LIB:-none}" >>gnuplot.log\n' >"$work/logger/gnuplot"
chmod 755 "$work/logger" "$work/logger/gnuplot"
chown "$student:$student" "$home/run"
refused="deriv: ignorati gli script di $b: $b è scrivibile da altri utenti"
both="deriv: ignorati gli script di $b: $b e $home/deriv sono scrivibili da altri utenti"
# A group of a size no student's machine has: its members fill the file
# beyond what the program reads.
large="grande:x:60000:$(printf 'membro%d,' $(seq 40000))"
while IFS='|' read -r name lib err otheruser groupline setup; do
	case $name in '' | '#'*) continue ;; esac
	rm -f "$home/run/gnuplot.log"
	users "$otheruser" "$(eval "echo \"$groupline\"")"
	asstudent bash -c "$setup"' && cd "$HOME/run" &&
		printf "4\n0\n1\n\n\n" | PATH="$1" "$2/deriv" >stdout 2>stderr' bash "$work/logger" "$b"
	want=$b
	[ "$lib" = build ] || want=none
	if [ "$(cat "$home/run/gnuplot.log" 2>/dev/null)" = "$want
$want" ] && [ "$(cat "$home/run/stderr")" = "$(eval "echo \"$err\"")" ]; then ok; else
		bad "$name" "gnuplot was given $(tr '\n' ' ' <"$home/run/gnuplot.log"), standard error: $(cat "$home/run/stderr")"
	fi
done <<'CASES'
own|build||altro:x:50022:50022::/nonexistent:/bin/sh||:
acl|none|$refused|altro:x:50022:50022::/nonexistent:/bin/sh||setfacl -m u:50022:rwx "$HOME/deriv/build"
course|none|$refused|altro:x:50022:50022::/nonexistent:/bin/sh||setfacl -b "$HOME/deriv/build" && chgrp 50023 "$HOME/deriv/build"
shared|none|$both|altro:x:50022:50021::/nonexistent:/bin/sh||chgrp 50021 "$HOME/deriv/build"
# Files that cannot tell: NIS's lines, which name users and groups
# elsewhere, or a file too large to be read whole.
nis-users|none|$both|+::::::||:
nis-groups|none|$both|altro:x:50022:50022::/nonexistent:/bin/sh|+:::|:
large|none|$both|altro:x:50022:50022::/nonexistent:/bin/sh|$large|:
CASES

echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
