#!/bin/sh
# quillory-invoke as a process: arguments from the command line and from
# standard input, exit statuses, and a large request read whole.
set -eu
invoke="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$invoke" parse_markdown '{"content":"# Hi"}') || fail "inline arguments"
[ "$out" = '"<h1>Hi</h1>\n"' ] || fail "inline arguments gave $out"

out=$(printf '{"content":"*a*"}' | "$invoke" parse_markdown -) || fail "arguments from standard input"
[ "$out" = '"<p><em>a</em></p>\n"' ] || fail "standard input gave $out"

status=0
"$invoke" open_file '{}' > /dev/null || status=$?
[ "$status" = 1 ] || fail "a failed command exits with $status, not 1"

status=0
"$invoke" parse_markdown 'not json' 2> /dev/null || status=$?
[ "$status" = 2 ] || fail "arguments that are not JSON exit with $status, not 2"

status=0
"$invoke" 2> /dev/null || status=$?
[ "$status" = 2 ] || fail "no command name exits with $status, not 2"

# About 8 MB of text through standard input comes back whole.
length=$(python3 -c 'import json,sys; sys.stdout.write(json.dumps({"content": "word " * 1600000}))' |
  "$invoke" parse_markdown - | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')
[ "$length" = $((8000000 + 7)) ] || fail "a large request gave $length characters"
echo "ok"
