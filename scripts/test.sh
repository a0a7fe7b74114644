#!/bin/sh
# Sets up, builds and runs every test: the formatting of the sources, the
# backend (CTest), the backend again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the interface (tsc, ESLint, Vitest), end to end
# (the real app under Xvfb), the .deb installed and started, and a short
# fuzzing run.
set -eu
cd "$(dirname "$0")/.."

# Configured as the Debian package is, so that the package at the end is
# made from this build instead of compiling the program again.
CMAKE_ARGS="-DQUILLORY_WERROR=ON -DQUILLORY_BUNDLE_TYPE=deb" ./scripts/setup.sh

echo "== formatting (clang-format, Prettier)"
./scripts/format.sh --check

echo "== backend tests"
(cd build && ctest --output-on-failure -j2 --timeout 300)

echo "== backend tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# A build of its own (build-asan/) of the backend libraries and their test
# programs only: the window and the interface are not what these tests run.
# The renderer's example files and pathological inputs, which seed and keep
# the fuzzer's findings, run here too. Warnings are the main build's
# business: with the sanitizers GCC reports uninitialised values that are
# not.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DQUILLORY_BUILD_UI=OFF -DQUILLORY_SANITIZE=ON -DQUILLORY_WERROR=OFF >/dev/null
cmake --build build-asan -j"$(nproc)" --target backend_tests
(cd build-asan && ctest --output-on-failure -j2 --timeout 600)

echo "== interface checks and tests"
npx tsc -b
npm run lint
npx vitest run

echo "== end-to-end tests"
QUILLORY_BINARY="$PWD/build/src/quillory" xvfb-run -a -s "-screen 0 1920x1080x24" \
  node --test --test-concurrency=1 --test-timeout=180000 tests/e2e/

echo "== the Debian package"
./packaging/test-deb.sh build

if [ -x scripts/fuzz-markdown.sh ]; then
  echo "== fuzzing the renderer"
  ./scripts/fuzz-markdown.sh 60
fi
echo "== all tests passed"
