#!/bin/sh
# Fuzzes parse_markdown with libFuzzer for a fixed time (default 60 s).
#   scripts/fuzz-markdown.sh [SECONDS]
# The seed is fixed (FUZZ_SEED, default 1) so a test run explores the same
# inputs each time; FUZZ_SEED=0 picks a new one for a longer hunt.
# Builds build-fuzz/ with clang, seeds the corpus from the example files,
# and fails when the fuzzer finds a crash, a leak or an input slower than
# the per-input limit; the input is left in build-fuzz/findings/ to be kept
# as a test case.
set -eu

seconds="${1:-60}"
seed="${FUZZ_SEED:-1}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLORY_BUILD_UI=OFF -DQUILLORY_BUILD_TESTS=OFF -DQUILLORY_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target parse_markdown_fuzzer

corpus="$build/corpus"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
# Seed with every example's Markdown.
awk -v dir="$corpus" '
  /^`+ example$/ { inside = 1; n++; file = sprintf("%s/%s-%d.md", dir, FILENAME_BASE, n); printf "" > file; next }
  inside && /^\.$/ { inside = 0; close(file); next }
  inside { print >> file }
' FILENAME_BASE=seed "$root"/src/markdown/testdata/*.txt

"$build/src/markdown/parse_markdown_fuzzer" "$corpus" \
  -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
  -artifact_prefix="$findings/" -print_final_stats=1
