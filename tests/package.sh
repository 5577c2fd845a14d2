#!/usr/bin/env bash
# Builds the Debian package in BUILD, unpacks it into a scratch folder and
# runs the unpacked deriv once end to end, with the scripts it installs.
#
#   bash tests/package.sh BUILD
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/deriv_*.deb)
dpkg-deb -I "$deb"
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/deriv usr/share/man/man1/deriv.1 usr/share/deriv/deriv_plot.plt \
	usr/share/deriv/errore.plt; do
	[ -f "$work/root/$f" ] || { echo "package: no $f" >&2; exit 1; }
done

mkdir "$work/run" "$work/bin"
cp "$work/root/usr/share/deriv/"*.plt "$work/run"
# A stand-in gnuplot that only says how it was started.
printf '#!/bin/sh\necho "[gnuplot $*]"\n' >"$work/bin/gnuplot"
chmod +x "$work/bin/gnuplot"
out=$(cd "$work/run" && printf '4\n0\n1\n\n\n' | PATH="$work/bin:$PATH" "$work/root/usr/bin/deriv")
want=" Introduci il numero di campioni da utilizzare (MAX 1000):  
 Introduci l'estremo inferiore :  
 Introduci l'estremo superiore :  
 Errore Massimo: 0.09236014 quando k= 3 o x= 0.75
 I dati sono stati salvati nel file deriv_data
 Press Return per visualizzare il grafico
[gnuplot -p deriv_plot.plt]
 Press Return per visualizzare il grafico dell'errore
[gnuplot -p errore.plt]"
if [ "$out" != "$want" ] || [ "$(wc -l <"$work/run/deriv_data")" != 5 ]; then
	echo "package: the unpacked deriv did not run as it should:" >&2
	printf '%s\n' "$out" >&2
	exit 1
fi
echo "package: 1 passed, 0 failed"
