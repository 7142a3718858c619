#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Idempotent: only what is missing is installed.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config python3 git
  # tests and benchmarks (gdb: the stacks of a test that hangs)
  gdb libgtest-dev libgmock-dev libbenchmark-dev libcereal-dev libabsl-dev
  # the sanitizer build and the fuzz targets (clang, its sanitizer and libFuzzer run-times)
  clang-14 libclang-rt-14-dev llvm-14
  # text, XML, compression
  libicu-dev libpcre2-dev libxml2-dev zlib1g-dev nlohmann-json3-dev
  # crypto, TLS, HTTP, certificates
  openssl libssl-dev libcurl4-openssl-dev libxmlsec1-dev libnss3-dev libnss3-tools
  # real browsers, for the tests of the certificate copies they read
  chromium firefox-esr
  # systemd journal and service manager (sd-journal, sd-bus)
  libsystemd-dev
  # drawing, fonts, images
  libcairo2-dev libpango1.0-dev libfontconfig-dev libfreetype-dev libpng-dev libjpeg-dev
  fonts-liberation2 fonts-dejavu-core fonts-crosextra-carlito fonts-font-awesome fonts-vlgothic python3-fonttools
  # WPAD by DHCP: the bus daemon the tests start for their stand-in NetworkManager
  dbus-daemon
  # mail: the loopback SMTP server of the tests
  python3-aiosmtpd
  # printing checks: PDF pages rendered back to pictures and text
  poppler-utils
  # spell checking: the library and the French and American English dictionaries
  libhunspell-dev hunspell hunspell-fr hunspell-en-us
  # the HTML benchmark's peer
  liblitehtml-dev
  # proxy auto-configuration scripts; the test proxy and the benchmark's reference
  duktape-dev squid apache2-utils libpacparser-dev gsettings-desktop-schemas
  # windows: GTK 3, and the X server, input driver and screenshots of the real-window tests
  libgtk-3-dev xvfb xauth xdotool imagemagick x11-utils x11-xserver-utils
  # the peer of the window start-up benchmark
  zenity
  # the Wayland compositor of the Wayland window tests (headless, pixman renderer)
  weston
  # the desktop file source of the real-window file-drop test
  python3-gi gir1.2-gtk-3.0
  # the program's elevation question (the copy of its settings to the system's)
  pkexec
  # the French locale of the users, under which one of the two test runs goes
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The users' locale, fr_FR.UTF-8: named in /etc/locale.gen and generated once.
if ! locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8'; then
  if ! grep -qE '^[[:space:]]*fr_FR\.UTF-8[[:space:]]+UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'fr_FR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
