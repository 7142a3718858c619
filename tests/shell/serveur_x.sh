# Sourced by the shell tests. demarrer_serveur_x LOG: starts an X server on a free display (its
# output in LOG), adds its pid to the caller's pids and exports DISPLAY; when none can start, the
# test is skipped (77). Extra options of the server may be given in SERVEUR_X_OPTIONS. The server
# does not reset when its last client leaves: a program connecting while xdotool's short connections
# come and go would otherwise meet a server in the middle of its reset and fail to open the display.
demarrer_serveur_x() {
  exec 5<> <(:)
  Xvfb -displayfd 5 -noreset ${SERVEUR_X_OPTIONS:-} -screen 0 1024x768x24 -nolisten tcp >"$1" 2>&1 &
  pids+=($!)
  local ecran=""
  for _ in $(seq 100); do
    read -r -t 0.1 ecran <&5 || true
    [ -n "$ecran" ] && break
  done
  if [ -z "$ecran" ]; then echo "SKIP: no X server could start"; cat "$1"; exit 77; fi
  export DISPLAY=:$ecran
}
