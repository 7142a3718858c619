#!/usr/bin/env bash
# Installs what is missing, builds the launcher, lays out an installed tree, starts the simulated
# hosting service on loopback (its authority kept between runs and trusted in the user's "ROOT"
# store) and the simulated update service on the user's pipe, and opens the launcher's window on the
# user's display.
#
#   scripts/run-launcher.sh [--no-build] [--no-window]
#
# Run as root, it installs the packages, then runs the launcher as the user who asked: the one sudo
# names (SUDO_USER), else SOLVARD_USER; from a root login without either, the launcher runs as root.
#
# SOLVARD_PREFIX     where the program is laid out (default ~/.local/opt/solvard)
# SOLVARD_STATE      where the services keep their state and logs (default ~/.local/state/solvard-dev)
# SOLVARD_BUILD_DIR  the build folder (default build)
# SOLVARD_USER       from a root login: the user the launcher runs as
# SOLVARD_SIM_OPTIONS  more options of the simulated service (for instance --forcer-personnalisation)
# SOLVARD_MAJ_OPTIONS  options of the simulated update service (for instance --disponible)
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

construction=${SOLVARD_BUILD_DIR:-build}
port_installation=47443
port_console=47444

# A display first: building takes minutes, and the window needs one.
if [ "$fenetre" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the launcher's window on: run it as  xvfb-run -a -s '-screen 0 1024x768x24' $racine/scripts/run-launcher.sh" >&2
  echo "(or give it one with DISPLAY=:N; --no-window builds and lays out without opening the window)" >&2
  exit 1
fi

construire_programme() {
  cmake -S . -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$construction" -j "$(( $(nproc) < 4 ? $(nproc) : 4 ))" --target solvard solvard-scriptproxy simhebergement servicemaj
}

# Root installs the packages; the launcher runs as the user who asked. As root it would change the
# machine-wide settings without the elevation question, and the browsers refuse to run as root.
if [ "$(id -u)" = 0 ]; then
  if [ "$construire" = 1 ]; then ./scripts/install-deps.sh; fi
  utilisateur=${SUDO_USER:-${SOLVARD_USER:-}}
  [ "$utilisateur" != root ] || utilisateur=
  if [ -n "$utilisateur" ]; then
    if ! uid=$(id -u "$utilisateur" 2>/dev/null); then
      echo "No user named $utilisateur to run the launcher as (SOLVARD_USER)." >&2
      exit 1
    fi
    # The build belongs to the checkout's owner: built here when that is not the user.
    if [ "$construire" = 1 ] && [ "$(stat -c %u "$racine")" != "$uid" ]; then
      construire_programme
      construire=0
    fi
    options=()
    [ "$construire" = 1 ] || options+=(--no-build)
    [ "$fenetre" = 1 ] || options+=(--no-window)
    # Root's session bus and folders stay root's; the user's runtime folder (its pipes) is its own.
    environnement=(-u DBUS_SESSION_BUS_ADDRESS -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR)
    environnement+=(SOLVARD_BUILD_DIR="$(cd "$construction" 2>/dev/null && pwd || echo "$racine/$construction")")
    if [ -d "/run/user/$uid" ]; then environnement+=(XDG_RUNTIME_DIR="/run/user/$uid"); fi
    # The X server's cookie, when root's cookie file is one the user cannot read (xvfb-run's).
    if [ -n "${DISPLAY:-}" ] && [ -n "${XAUTHORITY:-}" ] && ! runuser -u "$utilisateur" -- test -r "$XAUTHORITY"; then
      cookie=$(runuser -u "$utilisateur" -- mktemp "${TMPDIR:-/tmp}/solvard-xauth-XXXXXX")
      xauth -f "$XAUTHORITY" nextract - "$DISPLAY" | runuser -u "$utilisateur" -- xauth -q -f "$cookie" nmerge -
      environnement+=(XAUTHORITY="$cookie")
    fi
    echo "The launcher runs as $utilisateur (packages installed as root)."
    set +e
    runuser -u "$utilisateur" -- env "${environnement[@]}" "$racine/scripts/run-launcher.sh" "${options[@]}"
    code=$?
    [ -z "${cookie:-}" ] || rm -f "$cookie"
    exit "$code"
  fi
  if [ "$fenetre" = 1 ]; then
    echo "Note: the launcher runs as root. Run as root, the copy of its HTTP settings to the system's asks" >&2
    echo "nothing and the browsers refuse to open the console: run  sudo $racine/scripts/run-launcher.sh" >&2
    echo "from your own account, or name the user with  SOLVARD_USER=name." >&2
  fi
fi

if [ "$construire" = 1 ]; then
  # A user installs what is missing through sudo (asked only when something is).
  if [ "$(id -u)" != 0 ] && command -v sudo >/dev/null; then ./scripts/install-deps.sh; fi
  construire_programme
fi
for cible in solvard solvard-scriptproxy; do
  [ -r "$construction/app/$cible" ] && continue
  echo "The program is not built in $construction (or $(id -un) cannot read it): run the command without --no-build," >&2
  echo "or from the account that owns the checkout." >&2
  exit 1
done

prefixe=${SOLVARD_PREFIX:-$HOME/.local/opt/solvard}
etat=${SOLVARD_STATE:-$HOME/.local/state/solvard-dev}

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

# Every copy of this command holds the services' lease (a shared lock) while its launcher runs; the
# services' keeper ends them when the last lease is given back.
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
  if [ -e "$etat/maj.pid" ]; then echo "Simulated update service: already running, shared with this launcher"; fi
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
  sortie_maj="$etat/maj.log"
  : >"$sortie"
  : >"$sortie_maj"
  # The keeper: starts both services, waits until no copy holds a lease, then ends them. The update
  # service reads its commands on its input, the keeper's pipe: it ends when the keeper lets go of it,
  # even when the keeper itself is killed.
  setsid bash -c '
    exec 8>&-
    "$1" --dossier-autorite "$2/autorite" --fichier-autorite "$2/autorite.pem" --racine-utilisateur $4 >"$3" 2>&1 &
    service=$!
    echo "$service" >"$2/service.pid"
    exec 7> >(exec "$5" $7 >"$6" 2>&1)
    echo "$!" >"$2/maj.pid"
    sleep 1
    flock -x "$2/service.verrou" true
    # Only while it runs: once it has ended (killed, crashed) its number may belong to another program.
    if jobs -pr | grep -qx "$service"; then kill "$service" 2>/dev/null; fi
    wait "$service" 2>/dev/null
    exec 7>&-
    for _ in $(seq 50); do kill -0 "$(cat "$2/maj.pid")" 2>/dev/null || break; sleep 0.1; done
    rm -f "$2/service.pid" "$2/maj.pid"
  ' simulateurs-gardien "$construction/tools/simhebergement" "$etat" "$sortie" "${SOLVARD_SIM_OPTIONS:-}" \
    "$construction/tools/servicemaj" "$sortie_maj" "${SOLVARD_MAJ_OPTIONS:-}" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 100); do
    grep -q '^autorite:' "$sortie" && grep -q '^pret' "$sortie_maj" && break
    if ! service_vivant && [ -s "$sortie" ]; then cat "$sortie" >&2; exit 1; fi
    sleep 0.1
  done
  grep -q '^autorite:' "$sortie" || { echo "The simulated hosting service did not start:" >&2; cat "$sortie" >&2; exit 1; }
  echo "Simulated hosting service: $(grep '^installation:' "$sortie" | cut -d' ' -f2)"
  grep '^compte:' "$sortie" | sed 's/^compte: /  demo account: /'
  if grep -q '^pret' "$sortie_maj"; then
    echo "Simulated update service: on this user's pipe (what it receives: $sortie_maj)"
  else
    echo "The simulated update service did not start (the update settings will say so):" >&2
    cat "$sortie_maj" >&2
  fi
fi

set +e
# The simulated hosting service ending while the launcher runs (a crash, a kill) is said here once,
# with the end of its log: the launcher itself can only report that the service does not answer.
(
  while kill -0 "$$" 2>/dev/null; do
    if ! service_vivant; then
      echo "The simulated hosting service stopped while the launcher runs (its log: $etat/service.log):" >&2
      tail -n 5 "$etat/service.log" >&2
      exit 0
    fi
    sleep 1
  done
) &
veilleur=$!
"$prefixe/bin/solvard" -env development
code=$?
# The watcher ends by itself once the service has stopped; its number may be another program's then.
if jobs -pr | grep -qx "$veilleur"; then kill "$veilleur" 2>/dev/null; fi
wait "$veilleur" 2>/dev/null
exit "$code"
