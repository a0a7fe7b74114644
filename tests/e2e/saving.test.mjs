// Saving always works or says why: a lone surrogate is saved as U+FFFD, a
// failed save brings up "Quillory - Save Failed" and keeps the unsaved mark,
// and Save As moves a document to a new path.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { PREVIEW_DOC, documentIn, launch, makeHome, sleep } from "./harness.mjs";
import {
  caretToEnd,
  CTRL,
  EDITOR,
  editorDocument,
  SHIFT,
  waitForDialog,
  waitForEditorDocument,
  waitForFile,
  waitForTabs,
  withDialogs,
} from "./documents.mjs";

/** Settings that make autosave write one second after an edit, or never. */
function autosave(home, settings) {
  mkdirSync(join(home.data, "app.quillory"), { recursive: true });
  writeFileSync(join(home.data, "app.quillory", "settings.json"), JSON.stringify(settings));
}

test("a pasted lone surrogate is saved and rendered as U+FFFD", async () => {
  const home = makeHome();
  const path = documentIn(home, "broken.md", "start\n");
  const app = await launch({ home, args: [path] });
  try {
    await waitForEditorDocument(app, "start\n");
    await caretToEnd(app);
    // What a paste from a broken source delivers: half of a surrogate pair.
    await app.exec(
      `(css) => {
      const data = new DataTransfer();
      data.setData("text/plain", "half \\uD83D here");
      document.querySelector(css).dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    }`,
      EDITOR,
    );
    await waitForEditorDocument(app, "start\nhalf \uFFFD here");
    await app.waitFor(`() => (${PREVIEW_DOC})?.textContent.includes("half \\uFFFD here")`, {
      message: "the preview with U+FFFD",
    });
    await app.chord([CTRL, "s"]);
    await waitForFile(path, Buffer.from("start\nhalf \uFFFD here", "utf8"));
    await app.waitFor(`() => !document.querySelector('[data-testid="unsaved-dot"]')`, { message: "the saved state" });
  } finally {
    await app.quit();
  }
});

test("text restored with a lone surrogate is saved and previewed with U+FFFD, not refused by the bridge", async () => {
  const home = makeHome();
  const path = documentIn(home, "kept.md", "old");
  let app = await launch({ home });
  try {
    // An unsaved tab as an earlier version stored it, holding half a pair.
    await app.exec(
      `(path) => {
      localStorage.setItem("quillory-open-files", JSON.stringify([{ id: path, path, content: "kept \uD83D text", lastSavedContent: "old",
        hasUnsavedChanges: true, selection: { start: 0, end: 0 }, activeLine: 0 }]));
      localStorage.setItem("quillory-active-file-index", "0");
      localStorage.setItem("quillory-show-welcome", "false");
    }`,
      path,
    );
    await sleep(1500);
    process.kill(app.appPid(), "SIGKILL");
  } finally {
    await app.quit();
  }
  app = await launch({ home });
  try {
    await waitForTabs(app, ["*kept.md •"]);
    await app.waitFor(`() => (${PREVIEW_DOC})?.textContent.includes("kept \uFFFD text")`, {
      message: "the preview with U+FFFD",
    });
    await app.chord([CTRL, "s"]);
    await waitForFile(path, Buffer.from("kept \uFFFD text", "utf8"));
    await waitForTabs(app, ["*kept.md"]);
  } finally {
    await app.quit();
  }
});

test("a failed save says why, every time it is asked for, and keeps the unsaved mark", async () => {
  const home = makeHome();
  autosave(home, { autoSaveEnabled: false });
  const folder = join(home.work, "gone");
  mkdirSync(folder);
  const path = join(folder, "doomed.md");
  writeFileSync(path, "text");
  const dialogs = withDialogs(home, [
    { dialog: "message", answer: null },
    { dialog: "message", answer: null },
  ]);
  const app = await launch({ home, args: [path], env: dialogs.env });
  try {
    await waitForEditorDocument(app, "text");
    rmSync(folder, { recursive: true });
    await caretToEnd(app);
    await app.type(" more");
    await app.waitFor(`() => document.body.innerText.includes('"doomed.md" was deleted or moved.')`, {
      message: "the deletion noticed",
    });
    for (const n of [1, 2]) {
      await app.chord([CTRL, "s"]);
      const message = await waitForDialog(dialogs, "message", n);
      assert.equal(message.title, "Quillory - Save Failed");
      assert.equal(message.kind, "error");
      assert.ok(message.message.includes(path), message.message);
      assert.match(message.message, /\(os error 2\)/);
      await waitForTabs(app, ["Welcome", "*doomed.md •"]);
    }
    await waitForEditorDocument(app, "text more");
  } finally {
    await app.quit();
  }
});

test("Save As (Ctrl+Shift+S and the palette) moves the document to the chosen path and into the recent list", async () => {
  const home = makeHome();
  autosave(home, { autoSaveEnabled: false });
  const original = documentIn(home, "first.md", "line\r\n");
  const copy = join(home.work, "second.md");
  const third = join(home.work, "third.md");
  const dialogs = withDialogs(home, [
    { dialog: "save", answer: copy },
    { dialog: "save", answer: third },
  ]);
  const app = await launch({ home, args: [original], env: dialogs.env });
  try {
    await waitForEditorDocument(app, "line\n");
    await caretToEnd(app);
    await app.type("more");
    await app.chord([CTRL, SHIFT, "s"]);
    const asked = await waitForDialog(dialogs, "save");
    assert.equal(asked.defaultPath, original);
    await waitForFile(copy, "line\r\nmore");
    assert.equal(readFileSync(original, "utf8"), "line\r\n");
    await waitForTabs(app, ["Welcome", "*second.md"]);
    assert.deepEqual(JSON.parse(await app.exec(`() => localStorage.getItem("quillory-recent-files")`)).slice(0, 2), [
      copy,
      original,
    ]);

    await app.chord([CTRL, SHIFT, "p"]);
    await app.waitFor(`() => document.querySelector('[cmdk-input]')`, { message: "the palette" });
    await app.type("Save As");
    await app.waitFor(
      `() => document.querySelector('[cmdk-item][data-selected="true"]')?.textContent.includes("Save As...")`,
      {
        message: "Save As... selected",
      },
    );
    await app.keys(["\uE007"]);
    await waitForFile(third, "line\r\nmore");
    await waitForTabs(app, ["Welcome", "*third.md"]);
    assert.equal(await editorDocument(app), "line\nmore");
  } finally {
    await app.quit();
  }
});
