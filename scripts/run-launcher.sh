#!/usr/bin/env bash
# Installs what is missing, builds the launcher, lays out an installed tree, starts the simulated
# hosting service on loopback (its authority kept between runs and trusted in the user's "ROOT"
# store) and opens the launcher's window on the user's display.
#
#   scripts/run-launcher.sh [--no-build] [--no-window]
#
# SOLVARD_PREFIX     where the program is laid out (default ~/.local/opt/solvard)
# SOLVARD_STATE      where the service keeps its authority (default ~/.local/state/solvard-dev)
# SOLVARD_BUILD_DIR  the build folder (default build)
# SOLVARD_SIM_OPTIONS  more options of the simulated service (for instance --forcer-personnalisation)
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$(pwd)

construire=1
fenetre=1
for a in "$@"; do
  case "$a" in
    --no-build) construire=0 ;;
    --no-window) fenetre=0 ;;
    *) echo "usage: scripts/run-launcher.sh [--no-build] [--no-window]" >&2; exit 2 ;;
  esac
done

prefixe=${SOLVARD_PREFIX:-$HOME/.local/opt/solvard}
construction=${SOLVARD_BUILD_DIR:-build}
etat=${SOLVARD_STATE:-$HOME/.local/state/solvard-dev}

if [ "$construire" = 1 ]; then
  if [ "$(id -u)" = 0 ]; then ./scripts/install-deps.sh; fi
  cmake -S . -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$construction" -j "$(( $(nproc) < 4 ? $(nproc) : 4 ))" --target solvard solvard-scriptproxy simhebergement
fi

# The installed tree: the program, its sandbox of proxy scripts, its distribution file, its French
# language module.
mkdir -p "$prefixe/bin"
install -m 0755 "$construction"/app/solvard "$prefixe/bin/solvard"
install -m 0755 "$construction"/app/solvard-scriptproxy "$prefixe/bin/solvard-scriptproxy"
install -m 0644 "$construction"/app/Solvard.fr.langue "$prefixe/bin/Solvard.fr.langue"
install -m 0644 "$construction"/app/solvard.lng "$prefixe/bin/solvard.lng"
printf 'PAYSDISTRIBUTION=FRANCE\n' > "$prefixe/bin/solvard.distrib"
mkdir -p "$etat"
"$prefixe/bin/solvard" install -lang 1036 >"$etat/installation.log" 2>&1 || { cat "$etat/installation.log" >&2; exit 1; }

if [ "$fenetre" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the launcher's window on: run it as  xvfb-run -a -s '-screen 0 1024x768x24' $racine/scripts/run-launcher.sh" >&2
  exit 1
fi

# The simulated hosting service on the development environment's ports, unless one already runs.
service=""
if ! (exec 3<>/dev/tcp/127.0.0.1/47443) 2>/dev/null; then
  sortie=$(mktemp)
  "$construction"/tools/simhebergement --dossier-autorite "$etat/autorite" --racine-utilisateur ${SOLVARD_SIM_OPTIONS:-} >"$sortie" 2>&1 &
  service=$!
  trap 'kill "$service" 2>/dev/null; wait "$service" 2>/dev/null; rm -f "$sortie"' EXIT
  for _ in $(seq 100); do
    grep -q '^autorite:' "$sortie" && break
    kill -0 "$service" 2>/dev/null || { cat "$sortie" >&2; exit 1; }
    sleep 0.1
  done
  echo "Simulated hosting service: $(grep '^installation:' "$sortie" | cut -d' ' -f2)"
fi

if [ "$fenetre" = 1 ]; then
  "$prefixe/bin/solvard" -env development
fi
