#!/usr/bin/env bash
# Two copies of the launcher started at the same moment on a first run (no data folder yet), on an
# X server of their own, several times: both windows open each time, the operations journal they
# share is whole XML, no temporary file of it stays, and both copies end cleanly on SIGTERM.
set -euo pipefail
programme=$1
construction=$(dirname "$programme")
# shellcheck source=serveur_x.sh
source "$(dirname "$0")/serveur_x.sh"
preparer_essai deux-lanceurs Xvfb xdotool
mkdir -p "$d/bin"
cp "$programme" "$d/bin/solvard"
cp "$construction"/Solvard.fr.langue "$construction"/solvard.lng "$d/bin/" 2>/dev/null || true
printf 'PAYSDISTRIBUTION=FRANCE\n' > "$d/bin/solvard.distrib"
unset XDG_RUNTIME_DIR
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

demarrer_serveur_x "$d/xvfb.log"

for tour in 1 2 3 4 5 6; do
  export HOME=$d/home$tour XDG_DATA_HOME=$d/home$tour/.local/share XDG_CONFIG_HOME=$d/home$tour/.config
  mkdir -p "$HOME"
  "$d/bin/solvard" >"$d/lanceur$tour-a.log" 2>&1 &
  a=$!
  "$d/bin/solvard" >"$d/lanceur$tour-b.log" 2>&1 &
  b=$!
  pids+=($a $b)
  for p in $a $b; do
    timeout 60 xdotool search --sync --onlyvisible --pid "$p" >/dev/null || {
      echo "round $tour: a launcher's window did not open"; cat "$d/lanceur$tour"-*.log; exit 1; }
  done
  journal=$(find "$XDG_DATA_HOME" -path '*/Journaux/JournalOperations/JournalOperations.xml')
  [ -n "$journal" ] || { echo "round $tour: no operations journal"; find "$HOME"; exit 1; }
  grep -q '<ROOT><JOURNAUXPRECEDENTS INDICEMAX="0"/><EVENTS/></ROOT>' "$journal" || {
    echo "round $tour: the journal is not whole:"; cat "$journal"; exit 1; }
  restes=$(find "$(dirname "$journal")" -name 'JournalOperations.xml.*')
  [ -z "$restes" ] || { echo "round $tour: temporary files left: $restes"; exit 1; }
  kill -TERM "$a" "$b"
  for p in $a $b; do
    set +e; wait "$p"; fin=$?; set -e
    [ "$fin" = 0 ] || { echo "round $tour: a launcher ended with $fin"; cat "$d/lanceur$tour"-*.log; exit 1; }
  done
done
echo "two launchers at once: ok"
