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
for want in NAME SYNOPSIS DESCRIPTION DIALOGUE ANSWERS 'EXIT STATUS' FILES ENVIRONMENT EXAMPLES \
	'Introduci il numero di campioni da utilizzare (MAX 1000):' \
	"Introduci l'estremo inferiore :" "Introduci l'estremo superiore :" \
	'Errore Massimo: 0.09236014 quando k= 3 o x= 0.75' \
	'I dati sono stati salvati nel file deriv_data' \
	"Press Return per visualizzare il grafico dell'errore" \
	'gnuplot -p deriv_plot.plt' 'gnuplot -p errore.plt'; do
	if printf '%s\n' "$text" | grep -qF -- "$want"; then ok; else bad manpage "no \"$want\""; fi
done
# The sections in the order of man-pages(7).
order=$(printf '%s\n' "$text" | grep -E '^[A-Z][A-Z ]+$' | tr '\n' ' ')
want='NAME SYNOPSIS DESCRIPTION DIALOGUE ANSWERS EXIT STATUS FILES ENVIRONMENT EXAMPLES SEE ALSO '
if [ "$order" = "$want" ]; then ok; else bad order "sections as $order"; fi

finish
