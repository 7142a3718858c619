#!/usr/bin/env bash
# The run command's services: it starts the simulated hosting service and the simulated update
# service, the launcher connects to the update service (its log says so), a second copy shares both,
# and both stop with the last copy. Run in a network namespace of its own (the development ports are
# fixed) with an X server of its own, in a mount namespace where that server's sockets and keymap are
# its own (see isoler_serveur_x); skipped where the namespaces cannot be made.
set -euo pipefail
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2' ERR
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=serveur_x.sh
source "$(dirname "$0")/serveur_x.sh"
export SOLVARD_BUILD_DIR=${SOLVARD_BUILD_DIR:-$source_dir/build}

for outil in Xvfb xdotool unshare flock; do
  if ! command -v "$outil" >/dev/null; then echo "SKIP: $outil is missing"; exit 77; fi
done
if [ -z "${SOLVARD_COMMANDE_ISOLEE:-}" ]; then
  if ! espaces_de_noms_possibles; then echo "SKIP: no network and mount namespaces can be made here (unshare ${espaces[*]})"; exit 77; fi
  exec env SOLVARD_COMMANDE_ISOLEE=1 unshare "${espaces[@]}" -- "$0"
fi
PATH=$PATH:/usr/sbin:/sbin
ip link set lo up
isoler_serveur_x

tmp=$(mktemp -d /tmp/commande-lancement-XXXXXX)
pids=()
trap fin_commande_lancement EXIT
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_STATE_HOME
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
demarrer_serveur_x "$tmp/xvfb.log"
etat=$tmp/etat

lancer() {
  SOLVARD_PREFIX=$tmp/opt SOLVARD_STATE=$etat "$source_dir/scripts/run-launcher.sh" --no-build >"$tmp/$1.log" 2>&1 &
  pids+=($!)
}
# The launchers of this test: their pids, once each has its window.
lanceurs() { pgrep -f "^$tmp/opt/bin/solvard -env" || true; }
attendre() {
  for _ in $(seq 300); do [ "$(lanceurs | wc -l)" -ge "$1" ] && grep -q "^connexion" "$etat/maj.log" 2>/dev/null && return 0; sleep 0.1; done
  echo "the launcher did not start or did not reach the update service"; cat "$tmp"/*.log; exit 1
}
vivant() { kill -0 "$(cat "$etat/$1.pid" 2>/dev/null)" 2>/dev/null; }

lancer premier
attendre 1
grep -q "^Simulated update service:" "$tmp/premier.log" || { echo "the command did not start the update service"; cat "$tmp/premier.log"; exit 1; }
vivant maj && vivant service || { echo "a service is not running"; exit 1; }
# The update service's socket is the user's own pipe.
[ -S "$XDG_RUNTIME_DIR/pipe/Tremalin/ServiceMiseAJour/v1.0" ] || { echo "no update pipe"; ls -R "$XDG_RUNTIME_DIR"; exit 1; }

lancer second
attendre 2
grep -q "already running" "$tmp/second.log" || { echo "the second copy did not share the services"; cat "$tmp/second.log"; exit 1; }
maj=$(cat "$etat/maj.pid")
premier=$(lanceurs | head -1)
kill "$premier"
# The first copy gone (a loaded machine takes a while), the services must still run for the second.
for _ in $(seq 300); do kill -0 "$premier" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$premier" 2>/dev/null; then echo "the first copy did not end"; exit 1; fi
sleep 1
kill -0 "$maj" 2>/dev/null || { echo "the update service stopped before the last copy"; exit 1; }
for pid in $(lanceurs); do kill "$pid"; done
for _ in $(seq 100); do kill -0 "$maj" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$maj" 2>/dev/null; then echo "the update service outlived its last launcher"; exit 1; fi
for _ in $(seq 50); do [ -e "$etat/service.pid" ] || break; sleep 0.1; done
[ ! -e "$etat/service.pid" ] && [ ! -e "$etat/maj.pid" ] || { echo "the keeper did not end"; exit 1; }
grep -q "^fin" "$etat/maj.log" || { echo "the update service did not end on its own"; cat "$etat/maj.log"; exit 1; }
echo "ok"
