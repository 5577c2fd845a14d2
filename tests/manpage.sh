# The manual pages, English and Italian, render without a warning, pass
# mandoc's lint, and show every section and the dialogue's texts as
# written, as groff and as man(1) show them.
. "$(dirname "$0")/lib.sh"

if ! command -v groff >/dev/null; then
	echo "groff is missing: skipped"
	exit 77
fi
command -v mandoc >/dev/null || skip "mandoc is missing: its lint is skipped"
command -v man >/dev/null || skip "man is missing: man -l is skipped"

# page NAME FILE SECTIONS: one page; SECTIONS are its headings in the
# order of man-pages(7), each ended by a blank.
page() {
	local name=$1 file=$2 sections=$3 out text want
	out=$(groff -man -ww -z "$file" 2>&1)
	if [ -z "$out" ]; then ok; else bad "$name groff" "$out"; fi
	if command -v mandoc >/dev/null; then
		out=$(mandoc -T lint "$file" 2>&1)
		if [ -z "$out" ]; then ok; else bad "$name mandoc" "$out"; fi
	fi
	for text in "$(groff -man -Tutf8 -P -cbou "$file" 2>&1)" \
		"$(command -v man >/dev/null && LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>&1)"; do
		[ -n "$text" ] || continue
		# What a reader sees: the dialogue's texts as written.
		for want in \
			'Introduci il numero di campioni da utilizzare (MAX 1000):' \
			"Introduci l'estremo inferiore :" "Introduci l'estremo superiore :" \
			'Errore Massimo: 0.09236014 quando k= 3 o x= 0.75' \
			'I dati sono stati salvati nel file deriv_data' \
			"Press Return per visualizzare il grafico dell'errore" \
			'deriv: "0,5" letto come 0: il separatore decimale è il punto' \
			'gnuplot -p deriv_plot.plt' 'gnuplot -p errore.plt'; do
			if printf '%s\n' "$text" | grep -qF -- "$want"; then ok; else bad "$name" "no \"$want\""; fi
		done
		local order
		order=$(printf '%s\n' "$text" | grep -E '^[A-Z][A-Z ]+$' | tr '\n' ' ')
		if [ "$order" = "$sections" ]; then ok; else bad "$name order" "sections as $order"; fi
	done
}
page english "$src/deriv.1" \
	'NAME SYNOPSIS DESCRIPTION DIALOGUE ANSWERS EXIT STATUS FILES ENVIRONMENT EXAMPLES SEE ALSO '
page italian "$src/man/it/man1/deriv.1" \
	'NOME SINTASSI DESCRIZIONE DIALOGO RISPOSTE CODICE DI USCITA FILE AMBIENTE ESEMPI VEDERE ANCHE '

finish
