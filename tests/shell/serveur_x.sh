# Sourced by the shell tests. demarrer_serveur_x LOG: starts an X server on a free display (its
# output in LOG), adds its pid to the caller's pids and exports DISPLAY; when none can start, the
# test is skipped (77). Extra options of the server may be given in SERVEUR_X_OPTIONS. The server
# The screen is 1024x768 unless SERVEUR_X_ECRAN names another ("2048x1536x24"). The server
# does not reset when its last client leaves: a program connecting while xdotool's short connections
# come and go would otherwise meet a server in the middle of its reset and fail to open the display.
demarrer_serveur_x() {
  exec 5<> <(:)
  Xvfb -displayfd 5 -noreset ${SERVEUR_X_OPTIONS:-} -screen 0 "${SERVEUR_X_ECRAN:-1024x768x24}" -nolisten tcp >"$1" 2>&1 &
  pids+=($!)
  local ecran=""
  for _ in $(seq 100); do
    read -r -t 0.1 ecran <&5 || true
    [ -n "$ecran" ] && break
  done
  if [ -z "$ecran" ]; then echo "SKIP: no X server could start"; cat "$1"; exit 77; fi
  export DISPLAY=:$ecran
}

# preparer_essai NOM OUTIL...: skips the test (77) when an OUTIL is missing, makes the test's folder
# $d (/tmp/NOM-XXXXXX) and the list pids; at the end the processes in pids are killed and waited
# for, and the folder removed.
preparer_essai() {
  local nom=$1
  shift
  for outil in "$@"; do
    if ! command -v "$outil" >/dev/null; then echo "SKIP: $outil is missing, no X server test"; exit 77; fi
  done
  d=$(mktemp -d "/tmp/$nom-XXXXXX")
  pids=()
  trap fin_essai EXIT
}
fin_essai() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$d"
}
# fin_commande_lancement: at the end of a test of the run command, ends the caller's pids, waits for the
# services' keeper of the state folder $tmp/etat (it ends the services once no launcher holds their
# lease) and removes $tmp.
fin_commande_lancement() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  for _ in $(seq 50); do [ -e "$tmp/etat/service.pid" ] || break; sleep 0.1; done
  rm -rf "$tmp"
}
