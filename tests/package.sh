#!/usr/bin/env bash
# The Debian package and the installed program: builds the package with
# Debian's hardening flags, checks it with lintian, installs it (for real
# with dpkg where this runs as root, unpacked into a scratch root
# otherwise) and runs the installed deriv from a folder that holds no
# script, with the real gnuplot.  Then the same for a cmake --install into
# a scratch prefix that is moved elsewhere before it runs.
#
#   bash tests/package.sh SOURCE-DIR
set -uo pipefail
src=$(cd "${1:-.}" && pwd)
work=$(mktemp -d)
installed=
cleanup() {
	[ -n "$installed" ] && dpkg -r deriv >/dev/null
	rm -rf "$work"
}
trap cleanup EXIT
pass=0
fail=0
ok() { pass=$((pass + 1)); }
bad() { fail=$((fail + 1)); echo "FAIL $1: $2"; }

build="$work/build"
cmake -S "$src" -B "$build" -DDERIV_DEB=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=None \
	-DCMAKE_INSTALL_PREFIX=/usr >/dev/null &&
	cmake --build "$build" -j >/dev/null &&
	(cd "$build" && cpack -G DEB >/dev/null 2>&1) || { echo "package: the build failed" >&2; exit 1; }
deb=$(ls "$build"/deriv_*.deb)
dpkg-deb -I "$deb"

# Debian's own checks, pedantic ones too: not an error, not a warning.
if command -v lintian >/dev/null; then
	# lintian's own temporary folders go in the scratch tree, not /tmp.
	mkdir "$work/tmp"
	out=$(TMPDIR=$work/tmp lintian --pedantic --fail-on error,warning,pedantic "$deb" 2>&1)
	if [ $? = 0 ]; then ok; else bad lintian "$out"; fi
else
	echo "lintian is missing: its check is skipped"
fi
# The hardening that Debian's packages get.
# (Each output whole before grep, which may stop reading early.)
dyn=$(readelf -d "$build/deriv")
segments=$(readelf -lW "$build/deriv")
symbols=$(readelf -sW --dyn-syms "$build/deriv")
if grep -q 'BIND_NOW' <<<"$dyn" && grep -q GNU_RELRO <<<"$segments" &&
	grep -q '__stack_chk_fail\|_chk@' <<<"$symbols"; then
	ok
else
	bad hardening "no relro, bind-now or protected functions"
fi
# Built with Debian's flags, the library still imports no sine or cosine.
out=$(bash "$src/tests/imports.sh" nm "$build/libderivlib.a" 2>&1)
if [ $? = 0 ]; then ok; else bad imports "$out"; fi
# And it loads no C++ runtime, so the package depends on none; nor libm,
# which nothing of it calls.
out=$(bash "$src/tests/runtime.sh" -m "$build/deriv" readelf objdump 2>&1)
if [ $? = 0 ]; then ok; else bad runtime "$out"; fi
depends=$(dpkg-deb -f "$deb" Depends)
if grep -q 'libc6' <<<"$depends" && ! grep -q 'libstdc++\|libgcc\|libc++\|libunwind' <<<"$depends"; then
	ok
else
	bad depends "$depends"
fi
control=$(dpkg-deb -f "$deb" Recommends Maintainer)
if grep -qx 'Recommends: gnuplot' <<<"$control" && grep -q '<.*@.*>' <<<"$control"; then ok; else
	bad control "$control"
fi

if [ "$(id -u)" = 0 ] && ! dpkg -s deriv >/dev/null 2>&1; then
	dpkg -i "$deb" >/dev/null && installed=yes
	root=
else
	dpkg-deb -x "$deb" "$work/root"
	root="$work/root"
fi
for f in usr/bin/deriv usr/share/man/man1/deriv.1.gz usr/share/man/it/man1/deriv.1.gz \
	usr/share/deriv/deriv_plot.plt \
	usr/share/deriv/errore.plt usr/share/deriv/deriv_common.plt usr/share/doc/deriv/copyright \
	usr/share/doc/deriv/changelog.gz; do
	if [ -f "$root/$f" ]; then ok; else bad files "no $f"; fi
done

# man finds the installed pages, the Italian one under an Italian locale
# (where this machine has one) and the English one otherwise.
if ! command -v man >/dev/null; then
	echo "man is missing: the installed pages are not looked up"
else
	for lang in C.UTF-8 it_IT.UTF-8; do
		if [ $lang != C.UTF-8 ] && ! locale -a | grep -qix 'it_IT.utf-\?8'; then
			echo "no $lang locale here: the Italian page is not looked up"
			continue
		fi
		head=$(env -u LC_ALL -u LANGUAGE LANG=$lang MANPATH="$root/usr/share/man" man deriv 2>&1 | sed -n 3p)
		case $lang:$head in
		C.UTF-8:NAME | it_IT.UTF-8:NOME) ok ;;
		*) bad man "under $lang the page begins \"$head\"" ;;
		esac
	done
fi

title1='Derivata di sin(x): esatta e approssimata con differenze in avanti'
title2='Errore assoluto della derivata approssimata con differenze in avanti'
want=" Introduci il numero di campioni da utilizzare (MAX 1000):  
 Introduci l'estremo inferiore :  
 Introduci l'estremo superiore :  
 Errore Massimo: 0.09236014 quando k= 3 o x= 0.75
 I dati sono stati salvati nel file deriv_data
 Press Return per visualizzare il grafico"

# runs NAME DERIV: a whole session of DERIV in an empty folder, with the
# real gnuplot where it is here (a stand-in that says how it was started
# otherwise): both graphs drawn, no word on standard error.  gnuplot
# finds an empty home, no terminal chosen and no display.
runs() {
	local name=$1 prog=$2 dir="$work/run-$1"
	mkdir -p "$dir" "$work/home"
	(cd "$dir" && unset DISPLAY WAYLAND_DISPLAY GNUPLOT_LIB GNUTERM XDG_CONFIG_HOME &&
		printf '4\n0\n1\n\n\n' | HOME="$work/home" timeout 60 "$prog" >stdout 2>stderr)
	local status=$?
	if [ $status = 0 ] && [ ! -s "$dir/stderr" ] &&
		[ "$(head -n 6 "$dir/stdout")" = "$want" ] && [ "$(wc -l <"$dir/deriv_data")" = 5 ]; then
		ok
	else
		bad "$name" "status $status: $(head -n 20 "$dir/stderr" "$dir/stdout")"
	fi
	if [ -z "$gnuplot" ]; then
		return
	fi
	for t in "$title1" "$title2"; do
		if grep -qF "$t" "$dir/stdout"; then ok; else bad "$name" "no graph \"$t\""; fi
	done
	if [ ! -e "$dir/deriv_plot.plt" ] && [ ! -e "$dir/errore.plt" ] && [ ! -e "$dir/deriv_common.plt" ]; then ok; else
		bad "$name" "a script was left in the folder"
	fi
}
gnuplot=$(command -v gnuplot)
[ -n "$gnuplot" ] || echo "no gnuplot here: the graphs are not checked"

runs package "$root/usr/bin/deriv"

# Installed with cmake into a prefix, then moved: it still finds its
# scripts from where it is.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
runs moved "$work/moved/bin/deriv"

echo "package: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
