# The Windows packages of a build for Windows, under Wine: the ZIP holds
# what it should, and the NSIS installer, run silently in a Wine prefix of
# its own, installs under Program Files, puts bin\ on the user's PATH when
# asked, and its program finds both scripts from any folder; the
# uninstaller takes all of it away again.
#
#   bash tests/installer.sh BUILD-DIR    (after cpack in BUILD-DIR)
set -u
build=$(readlink -f "$1")
version=1.0
zip="$build/deriv-$version-win64.zip"
installer="$build/deriv-$version-win64.exe"
standin="$build/standin/gnuplot.exe"
for f in "$zip" "$installer" "$standin"; do
	if [ ! -f "$f" ]; then
		echo "FAIL: $f is missing (cpack in $build, with the tests built)"
		exit 1
	fi
done

pass=0
fail=0
ok() { pass=$((pass + 1)); }
bad() { fail=$((fail + 1)); echo "FAIL $1: $2"; }
scratch=$(mktemp -d)
# Wine keeps its server's folder and lock in the temporary folder: here
# the scratch one, which goes with the prefix once the server has ended.
mkdir "$scratch/tmp"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all TMPDIR="$scratch/tmp"
PATH=/usr/lib/wine:$PATH
trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; rm -rf "$scratch"' EXIT
# wine PROGRAM [ARGS...]: run to its end, and every process it started.
wine() { wine64 "$@" </dev/null; local s=$?; wineserver -w; return $s; }
# winpath PATH: the Windows path of a file of this system.
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# The ZIP: the program in bin\, the scripts in share\deriv\, its own
# short text in Italian and in English and the licence at its top, both
# READMEs with their pictures in doc\ and the pages they link to in
# doc\doc\, under one folder.
got=$(LC_ALL=C sort <<<"$(unzip -Z1 "$zip" | grep -v '/$')")
want="deriv-$version-win64/LEGGIMI.txt
deriv-$version-win64/LICENSE
deriv-$version-win64/README.txt
deriv-$version-win64/bin/deriv.exe
deriv-$version-win64/doc/LEGGIMI.md
deriv-$version-win64/doc/README.md
deriv-$version-win64/doc/deriv_plot.png
deriv-$version-win64/doc/doc/README.md
deriv-$version-win64/doc/doc/graphs.md
deriv-$version-win64/doc/doc/platforms.md
deriv-$version-win64/doc/doc/precision.md
deriv-$version-win64/doc/doc/speed.md
deriv-$version-win64/doc/doc/table.md
deriv-$version-win64/doc/doc/testing.md
deriv-$version-win64/doc/errore-arrotondamento.png
deriv-$version-win64/doc/errore.png
deriv-$version-win64/share/deriv/deriv_common.plt
deriv-$version-win64/share/deriv/deriv_plot.plt
deriv-$version-win64/share/deriv/errore.plt"
if [ "$got" = "$want" ]; then ok; else bad zip "it holds:
$got"; fi

# The ZIP's own texts speak to a student on Windows: UTF-8 with the
# byte-order mark by which every Notepad knows it, every line ended in
# CR LF as Notepad ends them, no word of Debian's tools or of manual
# pages.  They and the READMEs of doc\ hold the Command Prompt's lines
# that make a folder of the user's own, on no fixed drive, go into it
# and start the program of the ZIP by its whole path; each text's lines
# are run as written below.
mkdir -p "$scratch/zip"
unzip -q "$zip" -d "$scratch/zip"
texts="LEGGIMI.txt README.txt doc/LEGGIMI.md doc/README.md"
for text in $texts; do
	f="$scratch/zip/deriv-$version-win64/$text"
	case $text in
	*.txt)
		if [ "$(head -c 3 "$f" | od -An -tx1 | tr -d ' ')" = efbbbf ] &&
			iconv -f UTF-8 -t UTF-8 "$f" >/dev/null 2>&1 && ! grep -qv $'\r$' "$f"; then ok; else
			bad "$text" "not UTF-8 with a byte-order mark and CR LF line ends"
		fi
		if ! grep -qiwE 'apt-get|apt|sudo|cmake|man|Debian|Linux' "$f"; then ok; else
			bad "$text" "it speaks of $(grep -oiwE 'apt-get|apt|sudo|cmake|man|Debian|Linux' "$f" | head -n 1)"
		fi
		;;
	esac
	lines=$(tr -d '\r' <"$f" | sed -n 's/^ *\(mkdir "[^"]*"\|cd \/d "[^"]*"\|"%USERPROFILE%\\.*\)$/\1/p')
	made=$(sed -n '1s/^mkdir "%USERPROFILE%\\\([^"\\]*\)"$/\1/p' <<<"$lines")
	if [ "$(wc -l <<<"$lines")" = 3 ] && [ -n "$made" ] &&
		[ "$(sed -n 2p <<<"$lines")" = "cd /d \"%USERPROFILE%\\$made\"" ] &&
		[ "$(sed -n 3p <<<"$lines")" = "\"%USERPROFILE%\\deriv-$version-win64\\bin\\deriv.exe\"" ]; then ok; else
		bad "$text" "no mkdir and cd /d of a folder in the user's own, then start of bin\\deriv.exe by its path:
$lines"
	fi
	printf '%s\n' "$lines" | sed 's/$/\r/' >"$scratch/zip/${text#doc/}.bat"
done

# Every link of the ZIP's documents to a file finds it there.
unzipped="$scratch/zip/deriv-$version-win64"
while read -r md; do
	for link in $(grep -o '\]([^)#:]*)' "$md" | sed 's/^](\(.*\))$/\1/'); do
		if [ -e "$(dirname "$md")/$link" ]; then ok; else bad links "${md#"$unzipped/"} links to $link, not in the ZIP"; fi
	done
done < <(find "$unzipped" -name '*.md')

wineboot --init </dev/null >/dev/null 2>&1
wineserver -w

# The ZIP's program started as each of its texts says: the ZIP extracted
# into the user's folder, the text's lines run by cmd with the answers
# piped in, from that folder, where the text's folder is not yet, with a
# stand-in gnuplot on the path.  The program takes its own scripts from
# beside it, after the user's folders of GNUPLOT_LIB, and writes its
# table in the folder that the text made.
profile=$(wine cmd /c 'echo %USERPROFILE%' | tr -d '\r')
home="$WINEPREFIX/drive_c/users/${profile##*\\}"
unzip -q "$zip" -d "$home"
mkdir -p "$scratch/gnuplot"
cp "$standin" "$scratch/gnuplot/gnuplot.exe"
for text in $texts; do
	text=${text#doc/}
	made=$(sed -n 's/^mkdir "%USERPROFILE%\\\(.*\)"\r$/\1/p' "$scratch/zip/$text.bat")
	folder="$profile\\$made"
	rm -f "$scratch/report"
	[ -z "$made" ] || rm -rf "${home:?}/$made"
	(cd "$home" && printf '4\n0\n1\n\n\n' | GNUPLOT_LIB='C:\mine' GNUPLOT_REPORT=$(winpath "$scratch/report") \
		WINEPATH=$(winpath "$scratch/gnuplot") timeout 120 wine64 cmd /c "$(winpath "$scratch/zip/$text.bat")" \
		>"$scratch/zip/$text.out" 2>&1)
	status=$?
	wineserver -w
	got=$(grep -v '^program: ' "$scratch/report" 2>/dev/null)
	want="line: gnuplot -p deriv_plot.plt
folder: $folder
lib: C:\\mine;$profile\\deriv-$version-win64\\share\\deriv
line: gnuplot -p errore.plt
folder: $folder
lib: C:\\mine;$profile\\deriv-$version-win64\\share\\deriv"
	if [ "$status" = 0 ] && [ "$got" = "$want" ] &&
		grep -qxF $' Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\r' "$scratch/zip/$text.out"; then ok; else
		bad "$text" "its lines, run: status $status; gnuplot was started as:
$got
$(cat "$scratch/zip/$text.out")"
	fi
	if [ "$(tr -d '\r' <"$home/$made/deriv_data" 2>/dev/null | wc -l)" = 5 ]; then ok; else
		bad "$text" "no table in $folder"
	fi
done

# A silent install that asks for the PATH.
wine "$installer" /S /ADD_TO_PATH_CURRENT_USER >/dev/null 2>&1
status=$?
top="$WINEPREFIX/drive_c/Program Files/deriv"
for f in bin/deriv.exe share/deriv/deriv_plot.plt share/deriv/errore.plt share/deriv/deriv_common.plt \
	LEGGIMI.txt README.txt doc/README.md doc/LEGGIMI.md doc/errore.png LICENSE Uninstall.exe; do
	if [ "$status" = 0 ] && [ -f "$top/$f" ]; then ok; else bad install "status $status, no $f"; fi
done
# userpath: the PATH of HKCU\Environment.
userpath() { wine reg query 'HKCU\Environment' /v PATH 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_[A-Z_]*SZ *//p'; }
bin='C:\Program Files\deriv\bin'
if userpath | tr ';' '\n' | grep -qixF "$bin"; then ok; else bad path "not on the user's PATH: $(userpath)"; fi
# So the texts' step 4 is then the name alone.
mkdir -p "$home/esercizi"
rm -f "$home/esercizi/deriv_data"
printf 'cd /d "%%USERPROFILE%%\\esercizi"\r\nderiv\r\n' >"$scratch/onpath.bat"
printf '4\n0\n1\n\n\n' | timeout 120 wine64 cmd /c "$(winpath "$scratch/onpath.bat")" >"$scratch/onpath" 2>&1
status=$?
wineserver -w
if [ "$status" = 0 ] && grep -qxF $' Errore Massimo: 0.09236014 quando k= 3 o x= 0.75\r' "$scratch/onpath" &&
	[ -f "$home/esercizi/deriv_data" ]; then ok; else bad path "deriv alone, status $status:
$(cat "$scratch/onpath")"; fi

# The installed program, started from a folder of its own with a stand-in
# gnuplot on the path: both commands in that folder, and the program's
# scripts found after the user's own folders of GNUPLOT_LIB.
mkdir -p "$scratch/work" "$scratch/gnuplot"
cp "$standin" "$scratch/gnuplot/gnuplot.exe"
report="$scratch/report"
# session NAME: runs the installed program in $scratch/work; sets $status.
session() {
	rm -f "$report"
	(cd "$scratch/work" && printf '4\n0\n1\n\n\n' |
		GNUPLOT_REPORT=$(winpath "$report") timeout 120 wine64 "C:\\Program Files\\deriv\\bin\\deriv.exe" \
			>stdout 2>stderr)
	status=$?
	wineserver -w
}
lib='C:\Program Files\deriv\share\deriv'
folder=$(winpath "$scratch/work")
GNUPLOT_LIB='C:\mine;D:\theirs' WINEPATH=$(winpath "$scratch/gnuplot") session
got=$(grep -v '^program: ' "$report" 2>/dev/null)
want="line: gnuplot -p deriv_plot.plt
folder: $folder
lib: C:\\mine;D:\\theirs;$lib
line: gnuplot -p errore.plt
folder: $folder
lib: C:\\mine;D:\\theirs;$lib"
if [ "$status" = 0 ] && [ "$got" = "$want" ]; then ok; else bad installed "status $status; gnuplot was started as:
$got
$(cat "$scratch/work/stderr")"; fi
if [ "$(tr -d '\r' <"$scratch/work/deriv_data" | wc -l)" = 5 ]; then ok; else bad installed "no table in the folder"; fi

# Where the command path holds no gnuplot but gnuplot's installer has
# put one in its standard folder, that one runs.
mkdir -p "$WINEPREFIX/drive_c/Program Files/gnuplot/bin"
cp "$standin" "$WINEPREFIX/drive_c/Program Files/gnuplot/bin/gnuplot.exe"
(unset GNUPLOT_LIB WINEPATH; session)
got=$(sed -n 's/^program: //p' "$report" 2>/dev/null | sort | uniq -c | awk '{ $1 = $1; print }')
if [ "$got" = '2 C:\Program Files\gnuplot\bin\gnuplot.exe' ]; then ok; else bad standard "gnuplot started: ${got:-none}
$(cat "$scratch/work/stderr")"; fi

# The uninstaller takes the program and its PATH entry away.
wine "$top/Uninstall.exe" /S >/dev/null 2>&1
if [ ! -e "$top/bin/deriv.exe" ] && [ ! -e "$top/share/deriv/errore.plt" ]; then ok; else bad uninstall "$(ls -R "$top")"; fi
if ! userpath | tr ';' '\n' | grep -qixF "$bin"; then ok; else bad uninstall "still on the user's PATH: $(userpath)"; fi

echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
