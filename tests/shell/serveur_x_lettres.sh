#!/usr/bin/env bash
# The X server of a shell test has a key for each accented letter the tests type: xdotool then
# types it with that key, rather than lending a spare key to the letter and taking it back at once
# (a client that reads the key late, on a loaded machine, gets nothing from a key taken back).
set -euo pipefail
# shellcheck source=serveur_x.sh
source "$(dirname "$0")/serveur_x.sh"
preparer_essai serveur-x-lettres Xvfb xmodmap
demarrer_serveur_x "$d/xvfb.log"
touches=$(xmodmap -pke)
for lettre in eacute egrave agrave ccedilla ecircumflex ugrave EuroSign; do
  grep -Eq "^keycode +[0-9]+ = $lettre( |$)" <<<"$touches" || { echo "no key for $lettre on $DISPLAY"; exit 1; }
done
echo "each accented letter has its key on $DISPLAY"
