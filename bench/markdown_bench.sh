#!/bin/sh
# Benchmarks parse_markdown (all rewrites on) against Debian's cmark-gfm.
#   bench/markdown_bench.sh [PATH/TO/quillory-invoke]
# Renders a ~1 MB realistic document with both and prints the ratio, the
# same for a ~1 MB document with code that no rewrite changes (a README, a
# manual), then times a 10 MB document, one with 1,000 abbreviation
# definitions, one with 100,000 inline footnotes, and tables whose header
# is far wider than their rows (the padding of short rows is bounded: time
# and HTML stay linear in rows and in columns). Each time is the processor
# time (user + system) of the best of a few runs, so a busy machine skews it
# little; it includes process start and, for quillory-invoke, reading the
# JSON request.
set -eu

root="$(cd "$(dirname "$0")/.." && pwd)"
invoke="${1:-$root/build/src/quillory-invoke}"
command -v cmark-gfm >/dev/null || { echo "cmark-gfm is not installed" >&2; exit 1; }
[ -x "$invoke" ] || { echo "no quillory-invoke at $invoke (build first)" >&2; exit 1; }

exec python3 - "$invoke" <<'PY'
import json, resource, subprocess, sys

invoke = sys.argv[1]
CMARK = ["cmark-gfm", "--smart", "-e", "table", "-e", "tasklist", "-e", "strikethrough"]

def section(i):
    return f"""## Section {i} {{#section-{i}}}

The CPU and the GPU share work here :rocket: and the HTML is "smart" -- mostly... See[^n{i}] and^[an inline note {i}].
Water is H~2~O, energy is mc^2^, ==marked== and ++inserted++ text :-) with *emphasis*, **strong** and `code`.

- [x] done item {i}
- [ ] open item with a [link](https://example.com/{i} "Title")
  - nested point

| Name | Count | Share |
|:-----|------:|:-----:|
| alpha | {i} | 10% |
| beta | {i * 2} | 20% |

```python
def f{i}(x):
    return x * {i}  # :tada: in code
```

> A quotation that runs
> over two lines.

Term {i}

: Definition of term {i}.

[^n{i}]: Footnote {i} with more text.

"""

def plain_section(i):
    return f"""## Section {i}

Some prose with `inline code`, a [link](https://example.com/{i}), *emphasis* and **strong** text,
running over two lines of one paragraph.

```js
function f{i}(x) {{ return x + {i}; }}
```

- item one
- item two with `code`

| Name | Count |
|:-----|------:|
| alpha | {i} |

"""

def document(size, section=section, head="*[CPU]: Central Processing Unit\n*[GPU]: Graphics Processing Unit\n*[HTML]: Hyper Text Markup Language\n\n# Benchmark\n\n"):
    parts, total, i = [head], len(head), 0
    while total < size:
        s = section(i)
        parts.append(s)
        total += len(s.encode())
        i += 1
    return "".join(parts)

def best(cmd, data, runs=3):
    times = []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        result = subprocess.run(cmd, input=data, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        times.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
        if result.returncode != 0:
            sys.exit(f"{cmd[0]} failed: {result.stderr.decode()}")
    return min(times)

def ours(text, runs=3):
    return best([invoke, "parse_markdown", "-"], json.dumps({"content": text}).encode(), runs)

def theirs(text, runs=3):
    return best(CMARK, text.encode(), runs)

doc = document(1 << 20)
a, b = ours(doc), theirs(doc)
print(f"1 MB document ({len(doc.encode())} bytes): parse_markdown {a * 1000:.0f} ms, cmark-gfm {b * 1000:.0f} ms, ratio {a / b:.2f}x (goal 1.3x)")

plain = document(1 << 20, plain_section, "# Manual\n\n")
a, b = ours(plain), theirs(plain)
print(f"1 MB document with code and nothing to rewrite: parse_markdown {a * 1000:.0f} ms, cmark-gfm {b * 1000:.0f} ms, ratio {a / b:.2f}x")

big = document(10 << 20)
a, b = ours(big, 1), theirs(big, 1)
print(f"10 MB document: parse_markdown {a * 1000:.0f} ms, cmark-gfm {b * 1000:.0f} ms, ratio {a / b:.2f}x")

abbr = "".join(f"*[TERM{i}]: Title {i}\n" for i in range(1000)) + doc
a, b = ours(abbr), theirs(abbr)
print(f"1,000 abbreviation definitions + 1 MB document: parse_markdown {a * 1000:.0f} ms, cmark-gfm {b * 1000:.0f} ms, ratio {a / b:.2f}x")

notes = "".join(f"Sentence {i}^[note {i}]. " + ("\n\n" if i % 10 == 9 else "") for i in range(100000))
a, b = ours(notes), theirs(notes)
print(f"100,000 inline footnotes ({len(notes)} bytes): parse_markdown {a * 1000:.0f} ms, cmark-gfm {b * 1000:.0f} ms, ratio {a / b:.2f}x")

def wide_table(columns, rows):
    return "|" + "|".join(f"h{c}" for c in range(columns)) + "|\n|" + "---|" * columns + "\n" + "".join(f"row {r}\n" for r in range(rows))

def rendered_size(text):
    request = json.dumps({"content": text}).encode()
    return len(subprocess.run([invoke, "parse_markdown", "-"], input=request, capture_output=True, check=True).stdout)

for columns, rows in [(1000, 4000), (1000, 8000), (2000, 4000)]:
    table = wide_table(columns, rows)
    a = ours(table, 1)
    size = rendered_size(table)
    print(f"table of {columns:,} columns x {rows:,} short rows ({len(table):,} bytes): parse_markdown {a * 1000:.0f} ms, "
          f"answer {size:,} bytes (goal: under 1 s and 10x the input + 1 MB = {10 * len(table) + (1 << 20):,})")
PY
