# The manual page renders without a warning.
. "$(dirname "$0")/lib.sh"

if ! command -v groff >/dev/null; then
	echo "groff is missing: skipped"
	exit 77
fi
out=$(groff -man -ww -z "$src/deriv.1" 2>&1)
if [ -z "$out" ]; then ok; else bad groff "$out"; fi
# What a reader sees: every section, and the dialogue's texts as written.
text=$(groff -man -Tutf8 -P -cbou "$src/deriv.1" 2>&1)
for want in NAME SYNOPSIS DESCRIPTION DIALOGUE ANSWERS FILES 'EXIT STATUS' EXAMPLES \
	'Introduci il numero di campioni da utilizzare (MAX 1000):' \
	"Introduci l'estremo inferiore :" "Introduci l'estremo superiore :" \
	'Errore Massimo: 0.09236014 quando k= 3 o x= 0.75' \
	'I dati sono stati salvati nel file deriv_data' \
	"Press Return per visualizzare il grafico dell'errore" \
	'gnuplot -p deriv_plot.plt' 'gnuplot -p errore.plt'; do
	if printf '%s\n' "$text" | grep -qF -- "$want"; then ok; else bad manpage "no \"$want\""; fi
done

finish
