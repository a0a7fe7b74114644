// Pictures pasted or dropped on a document in the real app that cannot be
// saved (no folder to put them in, or too large) are named to the user with
// the reason, nothing is inserted, and the window goes on meanwhile.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readdirSync, writeFileSync } from "node:fs";
import { execFileSync, spawn } from "node:child_process";
import { join } from "node:path";
import { documentIn, launch, makeHome, sleep } from "./harness.mjs";
import { dropFile, withDialogs } from "./documents.mjs";

// A 3 × 2 red PNG.
const RED_PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGP4z8AAQQxwFgBB0gX7h/C5SAAAAABJRU5ErkJggg==",
  "base64",
);

async function until(check, message, timeout) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const value = await check();
    if (value) return value;
    await sleep(50);
  }
  assert.fail(`timed out waiting for ${message}`);
}

/** A PNG file of `width` × `height` pixels of noise, stored without compression: megabytes of real picture. */
function noisePng(path, width, height) {
  const script = `
import os, struct, sys, zlib
w, h = ${width}, ${height}
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\\0" + os.urandom(w * 3) for _ in range(h))
with open(sys.argv[1], "wb") as f:
    f.write(b"\\x89PNG\\r\\n\\x1a\\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(rows, 0)) + chunk(b"IEND", b""))
`;
  execFileSync("python3", ["-c", script, path]);
}

test("a pasted or dropped picture that cannot be saved is named with the reason and inserts nothing", async (t) => {
  const withoutFolder = (home, picture) => {
    writeFileSync(join(home.work, "assets"), "not a folder\n");
    writeFileSync(picture, RED_PNG);
  };
  const huge = (home, picture) => {
    mkdirSync(join(home.work, "assets"));
    noisePng(picture, 5000, 5000);
  };
  const NOT_A_FOLDER = /^The picture could not be saved: Not a directory \(os error 20\)$/;
  const TOO_BIG = /^The picture could not be saved: it takes 72 MB, more than the 64 MB a picture may take$/;
  const cases = [
    { name: "pasted, assets is a file", given: "paste", prepare: withoutFolder, message: NOT_A_FOLDER },
    { name: "pasted, a picture of 75 MB", given: "paste", prepare: huge, message: TOO_BIG },
    { name: "dropped, assets is a file", given: "drop", prepare: withoutFolder, message: NOT_A_FOLDER },
    { name: "dropped, a picture of 75 MB", given: "drop", prepare: huge, message: TOO_BIG },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const home = makeHome();
      const { env, asked } = withDialogs(home, [{ dialog: "message", answer: null }]);
      const doc = documentIn(home, "pasted.md", "# Pasted\n\n");
      const picture = join(home.root, "clip.png");
      c.prepare(home, picture);
      const app = await launch({ home, args: [doc], env });
      const clipboard =
        c.given === "paste"
          ? spawn("xclip", ["-selection", "clipboard", "-t", "image/png", "-i", picture, "-quiet"], { stdio: "ignore" })
          : null;
      try {
        await sleep(300);
        await app.click(".cm-content");
        await app.chord(["\uE009", "\uE010"]);
        if (clipboard) await app.chord(["\uE009", "v"]);
        else await dropFile(app, picture);
        const message = await until(() => asked().find((d) => d.dialog === "message"), "the message", 120000);
        assert.match(message.message, c.message);
        // The window goes on meanwhile, and the text holds no picture.
        await app.type("typed", ".cm-content");
        const text = await app.waitFor(
          `() => { const text = document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.toString();
            return text?.includes("typed") ? text : null; }`,
          { message: "the typed text" },
        );
        assert.doesNotMatch(text, /!\[/);
        if (c.prepare === huge) assert.deepEqual(readdirSync(join(home.work, "assets")), []);
      } finally {
        clipboard?.kill();
        await app.quit();
      }
    });
  }
});
