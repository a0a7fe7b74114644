// Documents far longer than a note, opened as a user would: the text shows
// and takes keys at once while the preview, which would keep the window busy
// for a long time, waits behind a notice until asked for; asking for it
// leaves the editor answering too. Nothing but the typed text is kept as a
// draft, and the interface's storage never fills up.

import { test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { CTRL, EDITOR, HOME, longDocument, waitForEditorFocus } from "./documents.mjs";
import { PREVIEW_DOC, launch, makeHome } from "./harness.mjs";

const NOTICE = "Preview paused for this large document.";

/** The first line as the editor holds it. */
const firstLine = (app) =>
  app.exec(`() => document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.line(1).text ?? null`);

/** Types `text` at the start of the document and waits until the editor holds it. */
async function typeAndSee(app, text) {
  await app.click(EDITOR);
  await waitForEditorFocus(app);
  await app.chord([CTRL, HOME]);
  await app.waitFor(
    `() => document.querySelector(".cm-content")?.cmTile?.root?.view?.state.selection.main.head === 0`,
    {
      message: "the caret at the start",
      timeout: 60000,
    },
  );
  await app.type(text);
  await app.waitFor(
    `(text) => document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.line(1).text.startsWith(text)`,
    {
      args: [text],
      message: "the typed text in the editor",
      timeout: 60000,
    },
  );
}

const pausedNotice = `() => [...document.querySelectorAll('[data-testid="preview"] [role="status"]')].some((e) => e.textContent.includes(${JSON.stringify(NOTICE)}))`;

for (const megabytes of [5, 50]) {
  test(`a ${megabytes} MB document shows its text and takes keys at once; its preview waits behind a notice`, async () => {
    const home = makeHome();
    const path = join(home.work, "long.md");
    writeFileSync(path, longDocument(megabytes));
    const app = await launch({ home, args: [path] });
    try {
      await app.waitFor(`() => document.querySelector(".cm-content")?.textContent.includes("Section 1")`, {
        message: "the document's text",
        timeout: 120000,
      });
      await app.waitFor(pausedNotice, { message: "the paused preview's notice", timeout: 60000 });
      assert.equal(await app.exec(`() => ${PREVIEW_DOC}?.childElementCount ?? 0`), 0);
      await typeAndSee(app, "Typed ");
      assert.equal(await firstLine(app), "Typed ## Section 1");
      // The typed text is kept as a draft on disk, not in the interface's storage.
      assert.doesNotMatch(app.stderr(), /Failed to store interface state/);
      const stored = await app.exec(
        `() => Object.keys(localStorage).reduce((n, k) => n + localStorage.getItem(k).length, 0)`,
      );
      assert.ok(stored < 100000, `local storage holds ${stored} characters`);
    } finally {
      await app.quit();
    }
  });
}

test("Render Anyway renders the paused preview while the editor goes on taking keys", async () => {
  const home = makeHome();
  const path = join(home.work, "long.md");
  writeFileSync(path, longDocument(2.5));
  const app = await launch({ home, args: [path] });
  try {
    await app.waitFor(pausedNotice, { message: "the paused preview's notice", timeout: 120000 });
    await app.click('[data-testid="preview"] [role="status"] button');
    await app.waitFor(`() => !(${pausedNotice})()`, { message: "the notice gone" });
    await typeAndSee(app, "Typed ");
    await app.waitFor(`() => (${PREVIEW_DOC}?.querySelectorAll("h2").length ?? 0) > 1000`, {
      message: "the rendered preview",
      timeout: 600000,
    });
  } finally {
    await app.quit();
  }
});
