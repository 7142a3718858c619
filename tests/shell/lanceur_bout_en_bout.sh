#!/usr/bin/env bash
# The launcher as a user runs it: the run command lays out the installed tree, starts the simulated
# hosting service and opens the window on an X server of its own; xdotool types the hosting number,
# the password and the invoice number and presses the button; then the certificate is in the user's
# store and in the NSS database, the console address went once to the opener, and the program ended.
# A screenshot of each state is kept in the artifacts folder (first argument).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
export SOLVARD_BUILD_DIR=${SOLVARD_BUILD_DIR:-$source_dir/build}
artefacts=${1:-$PWD/artefacts-lanceur}
mkdir -p "$artefacts"

for outil in Xvfb xdotool import certutil openssl; do
  if ! command -v "$outil" >/dev/null; then echo "SKIP: $outil is missing, no X server test"; exit 77; fi
done

tmp=$(mktemp -d /tmp/lanceur-e2e-XXXXXX)
pids=()
fin() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap fin EXIT

export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/.local/share XDG_CONFIG_HOME=$tmp/home/.config
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$tmp/bin"
# The opener records what it is asked to open.
cat > "$tmp/bin/xdg-open" <<EOS
#!/bin/sh
printf '%s\n' "\$*" >> "$tmp/ouvertures.txt"
EOS
chmod +x "$tmp/bin/xdg-open"
export PATH=$tmp/bin:$PATH

# An X server on a free display.
exec 5<> <(:)
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
ecran=""
for _ in $(seq 100); do
  read -r -t 0.1 ecran <&5 || true
  [ -n "$ecran" ] && break
done
if [ -z "$ecran" ]; then echo "SKIP: no X server could start"; cat "$tmp/xvfb.log"; exit 77; fi
export DISPLAY=:$ecran

SOLVARD_PREFIX=$tmp/opt SOLVARD_STATE=$tmp/etat "$source_dir/scripts/run-launcher.sh" --no-build >"$tmp/lanceur.log" 2>&1 &
lanceur=$!
pids+=($lanceur)

fenetre=$(timeout 30 xdotool search --sync --onlyvisible --name "Solvard Dravelle" | head -1) || {
  echo "the launcher's window did not open"; cat "$tmp/lanceur.log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$fenetre")"
photo() { sleep 0.7; import -window root "$artefacts/$1.png"; }
# Waits up to a minute for the hosting's certificate in the browsers' NSS database.
attendre_certificat() {
  for _ in $(seq 120); do
    certutil -L -d "sql:$HOME/.pki/nssdb" 2>/dev/null | grep -q "Solvard $1" && return 0
    sleep 0.5
  done
  echo "no certificate of $1 in the NSS database"; cat "$tmp"/lanceur*.log; exit 1
}
# Waits for the program to end after the console was opened.
attendre_fin() {
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.2; done
  echo "the program did not end"; exit 1
}
# Points are given in the window below its menu band (26 pixels high).
bande=26
clic() { xdotool mousemove "$((X + $1))" "$((Y + bande + $2))" click 1; sleep 0.3; }

photo etat1-connexion
# The "Configuration" menu of the menu band, then closed again.
xdotool mousemove "$((X + 40))" "$((Y + 12))" click 1
photo menu-configuration
xdotool key Escape; sleep 0.3
clic 440 250; xdotool type --delay 30 "4242"
clic 440 284; xdotool type --delay 30 "mot-de-passe"
photo etat1-saisi
clic 440 417   # "Se connecter à la console d'hébergement"
photo etat4-facture
clic 285 218; xdotool type --delay 30 "F2026-0001"
clic 440 417   # "Installer le certificat"
attendre_certificat 4242
photo etat5-connexions-suivantes
clic 440 417   # "Se connecter à la console d'hébergement"

attendre_fin "$lanceur"
[ "$(wc -l < "$tmp/ouvertures.txt")" = 1 ] || { echo "the console was opened $(wc -l < "$tmp/ouvertures.txt") times"; exit 1; }

# Second run: an administrator whose password is temporary, on another hosting number.
SOLVARD_PREFIX=$tmp/opt SOLVARD_STATE=$tmp/etat SOLVARD_SIM_OPTIONS=--forcer-personnalisation \
  "$source_dir/scripts/run-launcher.sh" --no-build >"$tmp/lanceur2.log" 2>&1 &
lanceur2=$!
pids+=($lanceur2)
fenetre=$(timeout 30 xdotool search --sync --onlyvisible --name "Solvard Dravelle" | head -1) || {
  echo "the launcher's window did not open again"; cat "$tmp/lanceur2.log"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$fenetre")"
clic 441 188   # "Superadministrateur ou administrateur de base"
clic 440 250; xdotool type --delay 30 "5151"
clic 440 284; xdotool type --delay 30 "martin"
clic 440 318; xdotool type --delay 30 "Provisoire1"
clic 440 417
photo etat2-mot-de-passe
# A password that breaks the rules opens them beside the window, with their ticks.
clic 440 162; xdotool type --delay 30 "court"
clic 440 196; xdotool type --delay 30 "court"
clic 440 417
photo etat2-regles
clic 440 162; xdotool key ctrl+a; xdotool type --delay 30 "Nouveau-Mot2026"
clic 440 196; xdotool key ctrl+a; xdotool type --delay 30 "Nouveau-Mot2026"
clic 440 417
sleep 2        # the activation code's e-mail is reported after one poll
photo etat3-code-activation
clic 440 196; xdotool type --delay 30 "ACT-2026"
clic 440 417   # "Installer le certificat"
attendre_certificat 5151
photo etat5-administrateur
clic 440 417
attendre_fin "$lanceur2"

magasin=$XDG_DATA_HOME/solvard/certificats/MY
trouve=0
for c in "$magasin"/*.crt; do
  [ -e "$c" ] || continue
  if openssl x509 -in "$c" -noout -subject | grep -q "emailAddress *= *4242@" && [ -e "${c%.crt}.key" ]; then trouve=1; fi
done
[ "$trouve" = 1 ] || { echo "no certificate with its key for 4242 in the user's store"; ls -l "$magasin"; exit 1; }
[ "$(wc -l < "$tmp/ouvertures.txt")" = 2 ] || { echo "the console was opened $(wc -l < "$tmp/ouvertures.txt") times for two runs"; exit 1; }
grep -q '^https://console.solvard.test/connexion?jeton=' "$tmp/ouvertures.txt" || { cat "$tmp/ouvertures.txt"; exit 1; }
echo "end to end: certificates installed, the console opened once a run, the program ended; pictures in $artefacts"
