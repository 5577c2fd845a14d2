# Who may write the table where, end to end, with the shell as the
# oracle.  For each case two identical folders are set up; in one the
# program saves its table, in the other the same user's own shell writes
# that table with `>`.  They must succeed or fail alike, for the same
# reason, and leave the same files: kinds, owners, groups, modes, link
# counts, ACLs, user attributes and contents, and the same bytes on
# standard output.  The program replaces the file by a new one only
# where nothing else could tell: each case also says which way its table
# goes, and the inodes must show it.
. "$(dirname "$0")/lib.sh"
unixonly "files have no POSIX owner, mode or ACL, and Wine keeps no access list"
# The order of names as the C locale has it.  The program gives the
# system's reasons in Italian, from a table of its own; bash, its oracle,
# gives them from the C library's Italian catalogue, under that locale.
export LC_ALL=C
italian=$(locale -a 2>/dev/null | grep -ix 'it_IT\.utf-\?8' | head -n 1)

if [ "$(id -u)" != 0 ]; then
	echo "not root: other users' files and runs cannot be set up, so the rights are not tried"
	exit 77
fi
if [ -z "$italian" ]; then
	echo "no Italian locale (it_IT.UTF-8), in which the shell would give the program's reasons: the rights are not tried"
	exit 77
fi
for tool in setfacl getfacl setfattr getfattr setpriv; do
	if ! command -v $tool >/dev/null; then
		echo "no $tool (Debian's acl, attr and util-linux): the rights are not tried"
		exit 77
	fi
done

# Numeric ids that need no accounts: the unprivileged runner, another
# user, and a group the runner is not in.
user=50001
other=50002
group=50003

chmod 755 "$scratch"
probe="$scratch/probe"
: >"$probe"
if ! setfacl -m "u:$other:r" "$probe" 2>/dev/null || ! setfattr -n user.probe -v 1 "$probe" 2>/dev/null; then
	echo "the scratch folder's file system takes no ACL or no user attribute: the rights are not tried"
	exit 77
fi

# Every user may run the program and read the table it writes.  It lies
# in a tree of the scratch's own, whose ../share holds nothing: beside
# /tmp it would look for its scripts in whatever /tmp/share another user
# made, and rightly say so on standard error.
cp "$deriv" "$scratch/bin/deriv"
chmod 755 "$scratch/bin" "$scratch/bin/deriv"
mkdir "$scratch/quiet"
printf '#!/bin/sh\nexit 0\n' >"$scratch/quiet/gnuplot"
chmod 755 "$scratch/quiet" "$scratch/quiet/gnuplot"
start reference $'4\n0\n1\n\n\n'
if [ "$status" != 0 ]; then
	bad reference "status $status: $(cat "$dir/stderr")"
	finish
	exit
fi
cp "$dir/deriv_data" "$scratch/table"
chmod 644 "$scratch/table"
export DERIV="$scratch/bin/deriv" QUIET="$scratch/quiet" TABLE="$scratch/table" LAUNCH="$launch" ITALIAN="$italian"

# side.sh deriv|shell DIR OUT: in DIR the program saves its table, or
# the shell writes the same table with >.  Standard output is a pipe of
# the caller's, where /dev/stdout leads.
cat >"$scratch/side.sh" <<'SIDE'
set -o pipefail
umask "$UMASK"
cd "$2" || exit 1
if [ "$1" = deriv ]; then
	printf '4\n0\n1\n\n\n' | PATH="$QUIET" $LAUNCH "$DERIV" 2>"$3/stderr" | cat >"$3/stdout"
else
	LC_ALL=$ITALIAN bash -c 'cat "$1" >deriv_data' bash "$TABLE" 2>"$3/stderr" | cat >"$3/stdout"
fi
echo $? >"$3/status"
SIDE

# The sticky cases need the kernel's protection of links and files in
# shared folders: set where it is off, and put back at the end.  That is
# the whole machine's setting, so one run at a time holds it (a lock in
# root's own /run): another run's end cannot turn it off in the middle
# of this one.
if [ -d /run ] && exec 9>>/run/deriv-rights.lock; then
	flock 9
fi
sysctls=()
mounts=()
flagged=()
holders=()
leasewas=
cleanup() {
	local m s
	unflag
	# One that a process still works in goes when that process ends.
	for m in ${mounts[@]+"${mounts[@]}"}; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
	for s in ${sysctls[@]+"${sysctls[@]}"}; do echo 0 >"/proc/sys/fs/$s"; done
	[ -z "$leasewas" ] || echo "$leasewas" >/proc/sys/fs/lease-break-time
	rm -rf "$scratch"
}
# The folders given flags by a case, and the holders of its leases, let
# go of at its end.
unflag() {
	local f p
	for f in ${flagged[@]+"${flagged[@]}"}; do chattr -ai "$f" 2>/dev/null; done
	for p in ${holders[@]+"${holders[@]}"}; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
	flagged=()
	holders=()
}
trap cleanup EXIT
sticky=yes
for s in protected_symlinks protected_regular; do
	was=$(cat "/proc/sys/fs/$s" 2>/dev/null) || was=
	if [ "$was" = 0 ] && echo 1 2>/dev/null >"/proc/sys/fs/$s"; then
		sysctls+=("$s")
	elif [ -z "$was" ] || [ "$was" = 0 ]; then
		sticky=no
	fi
done
[ $sticky = yes ] || skip "fs.protected_symlinks and fs.protected_regular cannot be set: the sticky folder is not tried"
# A leased table is let go by its holder, or broken by the kernel, after
# fs.lease-break-time seconds: one second while the cases run.
if was=$(cat /proc/sys/fs/lease-break-time 2>/dev/null) && echo 1 2>/dev/null >/proc/sys/fs/lease-break-time; then
	leasewas=$was
fi
python=$(command -v python3 || true)

# As the runner (0 for root): the unprivileged one with no other group.
as() {
	local id=$1
	shift
	if [ "$id" = 0 ]; then "$@"; else setpriv --reuid "$id" --regid "$id" --clear-groups -- "$@"; fi
}

# Helpers of the set-ups, run in each side's folder, which holds dir/
# (where the table is saved) and other/, both the runner's, mode 755.
# old FILE OWNER[:GROUP] MODE: an old table, of the owner's own group
# unless another is given.
old() {
	printf ' an old\n table\n' >"$1"
	case $2 in *:*) chown "$2" "$1" ;; *) chown "$2:$2" "$1" ;; esac
	chmod "$3" "$1"
}
# sticky: dir is a shared folder, root's, mode 1777.
sticky() {
	chown 0:0 dir
	chmod 1777 dir
}
# bindmount FILE NAME: FILE mounted over NAME, where rename says EBUSY.
bindmount() {
	# Listed first, so that an end during the mount lets go of it too.
	mounts+=("$PWD/$2")
	if ! mount --bind "$1" "$2" 2>/dev/null; then
		unset 'mounts[-1]'
		unmountable="no bind mount here"
		return 1
	fi
}

# rebind STORE OPTION...: dir, moved to STORE, shown again at dir by
# bindfs with the options.
rebind() {
	local store=$1
	shift
	if ! command -v bindfs >/dev/null; then
		unmountable="no bindfs"
		return 1
	fi
	mv dir "$store" && mkdir dir || return
	chown --reference="$store" dir
	mounts+=("$PWD/dir")
	if ! bindfs "$@" "$store" dir 2>/dev/null; then
		unset 'mounts[-1]'
		unmountable="no FUSE here"
		return 1
	fi
}

# chmoddeny: dir, moved aside, shown again by bindfs refusing every
# chmod there, as vfat and some network file systems do.
chmoddeny() { rebind "$PWD.store" --chmod-deny; }

# hidebind OPTION...: dir shown again by bindfs with the options: one
# that hides every extended attribute (ACLs among them), as NFS hides
# ACLs; one that answers chown or chmod with success and does nothing,
# as some FUSE and network file systems do.  The store is beside dir and
# reported too: what the file system hides still counts.
hidebind() { rebind store "$@"; }

# folderflag FLAG: dir given an inode flag, a (append-only: no name in it
# may be renamed or removed) or i (immutable: no name added either).
folderflag() {
	if ! chattr "+$1" dir 2>/dev/null; then
		unmountable="no chattr +$1 here"
		return 1
	fi
	flagged+=("$PWD/dir")
}

# lease FILE [again]: a read lease on FILE, as Samba's oplocks and NFS
# delegations take, held by another process (root's): one that never lets
# it go, which the kernel breaks after fs.lease-break-time; or, with
# again, one that lets it go as soon as it is asked and takes it again at
# once, as soon as no one holds the file open for writing.
lease() {
	if [ -z "$leasewas" ] || [ -z "$python" ]; then
		unmountable="no python3, or fs.lease-break-time cannot be set"
		return 1
	fi
	local ready="$PWD.lease"
	rm -f "$ready"
	"$python" - "$1" "$ready" "${2:-}" <<'PY' &
import fcntl, os, signal, sys, time
setlease = getattr(fcntl, "F_SETLEASE", 1024)
fd = os.open(sys.argv[1], os.O_RDONLY)
def again(sig, frame):
    fcntl.fcntl(fd, setlease, fcntl.F_UNLCK)
    while True:
        try:
            fcntl.fcntl(fd, setlease, fcntl.F_RDLCK)
            return
        except OSError:
            time.sleep(0.001)
signal.signal(signal.SIGIO, again if sys.argv[3] == "again" else signal.SIG_IGN)
fcntl.fcntl(fd, setlease, fcntl.F_RDLCK)
open(sys.argv[2], "w").close()
time.sleep(60)
PY
	holders+=($!)
	local i
	for i in $(seq 50); do [ -e "$ready" ] && return 0; sleep 0.1; done
	unmountable="no lease taken"
	return 1
}

# The files under a side, with everything that the two ways of writing
# must agree on.
report() {
	local out="$1/out-$2"
	if [ "$(cat "$out/status")" = 0 ]; then
		echo ok
	else
		# The program's words and the shell's, then the system's reason.
		sed -e 's/^deriv: impossibile creare deriv_data: /cannot create: /' \
			-e 's/^deriv: errore di scrittura su deriv_data: /cannot write: /' \
			-e 's/^bash: riga [0-9]*: deriv_data: /cannot create: /' \
			-e 's/^cat: errore di scrittura: /cannot write: /' "$out/stderr"
	fi
	echo "-- standard output, less the dialogue"
	grep -v -e '^ Introduci' -e '^ Errore Massimo' -e '^ I dati' -e '^ Press Return' "$out/stdout"
	(
		cd "$1/$2" || exit
		echo "-- kinds, owners, groups, modes, links"
		# A link into the side's own tree is named from its top.
		find . -mindepth 1 -printf '%p %y %U %G %m %n %l\n' | sort | sed "s|$1/$2/|@/|"
		echo "-- contents"
		find . -type f -print0 | sort -z | xargs -0r md5sum
		echo "-- ACLs, user and trusted attributes, inode flags"
		find . -mindepth 1 \( -type f -o -type d \) -print0 | sort -z | xargs -0r getfacl -P -n 2>&1
		find . -type f -print0 | sort -z | xargs -0r getfattr -h -d -m '^(user|trusted)\.' 2>&1
		find . -type f -print0 | sort -z | xargs -0r lsattr 2>&1
	)
}

inodes() { (cd "$1" && find . -mindepth 1 -printf '%p %i\n' | sort); }

# onecase NAME RUNNER WANT SETUP: one case, as the runner's id; WANT is
# whole (deriv_data is a new file, nothing else is), inplace (no file is
# replaced) or fail.
onecase() {
	local name=$1 me=$2 want=$3 setup=$4 c="$scratch/cases/$1" side
	UMASK=022
	for side in deriv shell; do
		mkdir -p "$c/$side/dir" "$c/$side/other" "$c/out-$side"
		chown "$me:$me" "$c/$side/dir" "$c/$side/other" "$c/out-$side"
		cd "$c/$side" || return
		unmountable=
		if ! eval "$setup" </dev/null; then
			cd "$scratch" || return
			if [ -n "$unmountable" ]; then
				skip "$name: $unmountable, skipped"
			else
				bad "$name" "cannot be set up"
			fi
			return
		fi
	done
	cd "$scratch" || return
	local before after
	before=$(inodes "$c/deriv")
	for side in deriv shell; do
		as "$me" env UMASK="$UMASK" bash "$scratch/side.sh" $side "$c/$side/dir" "$c/out-$side" </dev/null
	done
	after=$(inodes "$c/deriv")
	for side in deriv shell; do
		report "$c" $side >"$c/$side.report"
	done
	if cmp -s "$c/shell.report" "$c/deriv.report"; then ok; else
		bad "$name" "the program (>) and the shell (<) differ:
$(diff "$c/shell.report" "$c/deriv.report")"
	fi

	# Which files were replaced (there before and after, as another
	# inode), and which are new.
	local replaced new status
	replaced=$(join <(echo "$before") <(echo "$after") | awk '$2 != $3 { printf "%s ", $1 }')
	new=$(join -v 2 <(echo "$before") <(echo "$after") | awk '{ printf "%s ", $1 }')
	status=$(cat "$c/out-deriv/status")
	local table="$c/deriv/dir/deriv_data" got
	case $want in
	whole)
		[ "$status" = 0 ] && [ -f "$table" ] && [ ! -L "$table" ] &&
			{ [ "$replaced" = './dir/deriv_data ' ] || { [ -z "$replaced" ] && [ "$new" = './dir/deriv_data ' ]; }; } ;;
	inplace)
		[ "$status" = 0 ] && [ -z "$replaced" ] && [ "${new#*./dir/deriv_data }" = "$new" ] ;;
	fail)
		[ "$status" != 0 ] && [ -z "$replaced$new" ] ;;
	esac
	got=$?
	if [ $got = 0 ]; then ok; else
		bad "$name" "not $want: status $status, replaced: ${replaced:-none}, new: ${new:-none}"
	fi
	unflag
	for m in ${mounts[@]+"${mounts[@]}"}; do umount "$m"; done
	mounts=()
}

# name | as the unprivileged user | as root | set-up (in each side's
# folder; $me is the runner, $other another user, $group a group the
# runner is not in).  "whole": replaced by a new file; "inplace":
# written in place; "fail": refused, as the shell is; "-": not tried.
while IFS='|' read -r name asuser asroot setup; do
	case $name in '' | '#'*) continue ;; esac
	for runner in user root; do
		if [ $runner = user ]; then me=$user want=$asuser; else me=0 want=$asroot; fi
		[ "$want" = - ] && continue
		case $name in sticky-*) [ $sticky = yes ] || continue ;; esac
		onecase "$runner-$name" "$me" "$want" "$setup"
	done
done <<'CASES'
# No table yet: a new file, shaped by the umask or the folder's default ACL.
missing|whole|whole|:
missing-umask-077|whole|whole|UMASK=077
missing-default-acl|whole|whole|setfacl -d -m "u:$other:rw,g::r,o::-" dir
# The runner's own table, of each mode.
own-644|whole|whole|old dir/deriv_data $me 644
own-600|whole|whole|old dir/deriv_data $me 600
own-444|fail|whole|old dir/deriv_data $me 444
own-4777|inplace|inplace|old dir/deriv_data $me 4777
own-2775|inplace|inplace|old dir/deriv_data $me 2775
own-1644|inplace|inplace|old dir/deriv_data $me 1644
# Another's table, or one of a group not the runner's.
other-666|inplace|whole|old dir/deriv_data $other 666
other-644|fail|whole|old dir/deriv_data $other 644
other-4777|inplace|inplace|old dir/deriv_data $other 4777
other-2775|fail|inplace|old dir/deriv_data $other:$other 2775
root-666|inplace|whole|old dir/deriv_data 0:0 666
root-600|fail|whole|old dir/deriv_data 0:0 600
group-664|inplace|whole|old dir/deriv_data $me:$group 664
# ACLs: a named user; one that lets the runner write another's table;
# a mask below the group's bits; a folder's default, not the old table's.
acl-named|whole|whole|old dir/deriv_data $me 640 && setfacl -m "u:$other:r" dir/deriv_data
acl-writer|inplace|whole|old dir/deriv_data $other 640 && setfacl -m "u:$me:rw" dir/deriv_data
acl-mask|whole|whole|old dir/deriv_data $me 664 && setfacl -m "u:$other:rw,m::r" dir/deriv_data
acl-default|whole|whole|old dir/deriv_data $me 640 && setfacl -d -m "u:$other:rw" dir
attributes|whole|whole|old dir/deriv_data $me 644 && setfattr -n user.origin -v lab dir/deriv_data && setfattr -n user.empty dir/deriv_data
# Other kinds: a second name, links, a folder, a mounted file.
hardlink|inplace|inplace|old dir/deriv_data $me 644 && ln dir/deriv_data other/second
symlink|inplace|inplace|old other/target $me 644 && as $me ln -s ../other/target dir/deriv_data
symlink-absolute|inplace|inplace|old other/target $me 644 && as $me ln -s "$PWD/other/target" dir/deriv_data
symlink-to-others|fail|inplace|old other/target $other 644 && as $me ln -s ../other/target dir/deriv_data
dangling|inplace|inplace|as $me ln -s ../other/new dir/deriv_data
dangling-nowhere|fail|fail|as $me ln -s ../missing/new dir/deriv_data
stdout|inplace|inplace|as $me ln -s /dev/stdout dir/deriv_data
devnull|inplace|inplace|as $me ln -s /dev/null dir/deriv_data
devfull|fail|fail|as $me ln -s /dev/full dir/deriv_data
directory|fail|fail|mkdir dir/deriv_data
mounted|inplace|inplace|old dir/deriv_data $me 644 && old other/mounted $me 600 && bindmount other/mounted dir/deriv_data
# A file system that refuses chmod, or one that shows no inode flags:
# a table that a new file may lack something of is written in place;
# where there is none, a new file is made.
chmod-denied-600|inplace|inplace|old dir/deriv_data $me 600 && chmoddeny
chmod-denied-644|inplace|inplace|old dir/deriv_data $me 644 && chmoddeny
chmod-denied-missing|whole|whole|chmoddeny
# What a file system does not say is not taken as nothing, nor what it
# does not do as done: an ACL hidden, a chown or chmod answered and
# ignored.  Each such table is written in place.
xattr-none-acl|inplace|inplace|old dir/deriv_data $me 644 && setfacl -m "u:$other:-" dir/deriv_data && hidebind --xattr-none
chown-ignored|inplace|inplace|old dir/deriv_data $me 644 && hidebind --chown-ignore
chmod-ignored|inplace|inplace|old dir/deriv_data $me 644 && hidebind --chmod-ignore
# A folder whose names cannot be renamed or removed: seen before any new
# file is made there, and nothing is left in it.
append-only-own|inplace|inplace|old dir/deriv_data $me 644 && folderflag a
append-only-missing|whole|whole|folderflag a
immutable-own|inplace|inplace|old dir/deriv_data $me 644 && folderflag i
# What a new file must be given besides the rights: trusted attributes
# (which only root can list), inode flags, the user attributes of a
# table that the runner may write but not read.
trusted|-|whole|old dir/deriv_data $me 644 && setfattr -n trusted.origin -v lab dir/deriv_data
inode-flags|whole|whole|old dir/deriv_data $me 644 && chattr +dAs dir/deriv_data
write-only-attributes|inplace|whole|old dir/deriv_data $me 200 && setfattr -n user.origin -v lab dir/deriv_data
# A table leased by another process, which holds it open: written in
# place, opened as the shell opens it once the kernel has broken the
# lease, or once its holder has let it go, who then takes it again at
# once.
leased|inplace|inplace|old dir/deriv_data $me 644 && lease dir/deriv_data
leased-again|inplace|inplace|old dir/deriv_data $me 644 && lease dir/deriv_data again
# A folder without write permission: the runner's own table in place.
readonly-own|inplace|whole|old dir/deriv_data $me 644 && chmod 555 dir
readonly-missing|fail|whole|chmod 555 dir
readonly-other|inplace|whole|old dir/deriv_data $other 666 && chmod 555 dir
# A shared sticky folder, root's: another's links are not followed nor
# another's files opened to be written, by root either.
sticky-missing|whole|whole|sticky
sticky-own|whole|whole|sticky && old dir/deriv_data $me 644
sticky-others-666|fail|fail|sticky && old dir/deriv_data $other 666
sticky-others-link|fail|fail|sticky && old other/target $me 666 && as $other ln -s ../other/target dir/deriv_data
sticky-others-dangling|fail|fail|sticky && as $other ln -s ../other/planted dir/deriv_data
sticky-own-link|inplace|inplace|sticky && old other/target $me 644 && as $me ln -s ../other/target dir/deriv_data
sticky-hardlink|inplace|inplace|sticky && old dir/deriv_data $me 644 && ln dir/deriv_data other/second
CASES
# Where the runner may not write, the line says so in Italian.
got=$(cat "$scratch/cases/user-readonly-missing/out-deriv/stderr")
if [ "$got" = 'deriv: impossibile creare deriv_data: Permesso negato' ]; then ok; else
	bad readonly-missing-reason "$got"
fi

# Another member of a shared folder's group, watching it (inotify) and
# opening each new file the moment it appears, never holds a descriptor
# that he could not have had after `>`: the runner's private table is
# saved over and over, with the umask that lets the group write and with
# a default ACL that gives the group read and write.
if [ -n "${DERIV_WATCHER:-}" ] && [ -x "$DERIV_WATCHER" ]; then
	cp "$DERIV_WATCHER" "$scratch/watcher"
	chmod 755 "$scratch/watcher"
	for way in umask-002 default-acl; do
		shared="$scratch/shared-$way"
		mkdir "$shared"
		chown "0:$group" "$shared"
		chmod 2775 "$shared"
		[ $way = default-acl ] && setfacl -d -m "g::rw,o::-" "$shared"
		old "$shared/deriv_data" "$user:$group" 600
		setpriv --reuid "$other" --regid "$other" --groups "$group" -- \
			"$scratch/watcher" "$shared" 60 >"$shared.watch" 2>&1 &
		watching=$!
		for i in $(seq 50); do grep -qx ready "$shared.watch" && break; sleep 0.1; done
		for i in $(seq 200); do
			(cd "$shared" && printf '4\n0\n1\n\n\n' | setpriv --reuid "$user" --regid "$user" \
				--groups "$group" -- env PATH="$QUIET" "$BASH" -c 'umask 002 && exec "$@"' sh \
				$launch "$DERIV" >/dev/null 2>&1)
		done
		kill "$watching" 2>/dev/null
		wait "$watching" 2>/dev/null
		opened=$(grep -cv -x ready "$shared.watch")
		kept=$(stat -c "%u:%g %a" "$shared/deriv_data")
		if grep -qx ready "$shared.watch" && [ "$opened" = 0 ] &&
			[ "$kept" = "$user:$group 600" ] && cmp -s "$shared/deriv_data" "$TABLE"; then
			ok
		else
			bad "watched-$way" "the watcher opened $opened new files ($(grep -c '^rw ' "$shared.watch") to write); the table is $kept"
		fi
	done
else
	skip "no watcher built (none is for a program built for another machine): the watching group member is not tried"
fi

# The program's own scripts come only from a folder that no other user
# can have written: a build folder in a shared sticky folder, beside a
# share/deriv that another user made, takes its own scripts and says
# why it passed over the others.  The runner is the unprivileged one,
# or root where the case's name begins so; gnuplot, a stand-in, tells
# the folders it was given.
mkdir "$scratch/logger"
printf '#!/bin/sh\necho "${GNUPLOT_LIB:-none}" >>gnuplot.log\n' >"$scratch/logger/gnuplot"
chmod 755 "$scratch/logger" "$scratch/logger/gnuplot"
# scriptcase NAME WANT SETUP: in a fresh root folder of mode 1777, build/
# (the runner's, with the program and its scripts) and whatever SETUP
# makes there; WANT is the folder gnuplot is given (build, share or
# none) and the line on standard error, if any, less "deriv: ".
scriptcase() {
	local name=$1 want=$2 line=$3 setup=$4
	local t="$scratch/tmp-$name"
	mkdir -p "$t/build" "$t/run"
	chmod 1777 "$t"
	cp "$deriv" "$t/build/deriv"
	copyscripts "$t/build/"
	chown -R "$user:$user" "$t/build" "$t/run"
	chmod 755 "$t/build" "$t/run"
	if ! (cd "$t" && eval "$setup"); then
		bad "scripts-$name" "cannot be set up"
		return
	fi
	local runner=$user
	case $name in root-*) runner=0 ;; esac
	(cd "$t/run" && printf '4\n0\n1\n\n\n' | as "$runner" env -u GNUPLOT_LIB PATH="$scratch/logger" \
		$launch "$t/build/deriv" >stdout 2>stderr)
	local lib
	case $want in build) lib="$t/build" ;; share) lib="$t/share/deriv" ;; *) lib=none ;; esac
	local err=
	[ "$line" = - ] || err="deriv: ignorati gli script di ${line//@/$t}"
	if [ "$(cat "$t/run/gnuplot.log" 2>/dev/null)" = "$lib
$lib" ] && [ "$(cat "$t/run/stderr")" = "$err" ]; then ok; else
		bad "scripts-$name" "gnuplot was given $(tr '\n' ' ' <"$t/run/gnuplot.log"), standard error: $(cat "$t/run/stderr")"
	fi
}
# share SETUP...: share/deriv made with the scripts, then the owners and
# modes given.
share() { mkdir -p share/deriv && copyscripts share/deriv/ && chown -R "$user:$user" share; }
while IFS='|' read -r name want line setup; do
	case $name in '' | '#'*) continue ;; esac
	scriptcase "$name" "$want" "$line" "$setup"
done <<'SCRIPTCASES'
# None beside the build folder, or the runner's own: taken.
alone|build|-|:
share-own|share|-|share
# Another's share/deriv, or one that another user can write, or under a
# folder of another's; a script of another's, or a link.
share-planted|build|@/share/deriv: @/share/deriv appartiene a un altro utente|share && chown -R "$other:$other" share/deriv
share-writable|build|@/share/deriv: @/share/deriv è scrivibile da altri utenti|share && chmod 777 share/deriv
share-group-writable|build|@/share/deriv: @/share/deriv è scrivibile da altri utenti|share && chmod 775 share/deriv
share-under-others|build|@/share/deriv: @/share appartiene a un altro utente|share && chown "$other:$other" share
script-planted|build|@/share/deriv: @/share/deriv/errore.plt appartiene a un altro utente|share && chown "$other:$other" share/deriv/errore.plt
script-writable|build|@/share/deriv: @/share/deriv/deriv_common.plt è scrivibile da altri utenti|share && chmod 666 share/deriv/deriv_common.plt
script-link|build|@/share/deriv: @/share/deriv/deriv_plot.plt non è un file regolare|share && ln -sf ../../build/deriv_plot.plt share/deriv/deriv_plot.plt
# A build folder that others can write: no folder of the program's.
build-writable|none|@/build: @/build è scrivibile da altri utenti|chmod 777 build
# Every path that others may write, in the one line, so that one chmod
# go-w mends them all; a group that is not known as the owner's own (the
# runner has no account here) is another's.
all-writable|none|@/build: @/build, @/build/errore.plt e @/build/deriv_common.plt sono scrivibili da altri utenti|chmod 777 build && chmod 620 build/errore.plt && chmod 666 build/deriv_common.plt
above-writable|none|@/build: @ e @/build/deriv_plot.plt sono scrivibili da altri utenti|chmod 1770 . && chown "$user" . && chmod 664 build/deriv_plot.plt
# Root takes its own build's scripts, never another user's.
root-share-planted|build|@/share/deriv: @/share/deriv appartiene a un altro utente|chown -R 0:0 build && share && chown -R "$other:$other" share/deriv
root-users-build|none|@/build: @/build appartiene a un altro utente|:
SCRIPTCASES

# A table in a shared sticky folder of another user's, deriv_data his
# link to his file, which he leases; asked to let the lease go, he
# renames a third user's file over deriv_data and only then lets go, as
# the folder's owner may.  fs.protected_regular refuses the runner an
# O_CREAT open of the third user's file.  The program, as the shell
# beside it, writes the holder's file or is refused: the third user's
# file is never written.  Each open of the program's after its first,
# which starts the lease's break, is made 0.3 s late (strace), by when
# the holder has renamed.
third=50004
# renaminglease DIR [FROM TIMES]: the holder, DIR's owner, leasing
# DIR/target and renaming DIR/FROM (third) over DIR/deriv_data when
# asked to let go the TIMES-th time (the first); before, it lets go and
# takes the lease again at once.
renaminglease() {
	rm -f "$1.lease"
	setpriv --reuid "$other" --regid "$other" --clear-groups -- /usr/bin/python3 - "$1" "$1.lease" \
		"${2:-third}" "${3:-1}" <<'PY' &
import fcntl, os, signal, sys, time
setlease = getattr(fcntl, "F_SETLEASE", 1024)
fd = os.open(sys.argv[1] + "/target", os.O_RDONLY)
breaks = []
def swap(sig, frame):
    breaks.append(sig)
    if len(breaks) == int(sys.argv[4]):
        os.rename(sys.argv[1] + "/" + sys.argv[3], sys.argv[1] + "/deriv_data")
        fcntl.fcntl(fd, setlease, fcntl.F_UNLCK)
        return
    fcntl.fcntl(fd, setlease, fcntl.F_UNLCK)
    while True:
        try:
            fcntl.fcntl(fd, setlease, fcntl.F_RDLCK)
            return
        except OSError:
            time.sleep(0.001)
signal.signal(signal.SIGIO, swap)
fcntl.fcntl(fd, setlease, fcntl.F_RDLCK)
open(sys.argv[2], "w").close()
time.sleep(60)
PY
	holders+=($!)
	local i
	for i in $(seq 50); do [ -e "$1.lease" ] && return 0; sleep 0.1; done
	return 1
}
# (The system's python3, which another user may run.)
if [ $sticky = yes ] && [ -n "$leasewas" ] && [ -x /usr/bin/python3 ] && command -v strace >/dev/null &&
	[ -z "$launcher" ] && [ "$build" = plain ]; then
	late="$launch $(command -v strace) -qq -o /dev/null -P deriv_data -e trace=openat -e inject=openat:delay_enter=300000:when=2+"
	for side in deriv shell; do
		c="$scratch/renamed-$side"
		mkdir -p "$c/dir" "$c/out"
		chown "$other:$other" "$c" "$c/dir"
		chmod 1777 "$c/dir"
		chown "$user:$user" "$c/out"
		old "$c/dir/target" "$other" 666
		as "$other" ln -s target "$c/dir/deriv_data"
		printf ' the third user'"'"'s\n' >"$c/dir/third"
		chown "$third:$third" "$c/dir/third"
		chmod 666 "$c/dir/third"
		if ! renaminglease "$c/dir"; then
			bad renamed-lease "no lease taken"
			continue
		fi
		as "$user" env UMASK=022 LAUNCH="$late" bash "$scratch/side.sh" $side "$c/dir" "$c/out" </dev/null
		unflag
		# The third user's file, renamed or not; a status 0 wrote the
		# holder's.
		thirds=$(find "$c/dir" -user "$third")
		got=$(stat -c '%u %s' "$thirds")
		if [ "$got" = "$third 18" ] && [ "$(cat "$thirds")" = " the third user's" ] &&
			{ [ "$(cat "$c/out/status")" = 0 ] || grep -q 'Permesso negato' "$c/out/stderr"; }; then
			ok
		else
			bad "renamed-lease-$side" "status $(cat "$c/out/status"), $(cat "$c/out/stderr"), the third user's file $thirds: $got"
		fi
	done
	# A FIFO that the holder renames over the name as the program's
	# second open asks for the lease, after which he lets go: the open
	# made again, blocking, as the shell's, finds the FIFO, which no one
	# reads; the timer of fs.lease-break-time (1 s here) and 2 s ends it
	# as the file that would still block, and the run does not hang.
	c="$scratch/fifo-lease"
	mkdir -p "$c/dir" "$c/out"
	chown "$other:$other" "$c" "$c/dir"
	chmod 1777 "$c/dir"
	chown "$user:$user" "$c/out"
	old "$c/dir/target" "$other" 666
	ln "$c/dir/target" "$c/dir/deriv_data"
	mkfifo "$c/dir/fifo"
	chown "$other:$other" "$c/dir/fifo"
	chmod 666 "$c/dir/fifo"
	if renaminglease "$c/dir" fifo 2; then
		began=$(date +%s)
		as "$user" env UMASK=022 LAUNCH="$late" bash "$scratch/side.sh" deriv "$c/dir" "$c/out" </dev/null
		took=$(($(date +%s) - began))
		unflag
		if [ "$(cat "$c/out/status")" = 1 ] && [ "$took" -lt 30 ] && [ -p "$c/dir/deriv_data" ] &&
			grep -qx 'deriv: impossibile creare deriv_data: Risorsa temporaneamente non disponibile' "$c/out/stderr"; then
			ok
		else
			bad fifo-lease "status $(cat "$c/out/status") after $took s, $(tr '\n' ' ' <"$c/out/stderr")"
		fi
	else
		bad fifo-lease "no lease taken"
	fi
else
	skip "no sticky folder, fs.lease-break-time, python3 or strace, or an emulated program: the lease's rename is not tried"
fi

# A leased table saved where no /proc is mounted (a container's, a
# chroot's): written in place once its holder lets go, as the shell
# writes it.  A sanitizer's runtime reads /proc itself, so a sanitized
# program cannot be tried there.
if [ -n "$leasewas" ] && [ -n "$python" ] && [ "$build" != sanitized ] && unshare -m true 2>/dev/null; then
	c="$scratch/noproc"
	mkdir -p "$c/dir"
	old "$c/dir/deriv_data" 0 644
	(cd "$c" && lease dir/deriv_data) || bad noproc "no lease taken"
	(cd "$c/dir" && printf '4\n0\n1\n\n\n' | unshare -m sh -c \
		'mount -t tmpfs none /proc && PATH="$QUIET" exec $LAUNCH "$DERIV"' >"$c/stdout" 2>"$c/stderr")
	status=$?
	unflag
	if [ "$status" = 0 ] && cmp -s "$c/dir/deriv_data" "$TABLE"; then ok; else
		bad noproc "status $status, $(cat "$c/stderr")"
	fi
else
	skip "no lease or no unshare here, or a sanitized program: the table without /proc is not tried"
fi

finish
