#!/bin/sh
# Installs what Quillory needs (Debian packages, the interface's npm
# packages) when missing, then builds it into build/.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

# npm ci only when the installed packages do not match the lock file.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.quillory-lock; then
  npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.quillory-lock
fi
# The lint tools have a package of their own (see tools/lint/eslint.config.js).
if [ ! -f tools/lint/node_modules/.package-lock.json ] || ! cmp -s tools/lint/package-lock.json tools/lint/node_modules/.quillory-lock; then
  npm ci --prefix tools/lint --no-audit --no-fund
  cp tools/lint/package-lock.json tools/lint/node_modules/.quillory-lock
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_ARGS:-}
cmake --build build -j"$(nproc)"
