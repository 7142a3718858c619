#!/usr/bin/env bash
# The display number an X server gives is read whole, however late its digits come: here a stand-in
# server gives "32" in two writes, as a reader descheduled between two digits sees it on a loaded
# machine; the test's display is :32, never :3 (another test's server).
set -euo pipefail
# shellcheck source=serveur_x.sh
source "$(dirname "$0")/serveur_x.sh"
preparer_essai serveur-x-lent
mkdir "$d/bin"
cat >"$d/bin/Xvfb" <<'EOS'
#!/bin/sh
printf 3 >&"$2"
sleep 0.5
printf '2\n' >&"$2"
exec sleep 60
EOS
chmod +x "$d/bin/Xvfb"
# The stand-in serves nothing: its keys are left alone (the display may be another test's).
SERVEUR_X_CLAVIER=0 PATH=$d/bin:$PATH demarrer_serveur_x "$d/xvfb.log"
[ "$DISPLAY" = :32 ] || { echo "the display read is $DISPLAY, not :32"; exit 1; }
echo "display number read whole: $DISPLAY"
