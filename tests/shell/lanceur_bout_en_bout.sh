#!/usr/bin/env bash
# The launcher as a user runs it: the run command lays out the installed tree, starts the simulated
# hosting service and opens the window on an X server of its own; xdotool types what the user types
# and presses the buttons. The roads of both roles with the service's demonstration accounts, then
# the failures a user meets: a hosting number outside the rules, an invoice number the service
# refuses, a wrong activation code (the window says which password holds then), a browser opener that fails (the address is shown to copy) and the service down for an
# administrator; then the service stopped during the certificate wait (its failure within 5 s, with
# its cause) and the window closed during that wait (exit code 3). Each message is checked on the
# program's error output, where the message boxes are echoed as plain text, and kept in a picture in
# the artifacts folder (first argument). At the end, nothing the test typed as a secret or received
# as one (passwords, invoice number, activation code, the console's login tokens) is on that output.
#
# It runs in a network namespace of its own (loopback only), so that the development environment's
# fixed ports never meet another copy of the service, nor another program; and in a mount namespace
# where the X server's socket folder is its own and it takes no lock file: an X server in another
# network namespace takes the display numbers of the others (its abstract socket is free there),
# removes their socket files and, when it ends, their lock files. Its compiled keymap, named after
# the display, goes to a folder of its own too.
#
# SOLVARD_BOUT_EN_BOUT_ECHELLE=2 runs the same road on a screen at twice the scale (GDK_SCALE=2,
# 192 pixels per inch, a screen twice as large): every point the test clicks is twice as far from
# the window's corner, as the user sees it.
set -euo pipefail
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=serveur_x.sh
source "$(dirname "$0")/serveur_x.sh"
export SOLVARD_BUILD_DIR=${SOLVARD_BUILD_DIR:-$source_dir/build}
artefacts=${1:-$PWD/artefacts-lanceur}
mkdir -p "$artefacts"
artefacts=$(cd "$artefacts" && pwd)

for outil in Xvfb xdotool import xprop certutil openssl unshare flock python3; do
  if ! command -v "$outil" >/dev/null; then echo "SKIP: $outil is missing, no X server test"; exit 77; fi
done

if [ -z "${SOLVARD_BOUT_EN_BOUT_ISOLE:-}" ]; then
  if ! espaces_de_noms_possibles; then
    echo "SKIP: no network and mount namespaces can be made here (unshare ${espaces[*]})"; exit 77
  fi
  exec env SOLVARD_BOUT_EN_BOUT_ISOLE=1 unshare "${espaces[@]}" -- "$0" "$artefacts"
fi
PATH=$PATH:/usr/sbin:/sbin
ip link set lo up
isoler_serveur_x
e=${SOLVARD_BOUT_EN_BOUT_ECHELLE:-1}
if [ "$e" != 1 ]; then
  export GDK_SCALE=$e SERVEUR_X_ECRAN="$((1024 * e))x$((768 * e))x24"
  unset GDK_DPI_SCALE
fi

tmp=$(mktemp -d /tmp/lanceur-e2e-XXXXXX)
pids=()
trap fin_commande_lancement EXIT

export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/.local/share XDG_CONFIG_HOME=$tmp/home/.config
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$tmp/bin"
# The opener records what it is asked to open.
ouvreur_enregistreur() {
  cat > "$tmp/bin/xdg-open" <<EOS
#!/bin/sh
printf '%s\n' "\$*" >> "$tmp/ouvertures.txt"
EOS
  chmod +x "$tmp/bin/xdg-open"
}
ouvreur_enregistreur
export PATH=$tmp/bin:$PATH

# An X server on a free display.
demarrer_serveur_x "$tmp/xvfb.log"

# Looks at the screen through one helper started once (a hash of its pixels in a few milliseconds),
# so that the test waits for the window to be drawn instead of sleeping. Without Python's GTK
# bindings it waits fixed times instead.
empreinte=""
for python_gi in python3 /usr/bin/python3; do
  if "$python_gi" -c 'import gi; gi.require_version("Gdk", "3.0")' 2>/dev/null; then
    coproc EMPREINTE { GDK_BACKEND=x11 exec "$python_gi" "$source_dir/tests/shell/empreinte_ecran.py"; }
    pids+=($EMPREINTE_PID)
    break
  fi
done
# The hash of the whole screen, in $empreinte ("" without the helper).
regarder() {
  empreinte=""
  [ -n "${EMPREINTE_PID:-}" ] || return 0
  if [ -z "${EMPREINTE[1]:-}" ] || ! { echo >&"${EMPREINTE[1]}" && read -r empreinte <&"${EMPREINTE[0]}"; } 2>/dev/null; then
    echo "the screen's helper ended: fixed waits from here on"; EMPREINTE_PID=""; empreinte=""
  fi
}
# Waits until the screen stays the same for 0.2 s (at most $1 seconds, 5 by default: a window that
# keeps moving, the wait's gauge, is taken as it is then).
calme() {
  [ -n "${EMPREINTE_PID:-}" ] || { sleep 0.7; return 0; }
  local fin=$((SECONDS + ${1:-5})) precedent="" egaux=0
  while [ "$SECONDS" -lt "$fin" ]; do
    regarder
    if [ "$empreinte" = "$precedent" ]; then egaux=$((egaux + 1)); [ "$egaux" -ge 4 ] && return 0; else egaux=0; fi
    precedent=$empreinte
    sleep 0.05
  done
}
# Waits until the screen differs from the one seen before the last click ($avant_clic), then stays
# the same: what the click started (a new step, a message box) is drawn. At most 30 s.
apres_clic() {
  [ -n "${EMPREINTE_PID:-}" ] || { sleep 0.7; return 0; }
  local fin=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$fin" ]; do
    regarder
    [ "$empreinte" != "$avant_clic" ] && { calme; return 0; }
    sleep 0.05
  done
  echo "the screen did not change after the click"; exit 1
}
photo() { calme "${2:-5}"; import -window root "$artefacts/$1.png"; }
# Starts the run command (log: $tmp/$1.log) and waits for the launcher's window.
demarrer() {
  SOLVARD_PREFIX=$tmp/opt SOLVARD_STATE=$tmp/etat "$source_dir/scripts/run-launcher.sh" --no-build >"$tmp/$1.log" 2>&1 &
  lanceur=$!
  pids+=($lanceur)
  attendre_fenetre "$1"
}
# The launcher's window (another than $autre, when one is already open).
attendre_fenetre() {
  fenetre=""
  # A minute and a half in all; one search that does not come back (xdotool can wait for ever on a
  # window that goes while it looks) is given up after 5 s.
  local fin=$((SECONDS + 90))
  while [ "$SECONDS" -lt "$fin" ]; do
    fenetre=$(timeout 5 xdotool search --onlyvisible --name "Solvard Dravelle" 2>/dev/null | grep -vx "${autre:-x}" | head -1) || true
    [ -n "$fenetre" ] && break
    sleep 0.1
  done
  [ -n "$fenetre" ] || {
    echo "the launcher's window did not open"; cat "$tmp/$1.log"
    echo "windows:"; timeout 5 xdotool search --onlyvisible --name "" getwindowname %@ 2>/dev/null | head -20 || true
    # Only this run's programs: the others of a loaded machine would bury them.
    echo "programs:"; ps -eo pid,stat,etime,args | grep -F "$tmp/" | grep -v grep || true
    # Where each copy of the program stands.
    if command -v gdb >/dev/null; then
      for p in $(pgrep -f "$tmp/opt/bin/solvard" || true); do
        echo "stacks of $p:"; timeout 30 gdb -p "$p" -batch -ex "thread apply all bt 25" 2>/dev/null | grep -E '^(Thread|#)' | head -150 || true
      done
    fi
    exit 1
  }
  eval "$(timeout 5 xdotool getwindowgeometry --shell "$fenetre")"
}
# Waits up to three minutes for the hosting's certificate in the browsers' NSS database: the key is
# made, asked for, signed and installed meanwhile, which a loaded machine may take long over.
attendre_certificat() {
  local fin=$((SECONDS + 180))
  while [ "$SECONDS" -lt "$fin" ]; do
    certutil -L -d "sql:$HOME/.pki/nssdb" 2>/dev/null | grep -q "Solvard $1" && return 0
    sleep 0.2
  done
  echo "no certificate of $1 in the NSS database"; cat "$tmp"/*.log; exit 1
}
# Waits for the program to end after the console was opened.
attendre_fin() {
  for _ in $(seq 400); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.05; done
  echo "the program did not end"; exit 1
}
# A message box whose text holds $2 appeared (the program echoes it on its error output, log $1):
# its picture is kept as $3, then Enter closes it.
message() {
  for _ in $(seq 400); do grep -q -- "$2" "$tmp/$1.log" && break; sleep 0.05; done
  grep -q -- "$2" "$tmp/$1.log" || { echo "no message \"$2\""; cat "$tmp/$1.log"; exit 1; }
  apres_clic
  photo "$3"
  fermer_message
}
# Enter closes the message box on the screen: the screen changes again.
fermer_message() {
  regarder; avant_clic=$empreinte
  xdotool key Return
  apres_clic
}
# Points are given in the window below its menu band (26 pixels high), at 96 pixels per inch.
bande=$((26 * e))
# A click in an entry or on a choice: the program handles the events in their order, so what is
# typed next reaches the control clicked. The screen before it is kept in $avant_clic.
clic() { regarder; avant_clic=$empreinte; xdotool mousemove "$((X + $1 * e))" "$((Y + bande + $2 * e))" click 1; }
# A click on a button that starts a step (a request to the service, a message box): waits until the
# step is drawn. The pointer rests on the button first, so its hover look is not taken for the step.
bouton() {
  xdotool mousemove "$((X + $1 * e))" "$((Y + bande + $2 * e))"
  calme
  clic "$1" "$2"
  apres_clic
}
vivant() { kill -0 "$1" 2>/dev/null || { echo "the program ended: $2"; cat "$tmp"/*.log; exit 1; }; }

# ---- The hosting responsible (4242), with a number outside the rules and a refused invoice ----
demarrer lanceur1
photo etat1-connexion
# The process list names the program as its file is named (ps, top, pgrep).
programme=$(pgrep -f -x "$tmp/opt/bin/solvard -env development" | head -1)
[ -n "$programme" ] && [ "$(cat "/proc/$programme/comm")" = solvard ] || {
  echo "the program is not named \"solvard\" in the process list: \"$(cat "/proc/${programme:-0}/comm" 2>/dev/null)\""; exit 1; }
# A window of fixed size: the desktop may neither resize nor maximise it (its size hints pin it).
indications=$(xprop -id "$fenetre" WM_NORMAL_HINTS)
minimum=$(printf '%s\n' "$indications" | sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p')
maximum=$(printf '%s\n' "$indications" | sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p')
[ -n "$minimum" ] && [ "$minimum" = "$maximum" ] || { echo "the launcher's window can be resized:"; echo "$indications"; exit 1; }
# The "Configuration" menu of the menu band, then closed again.
regarder; avant_clic=$empreinte
xdotool mousemove "$((X + 40 * e))" "$((Y + 12 * e))" click 1
apres_clic
photo menu-configuration
# "A propos ...", the menu's last item: the about box over the window, closed by Escape.
regarder; avant_clic=$empreinte
xdotool mousemove "$((X + 65 * e))" "$((Y + 113 * e))" click 1
apres_clic
# The picture is the about box's, not another window's the click opened ("Mise à jour ..." at 2x).
timeout 5 xdotool search --onlyvisible --name "^A propos$" >/dev/null || {
  echo "the about box did not open; windows:"; timeout 5 xdotool search --onlyvisible --name "" getwindowname %@ 2>/dev/null | head -20
  import -window root "$artefacts/a-propos.png"; exit 1; }
photo a-propos
regarder; avant_clic=$empreinte
xdotool key Escape
apres_clic
# The number has the focus from the start.
xdotool type --delay 30 "4242é"  # a letter the test's server has a key for (serveur_x.sh)
clic 440 284; xdotool type --delay 12 "mot-de-passe"
photo etat1-saisi
# The eye of the password edit shows the password while it is held.
xdotool mousemove "$((X + 540 * e))" "$((Y + bande + 282 * e))"
calme
regarder; avant_clic=$empreinte
xdotool mousedown 1
apres_clic
photo mot-de-passe-revele
regarder; avant_clic=$empreinte
xdotool mouseup 1
apres_clic
bouton 440 417   # "Se connecter à la console d'hébergement"
message lanceur1 "Le numéro d'hébergement ne peut contenir que" refus-numero-hebergement
# Back in the number, its text selected: typing replaces it.
xdotool type --delay 12 "4242"
bouton 440 417
photo etat4-facture
clic 285 218; xdotool type --delay 12 "F0000-0000"
bouton 440 417   # "Installer le certificat"
message lanceur1 "Numéro de facture incorrect" refus-numero-facture
# Back in state 1, a fresh frame, the number focused.
xdotool type --delay 12 "4242"
clic 440 284; xdotool type --delay 12 "mot-de-passe"
bouton 440 417
clic 285 218; xdotool type --delay 12 "F2026-0001"
clic 440 417
attendre_certificat 4242
photo etat5-connexions-suivantes
clic 440 417   # "Se connecter à la console d'hébergement"
attendre_fin "$lanceur"
[ "$(wc -l < "$tmp/ouvertures.txt")" = 1 ] || { echo "the console was opened $(wc -l < "$tmp/ouvertures.txt") times"; exit 1; }
wait "$lanceur" || { echo "the run command did not end with 0 after a successful road: $?"; cat "$tmp/lanceur1.log"; exit 1; }

# ---- An administrator whose password is temporary (5151, martin) ----
demarrer lanceur2
clic 441 188   # "Superadministrateur ou administrateur de base"
clic 440 250; xdotool type --delay 12 "5151"
clic 440 284; xdotool type --delay 12 "martin"
clic 440 318; xdotool type --delay 12 "Provisoire1"
bouton 440 417
photo etat2-mot-de-passe
# A password that breaks the rules opens them beside the window, with their ticks.
clic 440 162; xdotool type --delay 12 "court"
clic 440 196; xdotool type --delay 12 "court"
bouton 440 417
photo etat2-regles
clic 440 162; xdotool key ctrl+a; xdotool type --delay 12 "Nouveau-Mot2026"
clic 440 196; xdotool key ctrl+a; xdotool type --delay 12 "Nouveau-Mot2026"
bouton 440 417 # the activation code's e-mail is reported after one poll: the gauge runs until then
photo etat3-code-activation
# A wrong code: the password was not changed, and the box says which one to use now.
clic 440 196; xdotool type --delay 12 "ACT-0000"
bouton 440 417
message lanceur2 "Votre mot de passe n'a pas été changé : pour vous connecter, utilisez encore votre mot de passe provisoire" code-activation-incorrect
# As it says: the temporary password leads to the password change again.
clic 441 188
clic 440 250; xdotool type --delay 12 "5151"
clic 440 284; xdotool type --delay 12 "martin"
clic 440 318; xdotool type --delay 12 "Provisoire1"
bouton 440 417
clic 440 162; xdotool type --delay 12 "Nouveau-Mot2026"
clic 440 196; xdotool type --delay 12 "Nouveau-Mot2026"
bouton 440 417
clic 440 196; xdotool type --delay 12 "ACT-2026"
clic 440 417   # "Installer le certificat"
attendre_certificat 5151
photo etat5-administrateur
clic 440 417
attendre_fin "$lanceur"
wait "$lanceur"

magasin=$XDG_DATA_HOME/solvard/certificats/MY
trouve=0
for c in "$magasin"/*.crt; do
  [ -e "$c" ] || continue
  if openssl x509 -in "$c" -noout -subject | grep -q "emailAddress *= *4242@" && [ -e "${c%.crt}.key" ]; then trouve=1; fi
done
[ "$trouve" = 1 ] || { echo "no certificate with its key for 4242 in the user's store"; ls -l "$magasin"; exit 1; }
[ "$(wc -l < "$tmp/ouvertures.txt")" = 2 ] || { echo "the console was opened $(wc -l < "$tmp/ouvertures.txt") times for two runs"; exit 1; }
grep -q '^https://localhost:47444/console/connexion?jeton=' "$tmp/ouvertures.txt" || { cat "$tmp/ouvertures.txt"; exit 1; }

# ---- The browser opener fails (a browser that refuses to run as root): the address to copy ----
cat > "$tmp/bin/xdg-open" <<EOS
#!/bin/sh
printf '%s\n' "\$*" >> "$tmp/adresses-refusees.txt"
echo "Running as root without --no-sandbox is not supported." >&2
exit 4
EOS
# A second copy first, which the third run's copy then outlives: the service stays with the copy
# still running.
demarrer lanceur3b
autre=$fenetre
position_autre="$X,$Y"
demarrer lanceur3
# The second copy opens beside the first, not exactly over it.
[ "$X,$Y" != "$position_autre" ] || { echo "the second copy's window is exactly over the first one's ($X,$Y)"; exit 1; }
photo deux-copies
kill "$(timeout 5 xdotool getwindowpid "$autre")"
for _ in $(seq 50); do timeout 5 xdotool search --onlyvisible --name "Solvard Dravelle" 2>/dev/null | grep -qx "$autre" || break; sleep 0.2; done
autre=""
grep -q "already running" "$tmp/lanceur3.log" || { echo "the second copy did not share the service"; cat "$tmp/lanceur3.log"; exit 1; }
clic 440 250; xdotool type --delay 12 "4242"
clic 440 284; xdotool type --delay 12 "mot-de-passe"
clic 440 417   # the certificate is in the store: the console at once
# Ctrl+C in the box copies the address it shows selected (read back where xclip is installed).
for _ in $(seq 400); do grep -q "Le navigateur n'a pas pu" "$tmp/lanceur3.log" && break; sleep 0.05; done
apres_clic
if command -v xclip >/dev/null; then
  xdotool key ctrl+c
  copie=""
  for _ in $(seq 50); do
    copie=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || true
    [[ $copie == https://localhost:47444/console/connexion\?jeton=* ]] && break
    sleep 0.1
  done
  [[ $copie == https://localhost:47444/console/connexion\?jeton=* ]] || { echo "Ctrl+C did not copy the console's address"; exit 1; }
fi
message lanceur3 "Le navigateur n'a pas pu ouvrir la console d'hébergement" echec-ouvreur
# The demonstration console in a real headless Chromium, which presents the certificate the road
# installed for 4242 (from the browsers' NSS database) while this copy keeps the service running:
# the page names that certificate. Chromium picks a certificate by itself only by a managed policy, written
# in this mount namespace's own copy of the policy folder.
if command -v chromium >/dev/null && [ -d /etc/chromium/policies/managed ] &&
   mount -t tmpfs tmpfs /etc/chromium/policies/managed 2>/dev/null; then
  adresse=$(tail -1 "$tmp/adresses-refusees.txt")
  origine=${adresse%%/console/*}
  printf '{"AutoSelectCertificateForUrls":["{\\"pattern\\":\\"%s\\",\\"filter\\":{\\"SUBJECT\\":{\\"CN\\":\\"Hébergement 4242\\"}}}"]}' "$origine" \
    > /etc/chromium/policies/managed/solvard.json
  autorite=$(sed -n 's/^autorite: //p' "$tmp/etat/service.log")
  certutil -A -n "Solvard service simule" -t C,, -i "$autorite" -d "sql:$HOME/.pki/nssdb"
  navigateur=(chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --no-first-run
              --disable-background-networking --disable-component-update --disable-sync --user-data-dir="$tmp/chromium")
  for _ in 1 2 3; do
    timeout -k 5 60 "${navigateur[@]}" --dump-dom "$adresse" >"$tmp/console.html" 2>"$tmp/chromium.log" || true
    grep -q "Console d'hébergement (démonstration)" "$tmp/console.html" && break
  done
  grep -q "<h1>Console d'hébergement (démonstration)</h1>" "$tmp/console.html" &&
    grep -q "CN=Hébergement 4242/emailAddress=4242@" "$tmp/console.html" ||
    { echo "the demonstration console did not name the certificate"; cat "$tmp/console.html" "$tmp/chromium.log"; exit 1; }
  timeout -k 5 60 "${navigateur[@]}" --window-size=900,360 --screenshot="$artefacts/console-demonstration.png" "$adresse" \
    >/dev/null 2>&1 || true
else
  echo "the demonstration console is not opened in Chromium here (no chromium, or no policy folder to cover)"
fi
# xdg-open's code 4 (the browser failed) is told in words.
grep -q "le navigateur n'a pas pu ouvrir l'adresse (code 4)" "$tmp/lanceur3.log" || { echo "the opener's code is not explained"; cat "$tmp/lanceur3.log"; exit 1; }
# The address (and its login token) is in the box only, never on the terminal.
if grep -q 'jeton=[^[]' "$tmp/lanceur3.log"; then echo "the console's address and token on the terminal"; cat "$tmp/lanceur3.log"; exit 1; fi
vivant "$lanceur" "after the opener failed"
kill "$(timeout 5 xdotool getwindowpid "$fenetre")"
wait "$lanceur" || true
ouvreur_enregistreur

# ---- The service down, for an administrator: the launcher alone ----
for _ in $(seq 100); do [ -e "$tmp/etat/service.pid" ] || break; sleep 0.1; done
[ ! -e "$tmp/etat/service.pid" ] || { echo "the simulated service outlived its last launcher"; exit 1; }
"$tmp/opt/bin/solvard" -env development >"$tmp/lanceur4.log" 2>&1 &
lanceur=$!
pids+=($lanceur)
attendre_fenetre lanceur4
clic 441 188
clic 440 250; xdotool type --delay 12 "5151"
clic 440 284; xdotool type --delay 12 "louise"
clic 440 318; xdotool type --delay 12 "Solvard-2026"
bouton 440 417
message lanceur4 "Connexion impossible" service-arrete
vivant "$lanceur" "after the service was found down"
kill "$lanceur"
wait "$lanceur" 2>/dev/null || true

# ---- The service stopped during the certificate wait, then the window closed during it ----
# A home of its own (4242's certificate is in the first one), and a service that creates the
# certificate but never delivers it, so the wait lasts.
export HOME=$tmp/home2 XDG_DATA_HOME=$tmp/home2/.local/share XDG_CONFIG_HOME=$tmp/home2/.config
mkdir -p "$HOME"
export SOLVARD_SIM_OPTIONS="--polls-nil 1000000"
# The wait windows (the first one and the interruptible one over it: unnamed, shown, larger than a
# point, other than the root) stand all at one place, centred on the launcher's window: the user sees
# one wait window in the middle, at every scale.
attentes_centrees() {
  local X Y WIDTH HEIGHT w place="" nombre=0
  eval "$(timeout 5 xdotool getwindowgeometry --shell "$fenetre")"
  local cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
  for w in $(timeout 5 xdotool search --onlyvisible --name '^$' 2>/dev/null); do
    eval "$(timeout 5 xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 1 ] && [ "$X$Y" != 00 ] || continue
    nombre=$((nombre + 1))
    [ -z "$place" ] && place="$X $Y $WIDTH $HEIGHT"
    [ "$place" = "$X $Y $WIDTH $HEIGHT" ] || { echo "wait windows apart: $place and $X $Y $WIDTH $HEIGHT"; exit 1; }
    if [ $((X + WIDTH / 2 - cx)) -lt -2 ] || [ $((X + WIDTH / 2 - cx)) -gt 2 ] || [ $((Y + HEIGHT / 2 - cy)) -lt -2 ] ||
       [ $((Y + HEIGHT / 2 - cy)) -gt 2 ]; then
      echo "the wait window ($X $Y $WIDTH $HEIGHT) is not centred on the launcher's window (centre $cx $cy)"; exit 1
    fi
  done
  [ "$nombre" -ge 1 ] || { echo "no wait window on screen during the certificate wait"; exit 1; }
  echo "$nombre wait windows, one over the other at $place, centred on the launcher's window"
}
# Up to the certificate wait: the responsible's entries, the invoice number received from the
# service ("Recevoir mon n° de facture": the number is in the window only), then typed.
jusqu_a_l_attente() {
  clic 440 250; xdotool type --delay 12 "4242"
  clic 440 284; xdotool type --delay 12 "mot-de-passe"
  bouton 440 417
  if [ "${1:-}" = facture ]; then
    clic 150 188
    message "$2" "masqué" facture-recue
  fi
  clic 285 218; xdotool type --delay 12 "F2026-0001"
  clic 440 417   # "Installer le certificat": the wait begins
  sleep 2
}
demarrer lanceur5
jusqu_a_l_attente facture lanceur5
photo attente-certificat 1
attentes_centrees
service=$(cat "$tmp/etat/service.pid")
kill "$service"
debut=$(date +%s%N)
until grep -q "Connexion impossible" "$tmp/lanceur5.log"; do
  if [ $(( ($(date +%s%N) - debut) / 1000000 )) -gt 5000 ]; then
    echo "no failure within 5 s of the service's end"; cat "$tmp/lanceur5.log"; exit 1
  fi
  sleep 0.1
done
echo "the service's end was told after $(( ($(date +%s%N) - debut) / 1000000 )) ms"
for cause in "Impossible d'établir une connexion avec le serveur" "Solution proposée" "connexion refusée ou serveur injoignable (Failed to connect to"; do
  grep -q -- "$cause" "$tmp/lanceur5.log" || { echo "the failure does not say \"$cause\""; cat "$tmp/lanceur5.log"; exit 1; }
done
message lanceur5 "Connexion impossible" service-arrete-pendant-attente
# The run command says its service ended.
for _ in $(seq 50); do grep -q "The simulated hosting service stopped while the launcher runs" "$tmp/lanceur5.log" && break; sleep 0.1; done
grep -q "The simulated hosting service stopped while the launcher runs" "$tmp/lanceur5.log" ||
  { echo "the run command did not say its service ended"; cat "$tmp/lanceur5.log"; exit 1; }
vivant "$lanceur" "after the service went during the wait"
# Back on the first screen; closing the window there ends the program with 0.
photo retour-connexion
python3 "$source_dir/tests/shell/fermer_fenetre.py" "$fenetre"
attendre_fin "$lanceur"
wait "$lanceur" || { echo "closing the window with nothing running did not end with 0: $?"; exit 1; }

for _ in $(seq 100); do [ -e "$tmp/etat/service.pid" ] || break; sleep 0.1; done
demarrer lanceur6
jusqu_a_l_attente
photo attente-avant-fermeture 1
python3 "$source_dir/tests/shell/fermer_fenetre.py" "$fenetre"
attendre_fin "$lanceur"
code=0
wait "$lanceur" || code=$?
[ "$code" = 3 ] || { echo "closing the window during the wait ended with $code, not 3"; cat "$tmp/lanceur6.log"; exit 1; }
grep -q "interrompue : le programme a été fermé" "$tmp/lanceur6.log" || { echo "the interruption is not told"; cat "$tmp/lanceur6.log"; exit 1; }
if grep -q -e TExceptionAvecTitre -e '<b>' -e '<div' -e '<br' "$tmp"/lanceur*.log; then
  echo "markup or a class name on the terminal:"; grep -h -e TExceptionAvecTitre -e '<b>' -e '<div' -e '<br' "$tmp"/lanceur*.log; exit 1
fi

# ---- Nothing secret on the terminal: what the test typed, what the service gave ----
secrets=(mot-de-passe Provisoire1 Nouveau-Mot2026 Solvard-2026 ACT-2026 F2026-0001 F0000-0000)
while read -r jeton; do [ -n "$jeton" ] && secrets+=("$jeton"); done < <(sed -n 's/.*jeton=\([^&[:space:]]*\).*/\1/p' "$tmp/ouvertures.txt")
[ "${#secrets[@]}" -gt 7 ] || { echo "no login token was received"; exit 1; }
grep -h '^solvard' "$tmp"/lanceur*.log > "$tmp/terminal.txt" || true
motifs=()
for s in "${secrets[@]}"; do
  motifs+=(-e "$s")
  if grep -q -F -- "$s" "$tmp/terminal.txt"; then echo "a secret on the terminal: $s"; grep -F -- "$s" "$tmp/terminal.txt"; exit 1; fi
done
# Nor in any file the program wrote in the users' homes (journals, settings, traces).
if grep -r -a -l -F "${motifs[@]}" "$tmp/home" "$tmp/home2"; then echo "a secret in the files above"; exit 1; fi

echo "end to end: both roles to the console, each failure shown in its message, the service's end during the wait told within 5 s, closing during the wait ends with 3, no secret on the terminal; pictures in $artefacts"
