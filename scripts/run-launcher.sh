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
port_installation=47443
port_console=47444

# A display first: building takes minutes, and the window needs one.
if [ "$fenetre" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the launcher's window on: run it as  xvfb-run -a -s '-screen 0 1024x768x24' $racine/scripts/run-launcher.sh" >&2
  echo "(or give it one with DISPLAY=:N; --no-window builds and lays out without opening the window)" >&2
  exit 1
fi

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
[ "$fenetre" = 1 ] || exit 0

port_pris() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Every copy of this command holds the service's lease (a shared lock) while its launcher runs; the
# service's keeper ends the service when the last lease is given back.
verrou="$etat/service.verrou"
pidfichier="$etat/service.pid"
exec 8>>"$verrou"
flock -s 8
service_vivant() {
  local pid
  pid=$(cat "$pidfichier" 2>/dev/null) || return 1
  [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = simhebergement ]
}
if service_vivant && port_pris "$port_installation"; then
  echo "Simulated hosting service: already running (https://localhost:$port_installation), shared with this launcher"
else
  for p in "$port_installation" "$port_console"; do
    if port_pris "$p"; then
      qui=$(ss -ltnpH "sport = :$p" 2>/dev/null | grep -o 'users:(("[^"]*"' | head -1 | cut -d'"' -f2)
      echo "The development environment's port $p (127.0.0.1) is taken by ${qui:-another program}, which is not this" >&2
      echo "state folder's simulated hosting service ($etat): the launcher could not reach its service. Stop that" >&2
      echo "program (or the other copy of the service), or give this copy the same SOLVARD_STATE." >&2
      exit 1
    fi
  done
  sortie="$etat/service.log"
  : >"$sortie"
  # The keeper: starts the service, waits until no copy holds a lease, then ends it.
  setsid bash -c '
    exec 8>&-
    "$1" --dossier-autorite "$2/autorite" --racine-utilisateur $4 >"$3" 2>&1 &
    service=$!
    echo "$service" >"$2/service.pid"
    sleep 1
    flock -x "$2/service.verrou" true
    kill "$service" 2>/dev/null
    wait "$service" 2>/dev/null
    rm -f "$2/service.pid"
  ' simhebergement-gardien "$construction/tools/simhebergement" "$etat" "$sortie" "${SOLVARD_SIM_OPTIONS:-}" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 100); do
    grep -q '^autorite:' "$sortie" && break
    if ! service_vivant && [ -s "$sortie" ]; then cat "$sortie" >&2; exit 1; fi
    sleep 0.1
  done
  grep -q '^autorite:' "$sortie" || { echo "The simulated hosting service did not start:" >&2; cat "$sortie" >&2; exit 1; }
  echo "Simulated hosting service: $(grep '^installation:' "$sortie" | cut -d' ' -f2)"
  grep '^compte:' "$sortie" | sed 's/^compte: /  demo account: /'
fi

set +e
"$prefixe/bin/solvard" -env development
code=$?
exit "$code"
