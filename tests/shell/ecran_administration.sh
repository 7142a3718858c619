#!/usr/bin/env bash
# The administration mode as an administrator meets it, on an X server of its own: the program
# started with CONFIG_ADMIN_WINDOWS and no request opens the screen with its three pages; a click
# on the services tab shows the services page, F5 reloads it, "Fermer" ends the program with the
# success code. A request whose service action fails in the screen (on a service manager's stand-in
# on a bus of the test's own, given as the second argument) ends with the failure code once the
# screen is closed. The pictures are kept beside the program (captures-ecran-administration/).
set -euo pipefail
programme=$1
gestionnaire=${2:-}
construction=$(dirname "$programme")
# shellcheck source=serveur_x.sh
source "$(dirname "$0")/serveur_x.sh"
preparer_essai ecran-administration Xvfb xdotool import
captures="$construction/captures-ecran-administration"
mkdir -p "$captures"
export HOME=$d/home XDG_DATA_HOME=$d/home/.local/share XDG_CONFIG_HOME=$d/home/.config
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$d/bin"
cp "$programme" "$d/bin/solvard"
cp "$construction"/Solvard.fr.langue "$construction"/solvard.lng "$d/bin/" 2>/dev/null || true
printf 'PAYSDISTRIBUTION=FRANCE\n' > "$d/bin/solvard.distrib"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

# Without any display the screen cannot open: a failure (1), not a refused request (2), and said.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$d/bin/solvard" CONFIG_ADMIN_WINDOWS >"$d/sans-affichage.log" 2>&1
code=$?
set -e
[ "$code" = 1 ] || { echo "without a display: exit code $code, expected 1"; cat "$d/sans-affichage.log"; exit 1; }
grep -q "affichage" "$d/sans-affichage.log" || { echo "without a display, nothing said:"; cat "$d/sans-affichage.log"; exit 1; }

demarrer_serveur_x "$d/xvfb.log"

"$d/bin/solvard" CONFIG_ADMIN_WINDOWS >"$d/ecran.log" 2>&1 &
ecran=$!
pids+=($ecran)
fenetres=$(timeout 60 xdotool search --sync --onlyvisible --pid "$ecran") || {
  echo "the administration screen did not open"; cat "$d/ecran.log"; exit 1; }
# A non-administrator first reads why nothing can be changed: the message is closed with Enter.
if [ "$(id -u)" != 0 ]; then
  sleep 1
  xdotool key --clearmodifiers Return
fi
fenetre=$(xdotool search --onlyvisible --pid "$ecran" --name "solvard" | tail -1)
[ -n "$fenetre" ] || fenetre=$(echo "$fenetres" | tail -1)
attendre_dessin() { sleep 1; }
attendre_dessin
import -window root "$captures/1-reservations.png"

# The third tab: "Services Windows".
xdotool mousemove --window "$fenetre" 350 9 click 1
attendre_dessin
import -window root "$captures/2-services.png"
xdotool key --window "$fenetre" F5
attendre_dessin
kill -0 "$ecran" || { echo "the screen ended on F5"; cat "$d/ecran.log"; exit 1; }

# Clicks "Fermer", at the bottom right of window $1 of the screen $2, and checks that the program
# ends with code $3 (its log: $4).
fermer_ecran() {
  local fenetre=$1 ecran=$2 attendu=$3 journal=$4 code
  eval "$(xdotool getwindowgeometry --shell "$fenetre")"
  xdotool mousemove --window "$fenetre" $((WIDTH - 58)) $((HEIGHT - 22)) click 1
  set +e
  timeout 30 tail --pid="$ecran" -f /dev/null
  kill -0 "$ecran" 2>/dev/null && { echo "\"Fermer\" did not end the program"; cat "$journal"; exit 1; }
  wait "$ecran"
  code=$?
  set -e
  [ "$code" = "$attendu" ] || { echo "exit code $code, expected $attendu"; cat "$journal"; exit 1; }
}
fermer_ecran "$fenetre" "$ecran" 0 "$d/ecran.log"

if [ -n "$gestionnaire" ] && command -v dbus-daemon >/dev/null; then
  "$gestionnaire" "$d/gestionnaire.journal" "$d/gestionnaire.pret" "unix:path=$d/bus" \
    MajTremalinService "Tremalin - Service de mise à jour" >"$d/gestionnaire.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do [ -e "$d/gestionnaire.pret" ] && break; sleep 0.1; done
  [ -e "$d/gestionnaire.pret" ] || { echo "the service manager's stand-in did not start"; cat "$d/gestionnaire.journal"; exit 1; }
  # Silent: the screen opens on the services page with no message; the start of a service the
  # manager does not know fails.
  requete='CAW3;-1;0;02;Services;0;;0;;;;GASW_Demarrage;;TremalinAbsentService;;;;;;;'
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$d/bus" DBUS_SESSION_BUS_ADDRESS="unix:path=$d/bus" \
    "$d/bin/solvard" CONFIG_ADMIN_WINDOWS "$requete" >"$d/echec.log" 2>&1 &
  ecran=$!
  pids+=($ecran)
  timeout 60 xdotool search --sync --onlyvisible --pid "$ecran" >/dev/null || {
    echo "the administration screen did not open for the failing request"; cat "$d/echec.log"; exit 1; }
  if [ "$(id -u)" != 0 ]; then
    sleep 1
    xdotool key --clearmodifiers Return
  fi
  fenetre=$(xdotool search --onlyvisible --pid "$ecran" --name "Services" | tail -1)
  [ -n "$fenetre" ] || { echo "no window named after the request"; cat "$d/echec.log"; exit 1; }
  attendre_dessin
  import -window root "$captures/3-echec-service.png"
  # A failed action in the screen: exit code 1.
  fermer_ecran "$fenetre" "$ecran" 1 "$d/echec.log"
fi
echo "administration screen: ok"
