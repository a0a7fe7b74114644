#!/bin/sh
# Times open_file and save_file of a 50 MB Markdown file through
# quillory-invoke against `cat` and `cp` of the same file in the same run.
# Both commands go through the whole dispatcher: JSON decoding of the
# arguments and encoding of the answer are part of what is measured.
# save_file flushes the new file to disk before replacing the old one, so
# it is also set beside `cp` followed by `sync` of the copy.
# Prints the best of several warm runs, the throughput and the ratios.
#
# Usage: bench/file_io_bench.sh [BUILD_DIR]   (default: build)
# Needs a build of quillory-invoke and python3.
set -eu

build_dir=${1:-build}
invoke="$build_dir/src/quillory-invoke"
[ -x "$invoke" ] || { echo "no $invoke: build the project first" >&2; exit 1; }

runs=${RUNS:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillory-io-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import json, os, random, sys
work = sys.argv[1]
rng = random.Random(11)
words = ("the of and editor preview markdown heading table list item note draft "
         "café naïve — “quoted” text \"escaped\" back\\slash tab\there").split(" ")
lines, size = [], 0
while size < 50 * 1024 * 1024:
    line = " ".join(rng.choice(words) for _ in range(rng.randint(5, 25)))
    lines.append(line)
    size += len(line.encode()) + 1
text = "\n".join(lines) + "\n"
with open(os.path.join(work, "doc.md"), "w", encoding="utf-8") as out:
    out.write(text)
with open(os.path.join(work, "save-args.json"), "w", encoding="utf-8") as out:
    json.dump({"path": os.path.join(work, "saved.md"), "content": text}, out, ensure_ascii=False)
PY

best() {  # best wall time in milliseconds of $runs runs of the command
  best_ms=
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    i=$((i + 1))
  done
  [ "$best_ms" -gt 0 ] || best_ms=1
  echo "$best_ms"
}

open_quillory() { "$invoke" open_file "{\"path\":\"$work/doc.md\"}" >/dev/null; }
open_cat() { cat "$work/doc.md" >/dev/null; }
save_quillory() { "$invoke" save_file - <"$work/save-args.json" >/dev/null; }
save_cp() { cp "$work/doc.md" "$work/copied.md"; }
save_cp_sync() { cp "$work/doc.md" "$work/copied.md" && sync "$work/copied.md"; }

open_quillory
save_quillory
cmp -s "$work/doc.md" "$work/saved.md" || { echo "save_file wrote different bytes" >&2; exit 1; }

mb=$(du -m "$work/doc.md" | cut -f1)
open_ms=$(best open_quillory)
cat_ms=$(best open_cat)
save_ms=$(best save_quillory)
cp_ms=$(best save_cp)
cp_sync_ms=$(best save_cp_sync)

report() {  # label, quillory ms, tool name, tool ms
  awk -v label="$1" -v q="$2" -v tool="$3" -v t="$4" -v mb="$mb" 'BEGIN {
    printf "%-10s %6d ms (%6.0f MB/s)   %-9s %6d ms (%6.0f MB/s)   ratio %.2f\n",
      label, q, mb * 1000 / q, tool, t, mb * 1000 / t, q / t }'
}
echo "file: ${mb} MB"
report open_file "$open_ms" cat "$cat_ms"
report save_file "$save_ms" cp "$cp_ms"
report save_file "$save_ms" "cp + sync" "$cp_sync_ms"
