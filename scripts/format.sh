#!/bin/sh
# Formats the sources: clang-format for the C++ (.clang-format), Prettier for
# the interface, the tests and the tools (.prettierrc.json).
#   scripts/format.sh           rewrite the files in place
#   scripts/format.sh --check   change nothing; fail when a file is not formatted
set -eu
cd "$(dirname "$0")/.."

cxx_files() {
  git ls-files -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'bench/*.c' 'bench/*.cpp'
}

if [ "${1:-}" = "--check" ]; then
  cxx_files | xargs clang-format --dry-run -Werror
  npx prettier --check --log-level warn .
else
  cxx_files | xargs clang-format -i
  npx prettier --write --log-level warn .
fi
