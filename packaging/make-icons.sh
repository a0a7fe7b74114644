#!/bin/sh
# Renders every icon and logo image from packaging/icons/quillory.svg, the
# one drawing (it matches the window icon compiled into the executable):
#   packaging/icons/{32x32,128x128,128x128@2x}.png, icon.icns, icon.ico
#   ui/public/logo.png (rounded, 512 px), ui/public/logo_square.png (full square, 512 px)
# The outputs are committed; run this again after changing the drawing.
# Needs rsvg-convert, png2icns and icotool (Debian: librsvg2-bin icnsutils icoutils).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
icons="$root/packaging/icons"
svg="$icons/quillory.svg"

for tool in rsvg-convert png2icns icotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make-icons.sh: $tool is missing; apt-get install librsvg2-bin icnsutils icoutils" >&2
    exit 1
  fi
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

for size in 16 32 48 128 256 512; do
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$tmp/$size.png"
done

cp "$tmp/32.png" "$icons/32x32.png"
cp "$tmp/128.png" "$icons/128x128.png"
cp "$tmp/256.png" "$icons/128x128@2x.png"
png2icns "$icons/icon.icns" "$tmp/16.png" "$tmp/32.png" "$tmp/128.png" "$tmp/256.png" "$tmp/512.png" >/dev/null
icotool -c -o "$icons/icon.ico" "$tmp/16.png" "$tmp/32.png" "$tmp/48.png" -r "$tmp/256.png"

cp "$tmp/512.png" "$root/ui/public/logo.png"
# The same drawing without the rounded corners, for places that round or
# mask the picture themselves.
sed 's/rx="6.5"/rx="0"/' "$svg" > "$tmp/square.svg"
rsvg-convert -w 512 -h 512 "$tmp/square.svg" -o "$root/ui/public/logo_square.png"
