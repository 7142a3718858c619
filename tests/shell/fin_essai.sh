#!/usr/bin/env bash
# The end of a shell test with an X server signals only its own processes still running. A process
# of its list that has ended leaves its number free, and by the end of the test another program may
# have it (on a busy machine the numbers come round again within minutes): here that program is a
# process of another parent given the number in the list, and it lives on; the test's own process
# still running is ended.
set -euo pipefail
# shellcheck source=serveur_x.sh
source "$(dirname "$0")/serveur_x.sh"
etranger=$(sh -c 'sleep 120 >/dev/null 2>&1 & echo $!')
propre_fichier=$(mktemp)
(
  preparer_essai fin-essai
  sleep 120 &
  pids+=($!)
  echo "$!" >"$propre_fichier"
  (exit 0) &
  fini=$!
  wait "$fini"
  # The ended process's number, as if the system had given it to the stranger since.
  pids+=("$etranger")
)
propre=$(cat "$propre_fichier")
# Running, and not only waiting to be reaped by a parent that has not looked yet.
vivant() {
  local etat
  etat=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${etat#Z}" = "$etat" ]
}
rm -f "$propre_fichier"
if ! vivant "$etranger"; then echo "the end of the test killed a process that was not its own"; exit 1; fi
kill "$etranger"
if vivant "$propre"; then echo "the end of the test left its own process running"; kill "$propre"; exit 1; fi
echo "end of a test: its own process ended, the other one spared"
