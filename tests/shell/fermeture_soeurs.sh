#!/usr/bin/env bash
# The sibling-closing mode of the program itself, read from its exit codes: none found (1), search
# only with a copy running (2, the copy keeps running), closing (1: the launcher gets the stop
# request and ends cleanly, its settings saved; a copy from another folder is not a sibling), and a
# failure (-500, status 12). The launchers run on an X server of
# their own.
set -euo pipefail
programme=$1
construction=$(dirname "$programme")
# shellcheck source=serveur_x.sh
source "$(dirname "$0")/serveur_x.sh"
preparer_essai fermeture-soeurs Xvfb xdotool
export HOME=$d/home XDG_DATA_HOME=$d/home/.local/share XDG_CONFIG_HOME=$d/home/.config
unset XDG_RUNTIME_DIR
mkdir -p "$HOME" "$d/autre-home"
for dossier in "$d/bin" "$d/autre"; do
  mkdir -p "$dossier"
  cp "$programme" "$dossier/solvard"
  cp "$construction"/Solvard.fr.langue "$construction"/solvard.lng "$dossier/" 2>/dev/null || true
  printf 'PAYSDISTRIBUTION=FRANCE\n' > "$dossier/solvard.distrib"
done
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

code() { set +e; "$@" >"$d/sortie.log" 2>&1; local c=$?; set -e; echo "$c"; }
attendu() { # label, expected, actual
  if [ "$2" != "$3" ]; then echo "$1: exit code $3, expected $2"; cat "$d/sortie.log"; cat "$d"/lanceur*.log 2>/dev/null; exit 1; fi
}

attendu "none running, search only" 1 "$(code "$d/bin/solvard" FERMETUREAPPSOEURS -RechercherUniquement)"
attendu "none running" 1 "$(code "$d/bin/solvard" FERMETUREAPPSOEURS)"

demarrer_serveur_x "$d/xvfb.log"

"$d/bin/solvard" >"$d/lanceur.log" 2>&1 &
lanceur=$!
pids+=($lanceur)
# The copy from another folder keeps its settings apart, so the two never write the same file.
HOME=$d/autre-home XDG_DATA_HOME=$d/autre-home/.local/share XDG_CONFIG_HOME=$d/autre-home/.config \
  "$d/autre/solvard" >"$d/lanceur-autre.log" 2>&1 &
autre=$!
pids+=($autre)
for p in $lanceur $autre; do
  timeout 60 xdotool search --sync --onlyvisible --pid "$p" >/dev/null || {
    echo "the launcher's window did not open"; cat "$d"/lanceur*.log; exit 1; }
done

# The running program keeps its operations journal in its data folder from the start.
[ -n "$(find "$XDG_DATA_HOME" -path '*/Journaux/JournalOperations/JournalOperations.xml')" ] || {
  echo "no operations journal"; find "$HOME"; exit 1; }

attendu "one running, search only" 2 "$(code "$d/bin/solvard" FERMETUREAPPSOEURS -RechercherUniquement)"
kill -0 "$lanceur" || { echo "a search closed the launcher"; exit 1; }

rm -f "$XDG_CONFIG_HOME/Tremalin/config.xcfg"
attendu "closing" 1 "$(code "$d/bin/solvard" FERMETUREAPPSOEURS)"
set +e; wait "$lanceur"; fin_lanceur=$?; set -e
attendu "the launcher's own end" 0 "$fin_lanceur"
[ -f "$XDG_CONFIG_HOME/Tremalin/config.xcfg" ] || { echo "the launcher did not save its settings"; cat "$d/lanceur.log"; exit 1; }
kill -0 "$autre" || { echo "the copy from another folder was closed"; exit 1; }
attendu "none left" 1 "$(code "$d/bin/solvard" FERMETUREAPPSOEURS -RechercherUniquement)"

# Without the process list the mode cannot even find its own program file: it fails (-500, status
# 12) and says why (needs a mount namespace of its own).
# (The sanitizers' run time reads /proc itself: not in that build.)
if unshare -m true 2>/dev/null && ! grep -q "AddressSanitizer" "$programme"; then
  attendu "no process list" 12 "$(code unshare -m sh -c 'mount -t tmpfs none /proc && exec "$0" FERMETUREAPPSOEURS' "$d/bin/solvard")"
  grep -q "Chemin du programme introuvable" "$d/sortie.log" || { echo "no clear error:"; cat "$d/sortie.log"; exit 1; }
fi
echo "sibling closing: ok"
