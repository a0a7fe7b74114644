#!/bin/sh
# Times search_workspace through quillory-invoke against `grep -r -i -F`
# on the same generated tree: 1,000 Markdown files of about 50 KB each
# (about 50 MB), and queries with few hits, so that every file is read:
# one in ASCII and one with a character outside it, which takes the path
# that lowers candidate lines with ICU. Prints the best of several warm
# runs of each and their ratios.
#
# Usage: bench/search_bench.sh [BUILD_DIR]   (default: build)
# Needs a build of quillory-invoke and python3.
set -eu

build_dir=${1:-build}
invoke="$build_dir/src/quillory-invoke"
[ -x "$invoke" ] || { echo "no $invoke: build the project first" >&2; exit 1; }

runs=${RUNS:-5}
tree=$(mktemp -d "${TMPDIR:-/tmp}/quillory-search-bench-XXXXXX")
trap 'rm -rf "$tree"' EXIT

python3 - "$tree" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(7)
words = ("the of and editor preview markdown heading table list item note draft chapter "
         "café naïve résumé — “quoted” text line window theme search result value file "
         "folder render style inline code block link image footnote").split()
def paragraph():
    return " ".join(rng.choice(words) for _ in range(rng.randint(8, 30)))
for d in range(10):
    folder = os.path.join(root, f"part{d:02}")
    os.mkdir(folder)
    for f in range(100):
        lines, size, n = [], 0, 0
        while size < 50_000:
            n += 1
            kind = n % 12
            line = ("## " + paragraph()[:60]) if kind == 0 else ("- " + paragraph()) if kind < 4 else paragraph()
            lines.append(line)
            size += len(line) + 1
        if (d * 100 + f) % 97 == 0:
            lines[len(lines) // 2] += " the quarterly zephyr report"
        if (d * 100 + f) % 89 == 0:
            lines[len(lines) // 3] += " a NAÏVE ZEPHYR draft"
        with open(os.path.join(folder, f"note{f:03}.md"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
PY

best() {  # best wall time in milliseconds of $runs runs of the command
  best_ms=
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    i=$((i + 1))
  done
  echo "$best_ms"
}

size=$(du -sm "$tree" | cut -f1)
cat "$tree"/*/* >/dev/null  # warm the page cache for both
echo "tree: 1000 files, ${size} MB (grep locale ${LC_ALL:-${LANG:-C}})"

for query in "Quarterly Zephyr" "naïve zephyr"; do
  args=$(printf '{"paths":["%s"],"query":"%s"}' "$tree" "$query")
  hits=$("$invoke" search_workspace "$args" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')
  grep_hits=$(grep -r -i -F -- "$query" "$tree" | wc -l)
  quillory_ms=$(best "$invoke" search_workspace "$args")
  grep_ms=$(best grep -r -i -F -- "$query" "$tree")
  awk -v query="$query" -v q="$quillory_ms" -v g="$grep_ms" -v h="$hits" -v gh="$grep_hits" 'BEGIN {
    if (g == 0) g = 1
    printf "query \"%s\" (%d records, grep %d lines): search_workspace %d ms, grep -r -i -F %d ms, ratio %.2f\n",
      query, h, gh, q, g, q / g }'
done
