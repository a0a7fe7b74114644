#!/bin/sh
# Builds the find benchmark page, serves it on the loopback interface and runs
# it in WebKitGTK's MiniBrowser under Xvfb; prints one JSON line per scenario.
# The page closes its window when done; the timeout covers a page that hangs.
# The browser writes the page's console to standard error, hence the 2>&1.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out=$(mktemp -d)
port=${BENCH_PORT:-8765}
browser=${MINIBROWSER:-/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser}

cd "$repo"
BENCH_OUT="$out" npx vite build --config "$here/vite.config.ts" --logLevel warn

python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$out"' EXIT
for _ in $(seq 50); do
  curl -sf -o /dev/null "http://127.0.0.1:$port/" && break
  sleep 0.1
done

xvfb-run -a -s "-screen 0 1280x900x24" \
  timeout 300 "$browser" --enable-write-console-messages-to-stdout=true "http://127.0.0.1:$port/" 2>&1 |
  sed -un 's/^.*CONSOLE LOG BENCH \({.*}\)$/\1/p'
