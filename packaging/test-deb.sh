#!/bin/sh
# Builds the .deb with CPack, installs it with apt as a user would, checks
# the desktop entry, the AppStream metadata and the icons, then starts the
# installed program under Xvfb (packaging/installed.test.mjs). The package is
# removed again at the end. Needs root or sudo.
#   packaging/test-deb.sh [BUILD_DIR]        (default build-pkg)
# A BUILD_DIR configured with QUILLORY_BUNDLE_TYPE=deb is packaged without
# configuring it again, so the tests' build needs no second compile.
# QUILLORY_BUILD_UI=OFF packs the interface dist/ already holds instead of
# building it again.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-pkg}")"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# A build already configured as a .deb (the test command's own) is packaged
# as it is; any other folder is configured for a release package first.
if ! grep -qx "QUILLORY_BUNDLE_TYPE:STRING=deb" "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLORY_BUNDLE_TYPE=deb \
    -DQUILLORY_BUILD_TESTS=OFF -DQUILLORY_BUILD_UI="${QUILLORY_BUILD_UI:-ON}" >/dev/null
fi
cmake --build "$build" -j2
rm -f "$build"/quillory_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/quillory_*.deb)"
dpkg-deb --field "$deb" Package Version Depends Recommends
dpkg-deb --field "$deb" Recommends | grep -q "hunspell-en-us"

# Recommended packages are left out: only the declared dependencies must
# make the program run.
trap '$SUDO apt-get purge -y -q -o DPkg::Lock::Timeout=300 quillory >/dev/null' EXIT
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" >/dev/null

app_id=app.quillory.Quillory
test "$(command -v quillory)" = /usr/bin/quillory
desktop-file-validate "/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
for size in 32x32 128x128 256x256; do
  test -s "/usr/share/icons/hicolor/$size/apps/$app_id.png"
done

QUILLORY_BINARY=/usr/bin/quillory xvfb-run -a -s "-screen 0 1920x1080x24" \
  node --test --test-concurrency=1 --test-timeout=120000 "$root/packaging/installed.test.mjs"
echo "== the .deb installs, validates and runs"
