#!/usr/bin/env bash
# The launcher started on an X server of its own with a settings file whose update element holds a
# value that is no Boolean (MajAutomatique="oui"): its window opens with no message, the event log
# says the defaults are used, and the element is still there once the launcher has ended. The
# picture of the window is kept beside the program (captures-parametres-maj/).
set -euo pipefail
programme=$1
construction=$(dirname "$programme")
# shellcheck source=serveur_x.sh
source "$(dirname "$0")/serveur_x.sh"
preparer_essai parametres-maj Xvfb xdotool import
captures="$construction/captures-parametres-maj"
mkdir -p "$captures"
export HOME=$d/home XDG_DATA_HOME=$d/home/.local/share XDG_CONFIG_HOME=$d/home/.config XDG_STATE_HOME=$d/home/.local/state
export XDG_RUNTIME_DIR=$d/execution
mkdir -p "$HOME" "$d/bin" "$XDG_CONFIG_HOME/Tremalin" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cp "$programme" "$d/bin/solvard"
cp "$construction"/Solvard.fr.langue "$construction"/solvard.lng "$d/bin/" 2>/dev/null || true
printf 'PAYSDISTRIBUTION=FRANCE\n' > "$d/bin/solvard.distrib"
config=$XDG_CONFIG_HOME/Tremalin/config.xcfg
printf '<?xml version="1.0" encoding="UTF-8"?>\n<ROOT VERSION="1"><TypeParamClientSvcMajV1 MajAutomatique="oui" MajHeureFixe="0" MajDerniereVersion="0" HeureMaj="75" MajDemarrage="0"/></ROOT>\n' > "$config"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

demarrer_serveur_x "$d/xvfb.log"
"$d/bin/solvard" >"$d/lanceur.log" 2>&1 &
lanceur=$!
pids+=($lanceur)
timeout 60 xdotool search --sync --onlyvisible --pid "$lanceur" >/dev/null || {
  echo "the launcher's window did not open"; cat "$d/lanceur.log"; exit 1; }
sleep 1
import -window root "$captures/fenetre.png"
kill -0 "$lanceur" || { echo "the launcher ended"; cat "$d/lanceur.log"; exit 1; }
if grep -q "valeur booléenne" "$d/lanceur.log"; then echo "the conversion error reached the user:"; cat "$d/lanceur.log"; exit 1; fi
# The stop request ends it like a closed window.
kill -TERM "$lanceur"
set +e
timeout 30 tail --pid="$lanceur" -f /dev/null
wait "$lanceur"
code=$?
set -e
[ "$code" = 0 ] || { echo "exit code $code, expected 0"; cat "$d/lanceur.log"; exit 1; }
grep -q 'MajAutomatique="oui"' "$config" || { echo "the element was rewritten:"; cat "$config"; exit 1; }
journal=$(find "$XDG_STATE_HOME" -name '*.journal' 2>/dev/null | head -1)
[ -n "$journal" ] && grep -q "les valeurs par défaut sont utilisées" "$journal" || {
  echo "the event log does not say the defaults are used"; ls -R "$XDG_STATE_HOME" 2>/dev/null; exit 1; }
echo "malformed update settings: ok"
