#!/usr/bin/env bash
# The installed program without a valid distribution file says "Installation incorrecte." and
# nothing else, with or without a display; with a valid one and no display it reaches the window
# layer (and says it cannot open the display).
set -euo pipefail
programme=$1
d=$(mktemp -d /tmp/programme-distribution-XXXXXX)
trap 'rm -rf "$d"' EXIT
cp "$programme" "$d/solvard"
# The sanitizer build's leak checker must not add its summary to what the program says.
lancer() { env -u DISPLAY -u WAYLAND_DISPLAY HOME="$d" XDG_DATA_HOME="$d/donnees" XDG_CONFIG_HOME="$d/config" \
  LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0" "$d/solvard" 2>&1 || true; }

for contenu in ABSENT "PAYSDISTRIBUTION = FRANCE" $'PAYSDISTRIBUTION=FRANCE\nPAYSDISTRIBUTION=ITALIE' "PAYSDISTRIBUTION=ESPAGNE"; do
  rm -f "$d/solvard.distrib"
  [ "$contenu" = ABSENT ] || printf '%s\n' "$contenu" > "$d/solvard.distrib"
  sortie=$(lancer)
  if [ "$sortie" != "solvard: Installation incorrecte." ]; then
    echo "distribution file [$contenu]: got [$sortie]"; exit 1
  fi
done
printf '  paysdistribution=italie\r\n' > "$d/solvard.distrib"
sortie=$(lancer)
case "$sortie" in
  *"Installation incorrecte"*) echo "a valid file was refused: [$sortie]"; exit 1 ;;
  *"affichage"*) ;;
  *) echo "unexpected: [$sortie]"; exit 1 ;;
esac
echo "distribution file checks: ok"
