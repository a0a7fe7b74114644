#!/bin/sh
# Sets up, builds and runs every test: backend (CTest), interface (tsc,
# ESLint, Vitest), end to end (the real app under Xvfb), the .deb installed and
# started, and a short fuzzing run.
set -eu
cd "$(dirname "$0")/.."

CMAKE_ARGS="-DQUILLORY_WERROR=ON" ./scripts/setup.sh

echo "== backend tests"
(cd build && ctest --output-on-failure -j2 --timeout 300)

echo "== interface checks and tests"
npx tsc -b
npm run lint
npx vitest run

echo "== end-to-end tests"
QUILLORY_BINARY="$PWD/build/src/quillory" xvfb-run -a -s "-screen 0 1920x1080x24" \
  node --test --test-concurrency=1 --test-timeout=180000 tests/e2e/

echo "== the Debian package"
QUILLORY_BUILD_UI=OFF ./packaging/test-deb.sh

if [ -x scripts/fuzz-markdown.sh ]; then
  echo "== fuzzing the renderer"
  ./scripts/fuzz-markdown.sh 60
fi
echo "== all tests passed"
