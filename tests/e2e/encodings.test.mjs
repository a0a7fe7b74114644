// Files in encodings other than UTF-8: a Latin-1 file (however short) or a
// UTF-16 one without a byte order mark opens decoded, the status bar names
// its encoding, a save writes that encoding again, and a character Latin-1
// cannot hold brings up the question offering UTF-8.

import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, makeHome, sleep } from "./harness.mjs";
import { caretToEnd, CTRL, withDialogs } from "./documents.mjs";

const FRENCH = "Déjà l'été, les élèves préfèrent la forêt à l'école; à côté du château, où l'on a bâti une île.\n";

function latin1Document(home, name) {
  const path = join(home.work, name);
  writeFileSync(path, Buffer.from(FRENCH, "latin1"));
  return path;
}

async function waitForBytes(path, expected) {
  const end = Date.now() + 10000;
  let bytes;
  while (Date.now() < end) {
    bytes = readFileSync(path);
    if (bytes.equals(expected)) return;
    await sleep(100);
  }
  assert.deepEqual(bytes, expected, `bytes of ${path}`);
}

const encodingShown = (app) =>
  app.exec(`() => document.querySelector('[data-testid="encoding"]')?.textContent ?? null`);

/** UTF-16 little-endian without a byte order mark. */
const utf16le = (text) => Buffer.from(text, "utf16le");

for (const { name, text, encoding, encode } of [
  { name: "a Latin-1 file", text: FRENCH, encoding: "ISO-8859-1", encode: (t) => Buffer.from(t, "latin1") },
  { name: "a short Latin-1 file", text: "café", encoding: "windows-1252", encode: (t) => Buffer.from(t, "latin1") },
  { name: "a UTF-16 file without a byte order mark", text: "# Café\n", encoding: "UTF-16LE", encode: utf16le },
]) {
  test(`${name} opens decoded, shows its encoding and is saved in it again`, async () => {
    const home = makeHome();
    const path = join(home.work, "encoded.md");
    writeFileSync(path, encode(text));
    const app = await launch({ home, args: [path] });
    try {
      await app.waitForEditorText(text);
      await app.waitFor(`(encoding) => document.querySelector('[data-testid="encoding"]')?.textContent === encoding`, {
        args: [encoding],
        message: "the encoding in the status bar",
      });
      await caretToEnd(app);
      await app.type("fin");
      await app.chord([CTRL, "s"]);
      await waitForBytes(path, encode(text + "fin"));
    } finally {
      await app.quit();
    }
  });
}

test("a character Latin-1 cannot hold asks, and yes saves the file as UTF-8", async () => {
  const home = makeHome();
  const path = latin1Document(home, "latin1.md");
  const dialogs = withDialogs(home, [{ dialog: "ask", answer: true }]);
  const app = await launch({ home, args: [path], env: dialogs.env });
  try {
    await app.waitForEditorText(FRENCH);
    await caretToEnd(app);
    await app.type("✓");
    await app.waitForEditorText(FRENCH + "✓");
    await app.chord([CTRL, "s"]);
    await waitForBytes(path, Buffer.from(FRENCH + "✓", "utf8"));
    const question = dialogs.asked().find((d) => d.dialog === "ask");
    assert.equal(question.title, "Quillory - Save as UTF-8");
    assert.equal(
      question.message,
      '"latin1.md" is saved in ISO-8859-1, which cannot hold "✓". Save it as UTF-8 instead?',
    );
    await app.waitFor(`() => document.querySelector('[data-testid="encoding"]')?.textContent === "UTF-8"`, {
      message: "UTF-8 in the status bar",
    });
    assert.equal(await encodingShown(app), "UTF-8");
  } finally {
    await app.quit();
  }
});

test("a Latin-1 file rewritten by another program is read again in Latin-1", async () => {
  const home = makeHome();
  const path = latin1Document(home, "latin1.md");
  const app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText(FRENCH);
    const again = `${FRENCH}Où est la clé ?\n`;
    writeFileSync(path, Buffer.from(again, "latin1"));
    await app.waitForEditorText(again);
    assert.equal(await encodingShown(app), "ISO-8859-1");
  } finally {
    await app.quit();
  }
});
