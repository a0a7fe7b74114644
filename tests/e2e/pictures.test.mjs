// Pictures in the real app: one pasted from the clipboard is copied beside
// the document as it came, and one with more pixels than can be shown
// stands as a placeholder. Pictures refused are in picture_refusals.test.mjs.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { execFileSync, spawn } from "node:child_process";
import { join } from "node:path";
import { PREVIEW_DOC, documentIn, launch, makeHome, sleep } from "./harness.mjs";

// A 3 × 2 red PNG.
const RED_PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGP4z8AAQQxwFgBB0gX7h/C5SAAAAABJRU5ErkJggg==",
  "base64",
);

test("a picture pasted into the editor lands in assets beside the document and in the text", async () => {
  const home = makeHome();
  const doc = documentIn(home, "pasted.md", "# Pasted\n\n");
  mkdirSync(join(home.work, "assets"));
  const picture = join(home.root, "clip.png");
  writeFileSync(picture, RED_PNG);
  const app = await launch({ home, args: [doc] });
  // The clipboard's owner stays until another takes it; it is stopped at the end.
  const clipboard = spawn("xclip", ["-selection", "clipboard", "-t", "image/png", "-i", picture, "-quiet"], {
    stdio: "ignore",
  });
  try {
    await sleep(300);
    await app.click(".cm-content");
    await app.chord(["\uE009", "\uE010"]);
    await app.chord(["\uE009", "v"]);
    const text = await app.waitFor(
      `() => { const text = document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.toString();
        return text && text.includes("![](assets/") ? text : null; }`,
      { message: "the picture's Markdown", timeout: 15000 },
    );
    const [, name] = /!\[\]\(assets\/(image-\d{8}-\d{6}\.png)\)/.exec(text);
    // The picture is written as it was copied.
    assert.deepEqual(readFileSync(join(home.work, "assets", name)), RED_PNG);
    await app.waitFor(`() => [...(${PREVIEW_DOC}?.querySelectorAll("img") ?? [])].some((i) => i.naturalWidth === 3)`, {
      message: "the pasted picture in the preview",
      timeout: 15000,
    });
  } finally {
    clipboard.kill();
    await app.quit();
  }
});

test("a picture with more pixels than can be shown stands as a placeholder naming its size", async () => {
  const home = makeHome();
  // 20,000 × 20,000 pixels by its header, a few bytes on disk.
  execFileSync("python3", [
    "-c",
    `import struct, sys, zlib
def chunk(kind, data): return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
open(sys.argv[1], "wb").write(b"\\x89PNG\\r\\n\\x1a\\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 20000, 20000, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(bytes(60001 * 4))) + chunk(b"IEND", b""))`,
    join(home.work, "bomb.png"),
  ]);
  writeFileSync(join(home.work, "red.png"), RED_PNG);
  const doc = documentIn(home, "bomb.md", "# Bomb\n\n![bomb](bomb.png)\n\n![red](red.png)\n");
  const app = await launch({ home, args: [doc] });
  try {
    const sizes = await app.waitFor(
      `() => { const images = [...(${PREVIEW_DOC}?.querySelectorAll("img") ?? [])];
        return images.length === 2 && images.every((i) => i.complete && i.naturalWidth > 0)
          ? images.map((i) => [i.alt, i.naturalWidth, i.naturalHeight]) : null; }`,
      { message: "both pictures", timeout: 20000 },
    );
    // The placeholder is a drawing five times as wide as high, which the
    // engine sizes to the room it has.
    const [[, width, height], red] = sizes;
    assert.ok(width <= 480 && Math.abs(width / height - 5) < 0.1, `the bomb as ${width} × ${height}`);
    assert.deepEqual(red, ["red", 3, 2]);
  } finally {
    await app.quit();
  }
});
