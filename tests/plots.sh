# The two graph views, end to end: with a stand-in gnuplot that records
# how it was started, and with none.  The real gnuplot on both scripts is
# realplots.sh.
. "$(dirname "$0")/lib.sh"

started() {
	if [ "$(cat "$GNUPLOT_LOG")" = "$2" ]; then ok; else bad "$1" "gnuplot started as:
$(cat "$GNUPLOT_LOG")"; fi
}

# The two command lines, in order, each in the folder of the run.
check commands 0 $'4\n0\n1\n\n\n' "$SESSION" ''
started commands "-p deriv_plot.plt in commands
-p errore.plt in commands"

# Text typed at a prompt changes nothing.
check typed 0 $'4\n0\n1\nerrore.plt\n; rm -rf .\n' "$SESSION" ''
started typed "-p deriv_plot.plt in typed
-p errore.plt in typed"

if [ -z "$windows" ]; then
	# The command line goes through the shell: /bin/sh gives gnuplot the
	# PWD it sets, which the program's own environment lacks here.
	mkdir -p "$scratch/shell"
	printf '#!/bin/sh\ntr "\\000" "\\n" </proc/$$/environ | sed -n "s/^PWD=/PWD /p" >>"$GNUPLOT_LOG"\n' \
		>"$scratch/shell/gnuplot"
	chmod +x "$scratch/shell/gnuplot"
	RUNWITH="env -u PWD" RUNPATH="$scratch/shell:$PATH" check shell 0 $'4\n0\n1\n\n\n' "$SESSION" ''
	started shell "PWD $scratch/shell
PWD $scratch/shell"

	# SIGINT or SIGQUIT sent to the whole process group while gnuplot
	# runs, as the terminal sends it, ends gnuplot alone, which gets the
	# signal with its own action: the run goes on to its end.
	mkdir -p "$scratch/signal"
	cat >"$scratch/signal/gnuplot" <<'STANDIN'
#!/bin/sh
trap 'echo "$1 $GNUPLOT_SIGNAL" >>"$GNUPLOT_LOG"; exit 2' "$GNUPLOT_SIGNAL"
kill -s "$GNUPLOT_SIGNAL" 0
echo "$1 not reached" >>"$GNUPLOT_LOG"
STANDIN
	chmod +x "$scratch/signal/gnuplot"
	for sig in INT QUIT; do
		GNUPLOT_SIGNAL=$sig RUNWITH=$(command -v setsid) RUNPATH="$scratch/signal" \
			check "signal-$sig" 0 $'4\n0\n1\n\n\n' "$SESSION" ''
		started "signal-$sig" "-p $sig
-p $sig"
	done
fi

# Each prompt comes only after the command before it has ended: what
# gnuplot writes lies between them, through a pipe too.
GNUPLOT_SAY=1 check order 0 $'4\n0\n1\n\n\n' "$(upto 6)
[gnuplot -p deriv_plot.plt]
$P2
[gnuplot -p errore.plt]" ''

# End of input at a prompt: that graph is not shown.
eofret="deriv: fine dell'input mentre si attendeva un Invio"
check first-prompt 1 $'4\n0\n1\n' "$(upto 6)" "$eofret"
started first-prompt ''
check second-prompt 1 $'4\n0\n1\n\n' "$SESSION" "$eofret"
started second-prompt "-p deriv_plot.plt in second-prompt"

# No gnuplot at all, or one that fails: the program, or gnuplot, says
# so and the run goes on to its end.  Without one the program says what
# to install: on Linux in one line at its start, on Windows at each
# start of gnuplot; there the stand-in fails when GNUPLOT_FAIL is set.
mkdir -p "$scratch/empty" "$scratch/failing"
if [ -n "$windows" ]; then
	cp "$GNUPLOT_STANDIN" "$scratch/failing/gnuplot.exe"
	export GNUPLOT_FAIL=1
	notfound='^deriv: impossibile avviare gnuplot: non si trova nel PATH; per i grafici installare gnuplot per Windows (www\.gnuplot\.info)'$'\r$'
else
	printf '#!/bin/sh\necho "gnuplot: cannot draw" >&2\nexit 1\n' >"$scratch/failing/gnuplot"
	chmod +x "$scratch/failing/gnuplot"
	notfound='^deriv: gnuplot non si trova nel PATH: per vedere i grafici installare gnuplot (su Debian e Ubuntu: sudo apt install gnuplot)$'
fi
RUNPATH="$scratch/empty" start missing $'4\n0\n1\n\n\n'
if [ "$status" = 0 ]; then ok; else bad missing "status $status"; fi
same missing "$dir/stdout" "$SESSION"
lines=2
[ -n "$windows" ] || lines=1
if [ "$(grep -c "$notfound" "$dir/stderr")" = $lines ] && [ "$(wc -l <"$dir/stderr")" = $lines ]; then ok; else
	bad missing "$(cat "$dir/stderr")"
fi
# With no PATH at all the shell looks in its own folders, and so does
# the program: where gnuplot lies there it says nothing (gnuplot draws
# as text, with no display).
if [ -z "$windows" ] && [ -x /usr/bin/gnuplot ]; then
	RUNWITH="env -u PATH" start nopath $'4\n0\n1\n\n\n'
	if [ "$status" = 0 ] && ! grep -q "$notfound" "$dir/stderr"; then ok; else
		bad nopath "status $status: $(head -c 300 "$dir/stderr")"
	fi
elif [ -z "$windows" ]; then
	skip "no /usr/bin/gnuplot: a run with no PATH is not tried"
fi
RUNPATH="$scratch/failing" check failing 0 $'4\n0\n1\n\n\n' "$SESSION" 'gnuplot: cannot draw
gnuplot: cannot draw'
unset GNUPLOT_FAIL

# The program's own script folder, the build's here, follows any folders
# that the user has put in GNUPLOT_LIB: parted by colons, or on Windows
# by semicolons, where the stand-in reports what it was given.
builddir=$(dirname "$deriv")
mkdir -p "$scratch/lib"
if [ -n "$windows" ]; then
	builddir=$(winpath "$builddir")
	cp "$GNUPLOT_STANDIN" "$scratch/lib/gnuplot.exe"
	export GNUPLOT_REPORT=$(winpath "$scratch/report")
	# The folders given, as the stand-in gives them back.
	given() { sed -n 's/^lib: //p' "$scratch/report"; rm -f "$scratch/report"; }
	libcases='unset - @
one C:\plots C:\plots;@
two C:\a;D:\b C:\a;D:\b;@'
else
	printf '#!/bin/sh\necho "$GNUPLOT_LIB" >>"$GNUPLOT_LOG"\n' >"$scratch/bin/gnuplot-lib"
	chmod +x "$scratch/bin/gnuplot-lib"
	ln -sf "$scratch/bin/gnuplot-lib" "$scratch/lib/gnuplot"
	given() { cat "$GNUPLOT_LOG"; }
	libcases='unset - @
one /opt/plots /opt/plots:@
two /a:/b /a:/b:@'
fi
while read -r name user want; do
	[ "$user" = - ] && user=
	want=${want//@/$builddir}
	GNUPLOT_LIB=$user RUNPATH="$scratch/lib:$PATH" start "lib-$name" $'4\n0\n1\n\n\n'
	got=$(given)
	if [ "$got" = "$want
$want" ]; then ok; else bad "lib-$name" "gnuplot was given: $got"; fi
done <<<"$libcases"
(unset GNUPLOT_LIB; RUNPATH="$scratch/lib:$PATH" start lib-none $'4\n0\n1\n\n\n'
 got=$(given)
 [ "$got" = "$builddir
$builddir" ] || echo "no GNUPLOT_LIB at all: $got") >"$scratch/none.out"
if [ ! -s "$scratch/none.out" ]; then ok; else bad lib-none "$(cat "$scratch/none.out")"; fi

if [ -n "$windows" ]; then
	# A gnuplot.bat and a gnuplot.exe left in the current folder are
	# never run: with no gnuplot on the command path the program says so;
	# with one, that one runs.  Either planted one would leave a mark.
	mkdir -p "$scratch/planted"
	cp "$GNUPLOT_STANDIN" "$scratch/planted/gnuplot.exe"
	printf 'echo planted>planted.bat.txt\r\n' >"$scratch/planted/gnuplot.bat"
	for runpath in "$scratch/empty" "$scratch/lib"; do
		rm -f "$scratch/report"
		RUNPATH=$runpath start planted $'4\n0\n1\n\n\n'
		ran=$(sed -n 's/^program: //p' "$scratch/report" 2>/dev/null | sort -u)
		if [ "$runpath" = "$scratch/empty" ]; then
			want=
			if [ "$(grep -c "$notfound" "$dir/stderr")" = 2 ]; then ok; else bad planted "$(cat "$dir/stderr")"; fi
		else
			want="$(winpath "$scratch/lib")\\gnuplot.exe"
		fi
		if [ "$status" = 0 ] && [ "$ran" = "$want" ] && [ ! -e "$dir/planted.bat.txt" ]; then ok; else
			bad planted "status $status, with ${runpath##*/} on the path: ran ${ran:-nothing}$(ls "$dir")"
		fi
	done

	# Installed in a folder with accented letters and blanks, started from
	# another: the scripts are found beside it, in ..\share\deriv.
	inst="$scratch/Perché così"
	mkdir -p "$inst/bin" "$inst/share/deriv"
	cp "$deriv" "$inst/bin/"
	copyscripts "$inst/share/deriv/"
	rm -f "$scratch/report"
	(unset GNUPLOT_LIB; deriv="$inst/bin/$(basename "$deriv")" RUNPATH="$scratch/lib" start accents $'4\n0\n1\n\n\n'
	 echo "$status" >"$scratch/accents.status")
	got=$(given)
	want=$(winpath "$inst/share/deriv")
	if [ "$(cat "$scratch/accents.status")" = 0 ] && [ "$got" = "$want
$want" ]; then ok; else bad accents "gnuplot was given: $got"; fi

	# Scripts only from a folder that no one else can have written: a
	# build folder under a folder open to all, whose share\deriv another
	# user made, or anyone may write, or holds a script that anyone may
	# write, has that folder passed over, with one line saying which and
	# why; the scripts of the program's own folder are taken then.
	open="$scratch/open"
	for case in other writable script; do
		if [ "$case" = other ] && [ "$(id -u)" != 0 ]; then
			skip "not root: a script folder of another user's is skipped"
			continue
		fi
		rm -rf "$open"
		mkdir -p "$open/build" "$open/share/deriv"
		chmod 1777 "$open"
		cp "$deriv" "$open/build/"
		copyscripts "$open/build/"
		copyscripts "$open/share/deriv/"
		folder=$(winpath "$open/share/deriv")
		case $case in
		other)
			chown -R 65534:65534 "$open/share/deriv"
			why="$folder appartiene a un altro utente" ;;
		writable)
			chmod 777 "$open/share/deriv"
			why="$folder è scrivibile da altri utenti" ;;
		script)
			chmod 666 "$open/share/deriv/errore.plt"
			why="$folder\errore.plt è scrivibile da altri utenti" ;;
		esac
		rm -f "$scratch/report"
		(unset GNUPLOT_LIB; deriv="$open/build/$(basename "$deriv")" RUNPATH="$scratch/lib" start "open-$case" $'4\n0\n1\n\n\n'
		 echo "$status" >"$scratch/open.status")
		got=$(given)
		want=$(winpath "$open/build")
		if [ "$(cat "$scratch/open.status")" = 0 ] && [ "$got" = "$want
$want" ]; then ok; else bad "open-$case" "gnuplot was given: $got"; fi
		same "open-$case" "$scratch/open-$case/stderr" "deriv: ignorati gli script di $folder: $why"
	done
	unset GNUPLOT_REPORT
fi

finish
