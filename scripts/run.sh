#!/bin/sh
# Sets up, builds and starts Quillory: ./scripts/run.sh [FILE...]
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
exec ./build/src/quillory "$@"
