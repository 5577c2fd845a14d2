# The table file deriv_data, end to end.
. "$(dirname "$0")/lib.sh"

# table: deriv_data in $dir, each line ended by LF, where on Windows each
# must end by CR LF.
table() {
	if [ -n "$windows" ]; then
		if LC_ALL=C grep -qv $'\r$' "$dir/deriv_data"; then echo "a line not ended by CR LF"; fi
		tr -d '\r' <"$dir/deriv_data"
	else
		cat "$dir/deriv_data"
	fi
}

# rows NAME WANT: deriv_data in $dir has WANT lines of six columns, each
# beginning with one blank, numbered 0, 1, ... in order.
rows() {
	local got
	got=$(table | awk -v want="$2" '
		NF != 6 || substr($0, 1, 1) != " " || $1 != NR - 1 { print "line " NR ": " $0; exit }
		END { if (NR != want) print NR " lines, not " want }')
	if [ -z "$got" ]; then ok; else bad "$1" "$got"; fi
}

start thousand $'1000\n0\n1\n\n\n'
if [ "$status" = 0 ] && [ "$(sed -n 5p "$dir/stdout" | tr -d '\r')" = "$S" ]; then ok; else bad thousand "status $status"; fi
rows thousand 1001

# An older, longer table is replaced whole.
mkdir -p "$scratch/replace"
seq 1 5000 >"$scratch/replace/deriv_data"
start replace $'5\n0\n1\n\n\n'
rows replace 6

# Not-a-number rows are single tokens, still six columns.
start nan $'5\n2\n2\n\n\n'
rows nan 6
got=$(table | awk '$5 != "NaN" || $6 != "NaN" || $2 != "2"')
if [ -z "$got" ]; then ok; else bad nan "$got"; fi

start infinite $'3\n0\ninf\n\n\n'
rows infinite 4
got=$(table | awk 'NR > 1 && $2 != "Inf"')
if [ -z "$got" ]; then ok; else bad infinite "$got"; fi

# The tools a student loads such a table into read Inf and NaN as the
# numbers they are: 4 rows, 3 of them infinite in the second column.
# Each that is here is tried, its answer read from its standard output
# alone: a tool may say more on standard error (Octave, in a new home,
# on its way out).
readers=()
for py in python3 /usr/bin/python3; do
	if "$py" -c 'import numpy' 2>/dev/null; then
		readers+=("numpy|$py -c \"import numpy as np; d = np.loadtxt('deriv_data'); print(d.shape[0], int(np.isinf(d[:, 1]).sum()))\"")
		break
	fi
done
command -v Rscript >/dev/null &&
	readers+=("R|Rscript -e 'd <- read.table(\"deriv_data\"); writeLines(paste(nrow(d), sum(is.infinite(d\$V2))))'")
command -v octave >/dev/null &&
	readers+=("Octave|octave --no-gui --quiet --no-history --eval 'd = load(\"-ascii\", \"deriv_data\"); printf(\"%d %d\\n\", rows(d), sum(isinf(d(:, 2))))'")
command -v gnuplot >/dev/null &&
	readers+=("gnuplot|gnuplot -e \"set print '-'; stats 'deriv_data' using (\\\$2 > 1e38 ? 1 : 0) nooutput; print STATS_records + STATS_invalid, int(STATS_sum)\"")
for r in "${readers[@]}"; do
	got=$(cd "$dir" && eval "${r#*|}" 2>"$scratch/reader.err")
	if [ "$got" = '4 3' ]; then ok; else bad "infinite read by ${r%%|*}" "$got; $(cat "$scratch/reader.err")"; fi
done
[ ${#readers[@]} -gt 0 ] || skip "no numpy, R, Octave or gnuplot here: the table is not read back"

# Each column is right-aligned: every row is as long as the first.
start aligned $'1000\n-1e-30\n1e30\n\n\n'
got=$(awk 'NR == 1 { n = length($0) } length($0) != n' "$dir/deriv_data")
if [ -z "$got" ]; then ok; else bad aligned "$got"; fi

# A table that cannot be written ends the run after the summary: no
# confirmation, no graphs, status 1.
mkdir -p "$scratch/directory/deriv_data"
check directory 1 $'4\n0\n1\n\n\n' "$(upto 4)" \
	'deriv: impossibile creare deriv_data: È una directory'
# (Wine shows a Windows program no symbolic link of this system: the
# links' cases are for POSIX alone.)
if [ -z "$windows" ]; then
	mkdir -p "$scratch/nowhere"
	ln -s /nonexistent/folder/file "$scratch/nowhere/deriv_data"
	check nowhere 1 $'4\n0\n1\n\n\n' "$(upto 4)" \
		'deriv: impossibile creare deriv_data: File o directory non esistente'
	mkdir -p "$scratch/full"
	ln -s /dev/full "$scratch/full/deriv_data"
	check full 1 $'4\n0\n1\n\n\n' "$(upto 4)" \
		'deriv: errore di scrittura su deriv_data: Spazio esaurito sul device'
	if [ ! -s "$GNUPLOT_LOG" ]; then ok; else bad full "gnuplot was started"; fi
fi

# Nothing is opened before its stage: a run that fails earlier leaves an
# old table exactly as it was.
for input in $'abc\n' $'4\n' $'4\n0\n' $'4\n0\n1e99\n'; do
	mkdir -p "$scratch/kept"
	printf ' old\n table\n' >"$scratch/kept/deriv_data"
	touch -d '2001-01-01 00:00' "$scratch/kept/deriv_data"
	start kept "$input"
	if [ "$status" = 1 ] && [ "$(cat "$dir/deriv_data")" = $' old\n table' ] &&
		[ "$(stat -c %Y "$dir/deriv_data")" = "$(date -d '2001-01-01 00:00' +%s)" ]; then
		ok
	else
		bad kept "status $status, deriv_data touched after input $(printf %q "$input")"
	fi
done

# The same run whole, for the cases below to compare with.
start reference $'1000\n0\n1\n\n\n'
reference="$scratch/reference/deriv_data"
oldtable=$' an old\n table\n'

# kept NAME: the old table is in $dir as it was, the very file, and
# nothing else is left there but the run's console.
kept() {
	if [ "$(cat "$dir/deriv_data")" = "${oldtable%$'\n'}" ] &&
		[ "$(stat -c %i "$dir/deriv_data")" = "$oldinode" ]; then ok; else
		bad "$1" "the old table is gone"
	fi
	left "$1"
}
left() {
	local got
	got=$(cd "$dir" && ls -A | tr '\n' ' ')
	if [ "$got" = 'deriv_data stderr stdout ' ]; then ok; else bad "$1" "the folder holds $got"; fi
}
# fresh NAME [dressed]: a folder holding an old table, dressed with what
# the new one would take from it where the tools are here: another
# owner (as root), an ACL and a user attribute.
fresh() {
	rm -rf "${scratch:?}/$1"
	mkdir -p "$scratch/$1"
	local old="$scratch/$1/deriv_data"
	printf '%s' "$oldtable" >"$old"
	chmod 604 "$old"
	if [ "${2:-}" = dressed ]; then
		[ "$(id -u)" = 0 ] && chown 50002:50002 "$old"
		command -v setfacl >/dev/null && setfacl -m u:50003:r "$old" 2>/dev/null
		command -v setfattr >/dev/null && setfattr -n user.origin -v lab "$old" 2>/dev/null
	fi
	oldinode=$(stat -c %i "$old")
}

# fifoends FIFO: the script holds the FIFO's read end as fd 4 and a
# write end as fd 5, opened at once (through a third, both ways), so
# that a reader is there before the program starts, and reads no end of
# file until fd 5 is closed.
fifoends() { exec 3<>"$1" 4<"$1" 5>"$1" 3>&-; }

# A file-size limit below the table's size: a write error, not a silent
# death, and the old table stays.  Windows has no such limit.
if [ -z "$windows" ]; then
	fresh fsize
	LIMIT='-f 16' start fsize $'1000\n0\n1\n\n\n'
	if [ "$status" = 1 ]; then ok; else bad fsize "status $status"; fi
	same fsize "$dir/stderr" 'deriv: errore di scrittura su deriv_data: File troppo grande'
	kept fsize
else
	skip "no file-size limit on Windows: that case is skipped"
fi

# The sanitizers' and an emulator's own calls would take the faults.
if command -v strace >/dev/null && [ "$build" = plain ] && [ -z "${DERIV_LAUNCHER:-}" ]; then
	# Any of the calls of the table stage failing, each time it is made:
	# the run fails with the old table as it was, or succeeds with the
	# new one whole (a console that fails after the table was saved
	# fails the run too), and leaves nothing beside it.  The old table is
	# plain, then dressed, so that every call that gives the new one its
	# attributes is made.  The program's loader makes some of these calls
	# before main: those are not counted.
	for dress in plain dressed; do
		for call in newfstatat openat getrandom ioctl fgetxattr flistxattr fchown fsetxattr \
			fremovexattr fchmod write close rename unlink; do
			fresh count $dress
			(cd "$scratch/count" && printf '1000\n0\n1\n\n\n' | PATH="$standin" strace -qq \
				-o ../calls -e trace=write,$call "$deriv" >/dev/null 2>&1)
			before=$(awk '/^write\(/ { exit } { n++ } END { print n + 0 }' "$scratch/calls")
			[ "$call" = write ] && before=0
			for n in $(seq $((before + 1)) "$(grep -c "^$call(" "$scratch/calls")"); do
				name=inject-$dress-$call-$n
				fresh "$name" $dress
				RUNWITH="strace -qq -o /dev/null -e trace=$call -e inject=$call:error=ENOSPC:when=$n" \
					start "$name" $'1000\n0\n1\n\n\n'
				whole=no
				cmp -s "$dir/deriv_data" "$reference" && whole=yes
				if [ "$status" = 0 ] && [ $whole = yes ]; then
					ok
				elif [ "$status" = 1 ] && grep -q 'deriv_data' "$dir/stderr"; then
					kept "$name"
				elif [ "$status" = 1 ] && grep -q 'standard output' "$dir/stderr" &&
					{ [ $whole = yes ] || [ "$(cat "$dir/deriv_data")" = "${oldtable%$'\n'}" ]; }; then
					ok
				else
					bad "$name" "status $status, table whole: $whole, $(cat "$dir/stderr")"
				fi
				left "$name"
			done
		done
	done

	# A new file that cannot be removed is named, never left silently:
	# its chmod refused sends the table in place, and its removal fails.
	fresh leftover
	RUNWITH="strace -qq -o /dev/null -e trace=fchmod,unlink -e inject=fchmod:error=EPERM -e inject=unlink:error=EPERM" \
		start leftover $'1000\n0\n1\n\n\n'
	got=$(cd "$dir" && LC_ALL=C ls -A | tr '\n' ' ')
	if [ "$status" = 0 ] && cmp -s "$dir/deriv_data" "$reference" &&
		grep -qx 'deriv: impossibile rimuovere \.deriv\.[A-Za-z0-9]\{6\}: Operazione non permessa' "$dir/stderr" &&
		[ "$got" = "$(sed -n 's/^deriv: impossibile rimuovere \(.*\): .*/\1/p' "$dir/stderr") deriv_data stderr stdout " ]; then
		ok
	else
		bad leftover "status $status, $(cat "$dir/stderr"), the folder holds $got"
	fi

	# The signals below come at the fifth write, the table's first: the
	# four before it are the console's.
	fresh count
	(cd "$scratch/count" && printf '1000\n0\n1\n\n\n' | PATH="$standin" strace -qq -o ../calls \
		-e trace=write "$deriv" >/dev/null 2>&1)
	if sed -n 5p "$scratch/calls" | grep -q '^write([^12],'; then ok; else
		bad fifth-write "$(sed -n 5p "$scratch/calls")"
	fi
	# atfifthwrite SIG: the command that runs the program with SIG sent
	# to it at that write.
	atfifthwrite() { echo "strace -qq -o /dev/null -e trace=write -e inject=write:signal=$1:when=5"; }
	# Stopped in the middle of writing the new file, by any signal whose
	# default action ends a program: the old table stays, no new one is
	# left, and the program ends by that very signal (without a core).
	for sig in HUP INT QUIT ILL TRAP ABRT BUS FPE USR1 SEGV USR2 ALRM TERM STKFLT XCPU VTALRM \
		PROF IO PWR SYS $(seq 34 64); do
		name=signal-$sig
		fresh "$name"
		LIMIT='-c 0' RUNWITH="$(atfifthwrite $sig)" \
			start "$name" $'1000\n0\n1\n\n\n' 2>/dev/null
		case $sig in [0-9]*) want=$((128 + sig)) ;; *) want=$((128 + $(kill -l "$sig"))) ;; esac
		if [ "$status" = "$want" ]; then ok; else bad "$name" "status $status, not $want"; fi
		kept "$name"
	done
	# A broken pipe or a file-size signal there does not end the run, nor
	# does a signal that the program was started with ignored: the run
	# goes on to its end, with the new table whole.
	runs=("PIPE $(atfifthwrite PIPE)" "XFSZ $(atfifthwrite XFSZ)")
	if env --ignore-signal=INT true 2>/dev/null; then
		for sig in INT TERM HUP; do
			runs+=("ignored-$sig $(atfifthwrite $sig) env --ignore-signal=$sig")
		done
	else
		skip "no env --ignore-signal: a signal ignored from the start is not tried"
	fi
	for run in "${runs[@]}"; do
		name=signal-${run%% *}
		fresh "$name"
		RUNWITH="${run#* }" start "$name" $'1000\n0\n1\n\n\n'
		if [ "$status" = 0 ] && cmp -s "$dir/deriv_data" "$reference"; then ok; else
			bad "$name" "status $status, $(cat "$dir/stderr")"
		fi
		left "$name"
	done
	# Written in place, a table is not held from a signal: stopped there,
	# the run ends at once, with part of the table written, as with >.
	# The table's one write is refused as a full disk refuses it, which
	# would send it again page by page, and the signal comes with it.
	# So it does through a FIFO, which Ctrl-C must be able to stop.
	rm -rf "$scratch/elsewhere" "$scratch/stopped"
	mkdir -p "$scratch/elsewhere" "$scratch/stopped"
	printf '%s' "$oldtable" >"$scratch/elsewhere/results"
	ln -s ../elsewhere/results "$scratch/stopped/deriv_data"
	RUNWITH="strace -qq -o /dev/null -e trace=write -e inject=write:error=ENOSPC:signal=TERM:when=5" \
		start stopped $'1000\n0\n1\n\n\n' 2>/dev/null
	got=$(stat -c %s "$scratch/elsewhere/results")
	if [ "$status" = 143 ] && [ "$got" -lt "$(stat -c %s "$reference")" ] &&
		cmp -s -n "$got" "$scratch/elsewhere/results" "$reference"; then ok; else
		bad stopped-in-place "status $status, $got bytes"
	fi
	rm -rf "$scratch/stopped"
	mkdir -p "$scratch/stopped"
	mkfifo "$scratch/stopped/deriv_data"
	fifoends "$scratch/stopped/deriv_data"
	cat <&4 >/dev/null 5>&- &
	reader=$!
	exec 4<&-
	RUNWITH="$(atfifthwrite INT)" \
		start stopped $'1000\n0\n1\n\n\n' 2>/dev/null 5>&-
	exec 5>&-
	wait $reader
	if [ "$status" = 130 ]; then ok; else bad stopped-fifo "status $status"; fi
else
	skip "no strace, or a sanitized or emulated program: the injected faults are skipped"
fi

# Every file system that a case mounts, and the loop devices of the
# images, let go of when the script ends, however it ends; a case that
# ends well lets go of its own at once.  One that a process still works
# in is let go of when it ends (a lazy unmount), and each loop device is
# asked of the image it holds, so that none is missed that an end in the
# middle of its making left unrecorded.
mounted=()
unloop() {
	local m img l
	for m in ${mounted[@]+"${mounted[@]}"}; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
	for img in "$scratch"/*.img; do
		[ -e "$img" ] || continue
		for l in $(losetup -n -O NAME -j "$img" 2>/dev/null); do losetup -d "$l" 2>/dev/null; done
	done
	mounted=()
}
trap 'unloop; rm -rf "$scratch"' EXIT
# mounttmpfs OPTIONS FOLDER: a tmpfs mounted there, listed before it is
# mounted, so that an end during the mount lets go of it too.
mounttmpfs() {
	mounted+=("$2")
	mount -t tmpfs -o "$1" tmpfs "$2"
}

# A disk that fills up, for real: a small tmpfs holding an old table.
# On Windows an old table is written in place, as cmd's > writes it:
# there the disk holds no table, and the new table whose writing failed
# is not left behind.
# keptonfull NAME: a run of 1000 intervals on the full disk at
# $scratch/disk fails with the write error, keeps the old table (there is
# none on Windows) and leaves the folder's names as they were.
keptonfull() {
	local was status
	was=$(ls -A "$scratch/disk" | tr '\n' ' ')
	(cd "$scratch/disk" && printf '1000\n0\n1\n\n\n' | run >/dev/null 2>"$scratch/disk.err")
	status=$?
	if [ "$status" = 1 ] && [ "$(tr -d '\r' <"$scratch/disk.err")" = 'deriv: errore di scrittura su deriv_data: Spazio esaurito sul device' ] &&
		{ [ -n "$windows" ] || [ "$(cat "$scratch/disk/deriv_data")" = "${oldtable%$'\n'}" ]; } &&
		[ "$(ls -A "$scratch/disk" | tr '\n' ' ')" = "$was" ]; then
		ok
	else
		bad "$1" "status $status, $(cat "$scratch/disk.err"), left $(ls -A "$scratch/disk")"
	fi
}
if [ "$(id -u)" = 0 ] && mkdir -p "$scratch/disk" && mounttmpfs size=16k "$scratch/disk" 2>/dev/null; then
	[ -n "$windows" ] || printf '%s' "$oldtable" >"$scratch/disk/deriv_data"
	keptonfull full-disk
	umount "$scratch/disk"
else
	skip "not root, or no tmpfs: the full disk is skipped"
fi

# On Windows, a new table that the full disk stops, in a folder that
# keeps every name made in it (append-only, as Wine's host shows it), is
# named on standard error, as a new file left on Linux is.
if [ -n "$windows" ]; then
	if [ "$(id -u)" = 0 ] && mkdir -p "$scratch/keeping" &&
		mounttmpfs size=16k "$scratch/keeping" 2>/dev/null; then
		if chattr +a "$scratch/keeping" 2>/dev/null; then
			(cd "$scratch/keeping" && printf '1000\n0\n1\n\n\n' | run >/dev/null 2>"$scratch/keeping.err")
			status=$?
			chattr -a "$scratch/keeping"
			if [ "$status" = 1 ] && [ "$(tr -d '\r' <"$scratch/keeping.err")" = 'deriv: impossibile rimuovere deriv_data: Permesso negato
deriv: errore di scrittura su deriv_data: Spazio esaurito sul device' ] &&
				[ "$(ls -A "$scratch/keeping")" = deriv_data ]; then
				ok
			else
				bad left-named "status $status, $(cat "$scratch/keeping.err"), left $(ls -A "$scratch/keeping")"
			fi
		else
			skip "no chattr +a on tmpfs here: the new table kept by its folder is skipped"
		fi
		umount "$scratch/keeping"
	else
		skip "not root, or no tmpfs: the new table kept by its folder is skipped"
	fi
fi

# A disk with no room for a new file beside the old table, where the
# shell's `>` still writes the new one: into the old table's own blocks
# (a full disk, the old table a page longer than the new one), or into
# the pages left free where no inode is.  The oracle is `>` on a twin
# disk: each saves the table whole, in the old table's own file, and
# leaves nothing beside it.  Where neither the old table's blocks nor
# the free pages hold the new table, the old table is kept and the run
# fails, as on the full disk above, with the words of a write to a file
# that exists: there is none to create.  (On Windows an old table is
# written in place, where it then fails as cmd's > does, with what
# fitted.)
# fill: the current folder's disk given a file that takes every page left;
# takeinodes: every inode left taken by an empty file.
fill() { head -c 100M /dev/zero >filler 2>/dev/null || true; }
takeinodes() {
	local i=0
	while { : >"empty$i"; } 2>/dev/null; do i=$((i + 1)); done
}
# longer: an old table a page longer than the new one, none of it the
# new one's; short: the short old table of the cases above.
longer() {
	tr 0-9 9876543210 <"$reference" >deriv_data
	head -c 4096 /dev/zero | tr '\0' ' ' >>deriv_data
}
short() { printf '%s' "$oldtable" >deriv_data; }
# roomcase NAME OPTIONS SETUP: the program on one tmpfs mounted with
# OPTIONS and made ready by SETUP, the shell's `>` on its twin.
roomcase() {
	local name=$1 options=$2 setup=$3 side
	for side in deriv shell; do
		mkdir -p "$scratch/$name-$side"
		if ! mounttmpfs "$options" "$scratch/$name-$side" ||
			! (cd "$scratch/$name-$side" && eval "$setup"); then
			bad "$name" "cannot be set up"
			umount "$scratch/$name-deriv" "$scratch/$name-shell" 2>/dev/null
			return
		fi
	done
	local was
	was=$(stat -c %i "$scratch/$name-deriv/deriv_data")
	(cd "$scratch/$name-deriv" && printf '1000\n0\n1\n\n\n' | run >/dev/null 2>"$scratch/$name.err")
	status=$?
	(cd "$scratch/$name-shell" && sh -c 'cat "$1" >deriv_data' sh "$reference" 2>/dev/null)
	local shell=$? got
	got=$(ls -A "$scratch/$name-deriv" | tr '\n' ' ')
	if [ "$status" = 0 ] && [ "$shell" = 0 ] && cmp -s "$scratch/$name-deriv/deriv_data" "$reference" &&
		cmp -s "$scratch/$name-shell/deriv_data" "$reference" &&
		[ "$got" = "$(ls -A "$scratch/$name-shell" | tr '\n' ' ')" ] &&
		[ "$(stat -c %i "$scratch/$name-deriv/deriv_data")" = "$was" ]; then
		ok
	else
		bad "$name" "status $status, the shell's $shell, $(cat "$scratch/$name.err"), left $got"
	fi
	umount "$scratch/$name-deriv" "$scratch/$name-shell"
}
if [ "$(id -u)" = 0 ] && mkdir -p "$scratch/disk" && mounttmpfs size=16k,nr_inodes=8 "$scratch/disk" 2>/dev/null; then
	roomcase full-fits size=128k 'longer && fill'
	roomcase no-inode size=256k,nr_inodes=8 'short && takeinodes'
	# No inode, and the pages left too few for the new table.
	(cd "$scratch/disk" && short && fill && takeinodes)
	keptonfull no-inode-full
	umount "$scratch/disk"
else
	skip "not root, or no tmpfs: the disks without room beside the table are skipped"
fi

# The file systems that students have, on loop-mounted images: where the
# shell's `>` saves the table over an old one, the program saves it too,
# whole, in a new file or the old one.  The oracle is `>` on a twin image
# made the same way.  A full btrfs holding the table of an earlier run,
# which refuses a long write that it takes in short ones; ext4 without a
# journal whose only room is root's reserve, the old table half the new
# one; a btrfs subvolume whose quota holds the new table, not both.
# image NAME SIZE MKFS...: $scratch/NAME.img, SIZE long, made by MKFS and
# mounted at $scratch/NAME through a loop device of its own.
image() {
	local name=$1 size=$2 l
	shift 2
	truncate -s "$size" "$scratch/$name.img" && "$@" "$scratch/$name.img" >/dev/null 2>&1 &&
		l=$(losetup -f --show "$scratch/$name.img" 2>/dev/null) || return 1
	mounted+=("$scratch/$name")
	mkdir -p "$scratch/$name" && mount "$l" "$scratch/$name" 2>/dev/null || return 1
}
# fillup [UID]: every block left taken by a file, as root or as the user
# UID: a long write, then appends of a page until one fails.
fillup() {
	setpriv --reuid "${1:-0}" --regid "${1:-0}" --clear-groups -- sh -c '
		head -c 400M /dev/zero >filler 2>/dev/null
		sync
		while head -c 4096 /dev/zero >>filler 2>/dev/null; do :; done
		sync'
}
# reserveonly: the old table half the new one, and every block left but
# root's reserve (3 %, 61 blocks of 1 KiB: fewer than the new table's,
# more than the old one's) taken by another user.
reserveonly() {
	head -c 44000 "$reference" >deriv_data
	chmod 1777 .
	fillup 65534
}
# quota: the subvolume sub, holding half the new table as the old one,
# limited to 160 KiB: above the new table with its metadata, below both
quota() {
	btrfs quota enable . && btrfs subvolume create sub >/dev/null &&
		head -c 44000 "$reference" >sub/deriv_data && sync && btrfs qgroup limit 160k sub
}
# loopcase NAME SIZE "MKFS..." WHERE SETUP: the program run in WHERE on
# one image made ready by SETUP, the shell's `>` on its twin.
loopcase() {
	local name=$1 size=$2 mkfs=$3 where=$4 setup=$5 side
	for side in deriv shell; do
		# shellcheck disable=SC2086
		if ! image "$name-$side" "$size" $mkfs ||
			! (cd "$scratch/$name-$side" && eval "$setup"); then
			unloop
			skip "$name: the image cannot be made or set up here, skipped"
			return
		fi
	done
	(cd "$scratch/$name-deriv/$where" && printf '1000\n0\n1\n\n\n' | run >/dev/null 2>"$scratch/$name.err")
	status=$?
	(cd "$scratch/$name-shell/$where" && sh -c 'cat "$1" >deriv_data' sh "$reference" 2>"$scratch/$name.shell")
	local shell=$?
	if [ "$shell" = 0 ] && cmp -s "$scratch/$name-shell/$where/deriv_data" "$reference" &&
		[ "$status" = 0 ] && cmp -s "$scratch/$name-deriv/$where/deriv_data" "$reference" &&
		[ "$(ls -A "$scratch/$name-deriv/$where")" = "$(ls -A "$scratch/$name-shell/$where")" ]; then
		ok
	elif [ "$shell" != 0 ]; then
		bad "$name" "the shell's > fails here too: $(cat "$scratch/$name.shell")"
	else
		bad "$name" "status $status, $(cat "$scratch/$name.err"), left $(ls -A "$scratch/$name-deriv/$where")"
	fi
	unloop
}
if [ -n "$windows" ]; then
	:
elif [ "$(id -u)" != 0 ] || ! command -v losetup >/dev/null; then
	skip "not root, or no losetup: the loop-mounted file systems are skipped"
else
	if command -v mkfs.btrfs >/dev/null; then
		loopcase btrfs-full 256M "mkfs.btrfs -q" . 'cp "$reference" deriv_data && sync && fillup'
		loopcase btrfs-quota 256M "mkfs.btrfs -q" sub quota
	else
		skip "no mkfs.btrfs (btrfs-progs): the btrfs images are skipped"
	fi
	if command -v mkfs.ext4 >/dev/null; then
		loopcase ext4-reserve 2M "mkfs.ext4 -q -O ^has_journal -b 1024 -m 3" . reserveonly
	else
		skip "no mkfs.ext4 (e2fsprogs): the ext4 image is skipped"
	fi
fi

# A table that another process (this script) holds open is written in
# place, as `>` writes it: what it reads through its descriptor is the
# new table.  (On Windows every old table is written in place.)
mkdir -p "$scratch/held"
printf '%s' "$oldtable" >"$scratch/held/deriv_data"
exec 7<"$scratch/held/deriv_data"
start held $'1000\n0\n1\n\n\n'
got=$(cmp - "$reference" <&7 2>&1)
exec 7<&-
if [ "$status" = 0 ] && [ -z "$got" ]; then ok; else bad held-open "status $status, $got"; fi

# A link to a table in another folder: the link stays, the table there
# is written in place, the same file.  Neither a link of this system nor a
# FIFO is a file that Wine shows a Windows program.
if [ -z "$windows" ]; then
	mkdir -p "$scratch/elsewhere" "$scratch/linked"
	printf '%s' "$oldtable" >"$scratch/elsewhere/results"
	was=$(stat -c %i "$scratch/elsewhere/results")
	ln -s ../elsewhere/results "$scratch/linked/deriv_data"
	start linked $'1000\n0\n1\n\n\n'
	if [ "$status" = 0 ] && [ -L "$dir/deriv_data" ] && cmp -s "$scratch/elsewhere/results" "$reference" &&
		[ "$(stat -c %i "$scratch/elsewhere/results")" = "$was" ] &&
		[ "$(ls -A "$scratch/elsewhere")" = results ]; then
		ok
	else
		bad linked "status $status; $(ls -lA "$dir" "$scratch/elsewhere")"
	fi

	# A link to /dev/stdout, with standard output a file: the table goes into
	# that file, opened anew as the shell's > opens it, and the file stays
	# the same file.  The oracle is the shell writing the same console
	# around the same table, through the same link.
	start four $'4\n0\n1\n\n\n'
	cp "$dir/deriv_data" "$scratch/four.table"
	for side in deriv shell; do
		mkdir -p "$scratch/tostdout-$side"
		ln -s /dev/stdout "$scratch/tostdout-$side/deriv_data"
		: >"$scratch/tostdout-$side/out"
	done
	was=$(stat -c %i "$scratch/tostdout-deriv/out")
	(cd "$scratch/tostdout-deriv" && printf '4\n0\n1\n\n\n' | run >>out 2>err)
	status=$?
	(cd "$scratch/tostdout-shell" && {
		upto 4
		sh -c 'cat "$1" >deriv_data' sh "$scratch/four.table"
		printf '%s\n' "$S" "$P1" "$P2"
	} >>out)
	if [ "$status" = 0 ] && cmp -s "$scratch/tostdout-shell/out" "$scratch/tostdout-deriv/out" &&
		[ "$(stat -c %i "$scratch/tostdout-deriv/out")" = "$was" ] && [ -L "$scratch/tostdout-deriv/deriv_data" ]; then
		ok
	else
		bad stdout-file "status $status, $(cat "$scratch/tostdout-deriv/err");
$(cmp "$scratch/tostdout-shell/out" "$scratch/tostdout-deriv/out" 2>&1)"
	fi

	# A FIFO: with no reader a failure at once; with one, it gets every
	# line; with one that goes away, a write error.
	fifo="$scratch/fifo/deriv_data"
	mkdir -p "$scratch/fifo"
	mkfifo "$fifo"
	check fifo 1 $'4\n0\n1\n\n\n' "$(upto 4)" \
		'deriv: impossibile creare deriv_data: Device o indirizzo non esistente'
	fifoends "$fifo"
	cat <&4 >"$scratch/fifo.got" 5>&- &
	reader=$!
	exec 4<&-
	start fifo $'1000\n0\n1\n\n\n' 5>&-
	exec 5>&-
	wait $reader
	if [ "$status" = 0 ] && cmp -s "$scratch/fifo.got" "$reference"; then ok; else bad fifo-reader "status $status"; fi
	# The reader takes one byte and goes; the table is larger than the pipe.
	fifoends "$fifo"
	(cd "$scratch/fifo" && printf '1000\n0\n1\n\n\n' | run >stdout 2>stderr) 4<&- 5>&- &
	writer=$!
	head -c 1 <&4 >/dev/null
	exec 4<&- 5>&-
	wait $writer
	status=$?
	if [ "$status" = 1 ]; then ok; else bad fifo-gone "status $status, not 1"; fi
	same fifo-gone "$scratch/fifo/stderr" 'deriv: errore di scrittura su deriv_data: Pipe interrotta'
fi

# Two runs at once in one folder: each leaves one whole table, whichever
# ends last.  On Windows an old table is written in place, as cmd's >
# writes it, and there runs at once may mix their rows.
if [ -z "$windows" ]; then
	mkdir -p "$scratch/twice"
	for i in 1 2 3 4 5 6 7 8; do
		(cd "$scratch/twice" && printf '1000\n0\n1\n\n\n' | run >/dev/null 2>&1) &
	done
	wait
	if cmp -s "$scratch/twice/deriv_data" "$reference" && [ "$(ls -A "$scratch/twice")" = deriv_data ]; then ok; else
		bad twice "$(ls -lA "$scratch/twice")"
	fi
else
	echo "on Windows an old table is written in place, as cmd's > writes it: runs at once are not tried"
fi

if [ -n "$windows" ]; then
	# Four intervals on [0, 1]: the table of every other system, byte for
	# byte, but for each line's CR.
	start four $'4\n0\n1\n\n\n'
	printf '%s\n' \
		'    0               0               0               1      0.98961586     0.010384142' \
		'    1            0.25      0.24740396       0.9689124      0.92808634     0.040826082' \
		'    2             0.5      0.47942555      0.87758255       0.8088529      0.06872964' \
		'    3            0.75       0.6816388      0.73168886       0.6393287      0.09236014' \
		'    4               1      0.84147096       0.5403023      0.46980453      0.07049775' |
		lines >"$scratch/four.want"
	if cmp -s "$dir/deriv_data" "$scratch/four.want"; then ok; else bad four "$(od -c "$dir/deriv_data" | head)"; fi

	# The runner's own table is written in place, as cmd's > writes it,
	# the same file with its mode, private or not; so is one of two
	# names, or another user's: the same file, whose other name shows the
	# new table and whose owner stays.
	for mode in 604 600 640 660; do
		fresh own
		chmod $mode "$scratch/own/deriv_data"
		before=$(stat -c %i:%a "$scratch/own/deriv_data")
		start own $'1000\n0\n1\n\n\n'
		if [ "$status" = 0 ] && cmp -s "$dir/deriv_data" "$reference" &&
			[ "$(stat -c %i:%a "$dir/deriv_data")" = "$before" ]; then ok; else
			bad own-$mode "status $status, $before, now $(stat -c %i:%a "$dir/deriv_data")"
		fi
		left own
	done

	# A link of this system at the name, which Wine shows as the file
	# it points to: the link stays and the file is written through it,
	# the same file, as cmd's > writes it; so is a link to a file beside
	# it.
	for target in ../elsewhere/results results; do
		rm -rf "$scratch/elsewhere" "$scratch/through"
		mkdir -p "$scratch/elsewhere" "$scratch/through"
		results="$scratch/through/$target"
		printf '%s' "$oldtable" >"$results"
		was=$(stat -c %i:%a "$results")
		ln -s "$target" "$scratch/through/deriv_data"
		start through $'1000\n0\n1\n\n\n'
		if [ "$status" = 0 ] && [ -L "$dir/deriv_data" ] && cmp -s "$results" "$reference" &&
			[ "$(stat -c %i:%a "$results")" = "$was" ] &&
			[ "$(ls -A "$(dirname "$results")" | grep -cv '^\(std\(out\|err\)\|deriv_data\)$')" = 1 ]; then
			ok
		else
			bad "through-$target" "status $status, $(ls -lA "$scratch/through" "$scratch/elsewhere")"
		fi
	done
	# One that points nowhere, which Wine shows as no file at all: cmd's
	# > makes the file it names, and so does the run.
	rm -rf "$scratch/elsewhere" "$scratch/through"
	mkdir -p "$scratch/elsewhere" "$scratch/through"
	ln -s ../elsewhere/results "$scratch/through/deriv_data"
	start through $'1000\n0\n1\n\n\n'
	if [ "$status" = 0 ] && [ -L "$dir/deriv_data" ] && cmp -s "$scratch/elsewhere/results" "$reference" &&
		[ "$(ls -A "$scratch/elsewhere")" = results ]; then
		ok
	else
		bad through-nowhere "status $status, $(ls -lA "$scratch/through" "$scratch/elsewhere")"
	fi
	left through
	fresh linked
	ln "$scratch/linked/deriv_data" "$scratch/linked.other"
	before=$(stat -c %i "$scratch/linked/deriv_data")
	start linked $'1000\n0\n1\n\n\n'
	if [ "$status" = 0 ] && cmp -s "$scratch/linked.other" "$reference" &&
		[ "$(stat -c %i "$dir/deriv_data")" = "$before" ]; then ok; else bad linked "status $status"; fi
	left linked
	if [ "$(id -u)" = 0 ]; then
		fresh other
		chown 65534:65534 "$scratch/other/deriv_data"
		before=$(stat -c %i "$scratch/other/deriv_data")
		start other $'1000\n0\n1\n\n\n'
		if [ "$status" = 0 ] && cmp -s "$dir/deriv_data" "$reference" &&
			[ "$(stat -c %i:%u "$dir/deriv_data")" = "$before:65534" ]; then ok; else
			bad other "status $status, $(ls -li "$dir/deriv_data")"
		fi
		left other
	else
		skip "not root: another user's table is skipped"
	fi

	# A folder whose names cannot be removed or renamed (append-only,
	# chattr +a): an old table is written in place there, the same file,
	# and a new one is made at its name, as cmd's > makes it; nothing is
	# left beside either.
	for kind in old new; do
		rm -rf "$scratch/appendonly"
		if [ $kind = old ]; then fresh appendonly; else mkdir -p "$scratch/appendonly"; fi
		before=$(stat -c %i "$scratch/appendonly/deriv_data" 2>/dev/null)
		if ! chattr +a "$scratch/appendonly" 2>/dev/null; then
			skip "no chattr +a here: the append-only folder is skipped"
			break
		fi
		start appendonly $'1000\n0\n1\n\n\n'
		chattr -a "$scratch/appendonly"
		if [ "$status" = 0 ] && cmp -s "$dir/deriv_data" "$reference" &&
			{ [ $kind = new ] || [ "$(stat -c %i "$dir/deriv_data")" = "$before" ]; }; then ok; else
			bad "append-only-$kind" "status $status, $(cat "$dir/stderr")"
		fi
		left "append-only-$kind"
	done
fi

finish
