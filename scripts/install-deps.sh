#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need; skips what is present.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config ccache
  clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  qt6-multimedia-dev qt6-serialport-dev
  libsqlite3-dev libzip-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgif-dev
  libx11-dev libxrandr-dev libssl-dev
  fonts-liberation fonts-dejavu-core
  poppler-utils
  qt6-translations-l10n
  xvfb xauth openbox xdotool wmctrl
  python3 zip unzip openssl socat
  qtkeychain-qt6-dev python3-pyftpdlib python3-openssl
  dbus-daemon gnome-keyring libglib2.0-bin
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
