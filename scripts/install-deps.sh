#!/bin/sh
# Installs the Debian packages Quillory needs to build, run and test, when missing.
set -eu

PACKAGES="build-essential cmake pkg-config git ccache clang-format
libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libgdk-pixbuf-2.0-dev libwebp-dev libavif-dev zlib1g-dev
libcmark-gfm-dev libcmark-gfm-extensions-dev cmark-gfm
libpcre2-dev libicu-dev libenchant-2-dev hunspell-en-us libbrotli-dev brotli libsodium-dev libarchive-dev libqpdf-dev libpoppler-cpp-dev
nlohmann-json3-dev libcli11-dev
libgtest-dev libgmock-dev libbenchmark-dev
clang libclang-rt-14-dev
nodejs
webkit2gtk-driver xvfb xauth xdotool xclip minisign dbus-daemon
openssl python3 python3-gi python3-xlib gir1.2-gtk-3.0 appstream desktop-file-utils dpkg-dev file poppler-utils
fonts-dejavu-core"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

if ! command -v npm >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends npm
fi
