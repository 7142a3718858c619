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
  serveur_x=$!
  journal_serveur_x=$1
  local ecran=""
  # The whole line in one read: the shell reads a pipe a byte at a time, and a short time-out that
  # fires between two digits (a loaded machine) leaves the first alone, the number of another
  # test's server (":2" of ":23"), whose end then broke this test's connection.
  if ! read -r -t 30 ecran <&5 || ! [[ $ecran =~ ^[0-9]+$ ]]; then echo "SKIP: no X server could start"; cat "$1"; exit 77; fi
  export DISPLAY=:$ecran
  # The accented letters the tests type get keys of their own (keycodes the server leaves empty).
  # Otherwise xdotool lends a spare key to each such letter and takes it back at once, and a client
  # that reads the key after it was taken back gets nothing: on a loaded machine the "é" of a
  # hosting number typed into the launcher was lost, and the number was taken as valid.
  [ "${SERVEUR_X_CLAVIER:-1}" = 1 ] || return 0
  xmodmap -e "keycode 93 = eacute Eacute" -e "keycode 97 = egrave Egrave" -e "keycode 103 = agrave Agrave" \
    -e "keycode 120 = ccedilla Ccedilla" -e "keycode 132 = ecircumflex Ecircumflex" \
    -e "keycode 149 = ugrave Ugrave" -e "keycode 154 = EuroSign EuroSign" || true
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
  local code=$?
  if [ "$code" != 0 ] && [ "$code" != 77 ]; then etat_serveur_x; fi
  arreter_vivants KILL
  rm -rf "$d"
}
# etat_serveur_x: for a test that failed, whether its X server still runs and which server answers
# on its display (another one's screen size says the display was another's by then), and its log.
etat_serveur_x() {
  [ -n "${serveur_x:-}" ] || return 0
  if jobs -pr | grep -qx "$serveur_x"; then echo "the test's X server ($DISPLAY, pid $serveur_x) still runs"
  else echo "the test's X server ($DISPLAY, pid $serveur_x) had ended"; fi
  local dimensions
  dimensions=$(timeout 5 xdpyinfo 2>&1 | grep dimensions || true)
  echo "on $DISPLAY now: ${dimensions:-no X server answers}"
  cat "$journal_serveur_x" 2>/dev/null || true
}
# arreter_vivants SIGNAL: sends SIGNAL to the processes of pids still running, then waits for them.
# A process of the list that has ended was reaped at once and its number is free: on a busy machine
# the numbers come round again within minutes, and a signal sent to it would end whatever program
# has it now (another test's X server, whose clients then lose their display).
arreter_vivants() {
  local vivants p
  vivants=" $(jobs -pr | tr '\n' ' ') "
  for p in "${pids[@]}"; do
    case $vivants in *" $p "*) kill "-$1" "$p" 2>/dev/null || true ;; esac
  done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
# isoler_serveur_x: in the mount namespace of a test run in a network namespace of its own, gives
# its X server a socket folder and a keymap folder of its own, and no lock file. Otherwise a server
# in another network namespace takes the display numbers of the servers outside (its abstract socket
# is free there), removes their socket files, and compiles its keymap to the file named after the
# display that a server outside starting on that number compiles to at the same time: one of them
# fails to start.
isoler_serveur_x() {
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  if [ -d /var/lib/xkb ]; then mount -t tmpfs tmpfs /var/lib/xkb; fi
  export SERVEUR_X_OPTIONS=-nolock
}
# espaces_de_noms_possibles: whether this user can make the network and mount namespaces of such a
# test; their options of unshare in espaces.
espaces_de_noms_possibles() {
  # Root makes the namespaces directly; a user through a user namespace of its own.
  if [ "$(id -u)" = 0 ]; then espaces=(--net --mount); else espaces=(--map-current-user --net --mount); fi
  # On a machine where no X server ran yet, the socket folder the namespace covers is not there.
  if [ ! -d /tmp/.X11-unix ]; then mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix || true; fi
  unshare "${espaces[@]}" mount -t tmpfs tmpfs /tmp/.X11-unix 2>/dev/null
}
# fin_commande_lancement: at the end of a test of the run command, ends the caller's pids, waits for the
# services' keeper of the state folder $tmp/etat (it ends the services once no launcher holds their
# lease) and removes $tmp.
fin_commande_lancement() {
  arreter_vivants TERM
  for _ in $(seq 50); do [ -e "$tmp/etat/service.pid" ] || break; sleep 0.1; done
  rm -rf "$tmp"
}
