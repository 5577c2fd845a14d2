# Shared by the end-to-end scripts: runs the built program in scratch
# folders with piped input and compares what it leaves.
#
#   bash SCRIPT DERIV SOURCE-DIR [plain|sanitized]
#
# DERIV_LAUNCHER, if set, is the command that runs a program built for
# another machine (qemu-aarch64 -L /usr/aarch64-linux-gnu, or Wine);
# $launch stands before every start of the program.  Each start has a
# time limit, $limit seconds: far more than any run takes, under an
# emulator too, so that only a hang meets it and no script hangs.
set -u
deriv=$(readlink -f "$1")
src=$(readlink -f "$2")
build=${3:-plain}
# Both by their whole paths, since some runs have a PATH of their own.
timeout=$(command -v timeout)
launcher=${DERIV_LAUNCHER:-}
if [ -n "$launcher" ]; then
	case $launcher in
	*' '*) launcher="$(command -v "${launcher%% *}") ${launcher#* }" ;;
	*) launcher=$(command -v "$launcher") ;;
	esac
fi
limit=120
launch="$timeout $limit $launcher"
pass=0
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# What the tools keep for a while in the temporary folder (R's session
# folder, valgrind's pipes, a shell's here-documents) goes with the
# scratch folder too; as in /tmp, every user may write there.
mkdir -m 1777 "$scratch/tmp"
export TMPDIR="$scratch/tmp"

# Nothing of the caller's own account changes a result: the tools find
# an empty home (no ~/.gnuplot, ~/.Rprofile, Python user site, ~/.manpath
# or ~/.octaverc), no terminal, scripts or fonts chosen for gnuplot, and
# no display to open windows on.  A case that wants GNUPLOT_LIB sets it.
mkdir "$scratch/home"
export HOME="$scratch/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME PYTHONPATH PYTHONUSERBASE \
	R_LIBS_USER R_PROFILE_USER R_ENVIRON_USER GNUTERM GNUPLOT_LIB GNUPLOT_FONTPATH \
	GNUPLOT_DEFAULT_GDFONT GNUPLOT_PS_DIR DISPLAY WAYLAND_DISPLAY

# A Windows build (deriv.exe) runs under Wine: its lines end in CR LF, its
# folders are Windows paths (Z: is Wine's /), and its command path is
# Wine's own, with the folders of WINEPATH before it.
windows=
case $deriv in *.exe) windows=yes ;; esac
# winpath PATH: the Windows path of a file of this system.
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
# winpaths FOLDERS: a list of folders parted by colons, as one parted by
# semicolons.
winpaths() {
	local out= d
	local IFS=:
	for d in $1; do out="$out${out:+;}$(winpath "$d")"; done
	printf '%s' "$out"
}

# unixonly REASON: a script that needs what Windows lacks ends here,
# skipped, on Windows, saying why.
unixonly() {
	if [ -n "$windows" ]; then
		echo "on Windows $1: skipped"
		exit 77
	fi
}

# A stand-in gnuplot, first on the path: it records its arguments and
# working folder, and with GNUPLOT_SAY set also writes them to its own
# standard output, which it shares with the program.  On Windows it is
# the program built for that (tests/gnuplot-standin.cc).
mkdir "$scratch/bin"
if [ -n "$windows" ]; then
	cp "$GNUPLOT_STANDIN" "$scratch/bin/gnuplot.exe"
	standin="$scratch/bin"
else
	cat >"$scratch/bin/gnuplot" <<'STANDIN'
#!/bin/sh
printf '%s in %s\n' "$*" "$(basename "$PWD")" >>"$GNUPLOT_LOG"
[ -n "${GNUPLOT_SAY:-}" ] && echo "[gnuplot $*]"
exit 0
STANDIN
	chmod +x "$scratch/bin/gnuplot"
	standin="$scratch/bin:$PATH"
fi
export GNUPLOT_LOG="$scratch/gnuplot.log"

Q=' Introduci il numero di campioni da utilizzare (MAX 1000):  '
L=" Introduci l'estremo inferiore :  "
U=" Introduci l'estremo superiore :  "
S=' I dati sono stati salvati nel file deriv_data'
P1=' Press Return per visualizzare il grafico'
P2=" Press Return per visualizzare il grafico dell'errore"
# The whole console of 4 intervals on [0, 1].
SESSION="$Q
$L
$U
 Errore Massimo: 0.09236014 quando k= 3 o x= 0.75
$S
$P1
$P2"
# upto N: the first N lines of that console.
upto() { printf '%s\n' "$SESSION" | head -n "$1"; }
# copyscripts DIR: the program's two graph scripts, and the file they
# share, copied into DIR.
copyscripts() { cp "$src/output/deriv_plot.plt" "$src/output/errore.plt" "$src/output/deriv_common.plt" "$1"; }

ok() { pass=$((pass + 1)); }
bad() { fail=$((fail + 1)); echo "FAIL $1: $2"; }
# skip WHY: a part of the script that cannot run here says why.  A
# script that left a part out and failed nothing ends as skipped (77,
# which ctest shows as such), never as passed.
skips=0
skip() { skips=$((skips + 1)); echo "$1"; }

# run [ARGS...]: the program, with a time limit, under RUNWITH if that is
# set (strace, say), with the stand-in gnuplot first on its command path,
# or the folders of RUNPATH (parted by colons) as its whole command path.
run() {
	if [ -n "$windows" ]; then
		WINEPATH=$(winpaths "${RUNPATH:-$standin}") GNUPLOT_LOG=$(winpath "$GNUPLOT_LOG") \
			"$timeout" "$limit" ${RUNWITH:-} $launcher "$deriv" "$@"
	else
		PATH="${RUNPATH:-$standin}" "$timeout" "$limit" ${RUNWITH:-} $launcher "$deriv" "$@"
	fi
}

# start NAME INPUT [ARGS...]: runs the program in the folder
# $scratch/NAME (made if missing) with INPUT as its standard input;
# sets $dir and $status.  LIMIT, if set, is a ulimit for the run.
start() {
	local name=$1 input=$2
	shift 2
	dir="$scratch/$name"
	mkdir -p "$dir"
	: >"$GNUPLOT_LOG"
	(cd "$dir" && { [ -z "${LIMIT:-}" ] || ulimit $LIMIT; } && printf '%s' "$input" |
		run "$@" >stdout 2>stderr)
	status=$?
}

# lines: standard input with each line ended as the program ends it, by
# CR LF on Windows.
lines() { if [ -n "$windows" ]; then sed 's/$/\r/'; else cat; fi; }

# same NAME FILE TEXT: the file holds exactly TEXT and a line end (or
# nothing, for an empty TEXT).
same() {
	local want="$scratch/want"
	if [ -n "$3" ]; then printf '%s\n' "$3" | lines >"$want"; else : >"$want"; fi
	if cmp -s "$2" "$want"; then ok; else bad "$1" "$(basename "$2") differs:
$(diff "$want" "$2" | head -n 20)"; fi
}

# notnotes FILE: the lines of FILE that are not the note on a bound
# read by rules its writer may not have meant (a decimal comma, a slash,
# a repeat count, an exponent's sign alone), the one line a run that
# succeeds may leave on standard error (one for each bound).
notnotes() {
	LC_ALL=C grep -avE '^deriv: ".*" letto come [^ ]*: (il separatore decimale è il punto|la barra chiude la risposta|il numero prima dell'\''asterisco è un fattore di ripetizione|il segno dopo le cifre introduce l'\''esponente, come la lettera E)$' "$1"
}

# check NAME STATUS INPUT STDOUT STDERR [ARGS...]: one whole run.
check() {
	local name=$1 want=$2 input=$3 out=$4 err=$5
	shift 5
	start "$name" "$input" "$@"
	if [ "$status" = "$want" ]; then ok; else bad "$name" "status $status, not $want"; fi
	same "$name" "$dir/stdout" "$out"
	same "$name" "$dir/stderr" "$err"
}

finish() {
	if [ "$skips" -eq 0 ]; then
		echo "$pass passed, $fail failed"
	else
		echo "$pass passed, $fail failed, $skips parts left out"
	fi
	[ "$fail" -eq 0 ] || return 1
	[ "$skips" -eq 0 ] || return 77
}
