# One whole session at a real terminal: tmux runs the program, the answers
# are typed with send-keys and the screen is read with capture-pane.
. "$(dirname "$0")/lib.sh"

if ! command -v tmux >/dev/null || ! command -v gnuplot >/dev/null; then
	echo "tmux or gnuplot is missing: skipped"
	exit 77
fi
unset DISPLAY WAYLAND_DISPLAY TMUX
mkdir -p "$scratch/tty"
cp "$src/output/deriv_plot.plt" "$src/output/errore.plt" "$scratch/tty"
sock="$scratch/tmux.sock"
tm() { tmux -S "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$scratch"' EXIT

tm -f /dev/null new-session -d -x 100 -y 50 -c "$scratch/tty" \
	"$launcher '$deriv'; echo \"[exit \$?]\"; sleep 600"
tm set-option -g history-limit 5000 >/dev/null

screen() { tm capture-pane -p -S - -E - -J; }
# waitfor TEXT: until the screen and its history show TEXT, 20 s at most.
waitfor() {
	local i
	for i in $(seq 200); do
		screen | grep -qF -- "$1" && return 0
		sleep 0.1
	done
	return 1
}
step() {
	if waitfor "$1"; then ok; else bad terminal "never saw \"$1\":
$(screen | tail -n 30)"; fi
}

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
step 'Derivata di sin(x): esatta e alle differenze in avanti'
step "Press Return per visualizzare il grafico dell'errore"
tm send-keys Enter
step 'Errore assoluto della derivata alle differenze in avanti'
step 'errore massimo 0.09236 in x = 0.75'
step '[exit 0]'
# The count was asked twice, and the answers stand on lines of their own.
if [ "$(screen | grep -c 'Introduci il numero di campioni')" = 2 ]; then ok; else bad terminal "count not asked twice"; fi
if screen | grep -qx '4'; then ok; else bad terminal "answer not on a line of its own"; fi

finish
