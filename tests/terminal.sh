# Whole sessions at a real terminal: tmux runs the program, the answers
# are typed with send-keys and the screen is read with capture-pane.  At
# the sizes of most consoles, 80x24 and 80x25, and at 160x50, the text
# graphs are as wide as the terminal, not wider, and in colour, and the
# error graph has both its panels, the error against the step still on
# the screen at the end.  On Windows, under Wine, the messages at its
# console show their accented letters, and where no gnuplot is found the
# program says what to install.
. "$(dirname "$0")/lib.sh"

if ! command -v tmux >/dev/null || { [ -z "$windows" ] && ! command -v gnuplot >/dev/null; }; then
	echo "tmux or gnuplot is missing: skipped"
	exit 77
fi
unset TMUX
# A server of its own for each session: a server that was just told to
# end may still take a new session and then go.
tm() { tmux -S "$sock" "$@"; }
trap 'for sock in "$scratch"/tmux*.sock; do tm kill-server 2>/dev/null; done; rm -rf "$scratch"' EXIT

screen() { tm capture-pane -p -S - -E - -J "$@"; }
# waitfor TEXT: until the screen and its history show TEXT, looked at
# every tenth of a second; a minute at most, which only a hang meets.
waitfor() {
	local i
	for i in $(seq 600); do
		screen | grep -qF -- "$1" && return 0
		sleep 0.1
	done
	return 1
}
step() {
	if waitfor "$1"; then ok; else bad "terminal $size" "never saw \"$1\":
$(screen | tail -n 30)"; fi
}
# session DIR COMMAND: a new tmux server of its own at $cols x $rows runs
# COMMAND in DIR, then says its status and waits.
session() {
	tm -f /dev/null new-session -d -x "$cols" -y "$rows" -c "$1" \
		"$2; echo \"[exit \$?]\"; sleep 600"
	tm set-option -g history-limit 5000 >/dev/null
	tm resize-window -x "$cols" -y "$rows" 2>/dev/null
}

# Wine shows a console as its terminal's characters, as a Windows console
# its window's: what the program writes to it, as WriteConsoleW gives it,
# is what the screen holds.  The stand-in gnuplot is not on the path, nor
# any in the prefix's Program Files.  A session that a bound typed with a
# decimal comma notes, and one that an answer ends.
if [ -n "$windows" ]; then
	unset WINEPATH
	size=160x50 cols=160 rows=50
	mkdir -p "$scratch/win" "$scratch/winbad"
	sock="$scratch/tmuxwin.sock"
	# (tmux -u: the terminal takes UTF-8, whatever the locale says.)
	tm() { tmux -u -S "$sock" "$@"; }
	session "$scratch/win" "$launcher '$deriv'"
	step 'Introduci il numero di campioni da utilizzare (MAX 1000):'
	tm send-keys 4 Enter
	step "Introduci l'estremo inferiore :"
	tm send-keys 0,5 Enter
	step 'deriv: "0,5" letto come 0: il separatore decimale è il punto'
	step "Introduci l'estremo superiore :"
	tm send-keys 1 Enter
	step 'I dati sono stati salvati nel file deriv_data'
	step 'Press Return per visualizzare il grafico'
	tm send-keys Enter
	step "Press Return per visualizzare il grafico dell'errore"
	tm send-keys Enter
	step '[exit 0]'
	notfound='deriv: impossibile avviare gnuplot: non si trova nel PATH; per i grafici installare gnuplot per Windows (www.gnuplot.info)'
	if [ "$(screen | grep -cxF "$notfound")" = 2 ]; then ok; else bad "terminal $size" "no gnuplot, not said twice as \"$notfound\":
$(screen | tail -n 30)"; fi
	if ! screen | grep -q 'Ã'; then ok; else bad "terminal $size" "UTF-8 shown as bytes:
$(screen | grep 'Ã')"; fi

	sock="$scratch/tmuxwinbad.sock"
	session "$scratch/winbad" "$launcher '$deriv'"
	step 'Introduci il numero di campioni da utilizzare (MAX 1000):'
	tm send-keys abc Enter
	step 'deriv: "abc" non è un numero intero valido'
	step '[exit 1]'
	finish
	exit
fi

for size in 80x24 80x25 160x50; do
	cols=${size%x*}
	rows=${size#*x}
	mkdir -p "$scratch/tty$size"
	copyscripts "$scratch/tty$size"
	sock="$scratch/tmux$size.sock"
	session "$scratch/tty$size" "$launcher '$deriv'"

	step 'Introduci il numero di campioni da utilizzare (MAX 1000):'
	tm send-keys 0 Enter
	tm send-keys 4 Enter
	step "Introduci l'estremo inferiore :"
	tm send-keys 0 Enter
	step "Introduci l'estremo superiore :"
	tm send-keys 1 Enter
	step 'Errore Massimo: 0.09236014 quando k= 3 o x= 0.75'
	step 'I dati sono stati salvati nel file deriv_data'
	step 'Press Return per visualizzare il grafico'
	tm send-keys Enter
	step 'Derivata di sin(x): esatta e approssimata con differenze in avanti'
	step "Press Return per visualizzare il grafico dell'errore"
	tm send-keys Enter
	step 'Errore assoluto della derivata approssimata con differenze in avanti'
	step 'errore massimo 0.09236014 in x = 0.75'
	step 'Errore massimo in funzione del passo, calcolato sulla stessa tabella'
	step '[exit 0]'
	# What is left on the screen: the error against the step, whole,
	# its title, its axis' label and its key.
	last=$(tm capture-pane -p -J)
	if grep -qF 'Errore massimo in funzione del passo' <<<"$last" && grep -qF 'passo s = m h' <<<"$last" &&
		grep -qF 'passo ottimale' <<<"$last"; then ok; else bad "terminal $size" "the screen at the end:
$last"; fi
	# The count was asked twice, and the answers stand on lines of their own.
	if [ "$(screen | grep -c 'Introduci il numero di campioni')" = 2 ]; then ok; else bad "terminal $size" "count not asked twice"; fi
	if screen | grep -qx '4'; then ok; else bad "terminal $size" "answer not on a line of its own"; fi

	# Each graph's frame reaches across the terminal, and no line of the
	# screen, wrapped lines joined, is wider than it (in characters: the
	# bytes that continue one are not counted).
	widest=$(screen | LC_ALL=C sed 's/[\x80-\xbf]//g' | awk '{ if (length($0) > n) n = length($0) } END { print n }')
	if [ "$widest" -le "$cols" ]; then ok; else bad "terminal $size" "a line of $widest columns"; fi
	# (The error graph's lower edge carries the round-off estimate, a
	# flat line at zero for this table.)
	frames=$(screen | awk -v c="$cols" '/--------------------\+ *$/ && length($0) >= c - 4 { n++ } END { print n + 0 }')
	if [ "$frames" -ge 3 ]; then ok; else bad "terminal $size" "$frames frame lines across the terminal:
$(screen | tail -n "$rows")"; fi
	# The curves in colour: the terminal was sent colour codes.
	if screen -e | grep -qE $'\e\\[(3[0-7]|9[0-7]|38;5;[0-9]+)m'; then ok; else bad "terminal $size" "no colours"; fi
done

finish
