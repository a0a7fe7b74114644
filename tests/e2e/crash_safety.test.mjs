// Nothing typed is lost when every process of the app is killed: the
// unsaved text of every tab is on disk within 300 ms of the last key. A clean
// document is not stored at all (its file is read again at start), so a big
// one never fills the storage. State kept by the previous version restores.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { documentIn, launch, makeHome, sleep } from "./harness.mjs";
import {
  caretToEnd,
  CTRL,
  killAll,
  waitForEditorDocument,
  waitForEditorFocus,
  waitForTabs,
  windowCloser,
  withDialogs,
} from "./documents.mjs";

test("killing every process 300 ms after the last key keeps what was typed in every tab", async () => {
  const home = makeHome();
  const path = documentIn(home, "kept.md", "saved line\n");
  let app = await launch({ home, args: [path] });
  try {
    await waitForEditorDocument(app, "saved line\n");
    await caretToEnd(app);
    await app.type("typed in the file");
    await app.chord([CTRL, "n"]);
    await waitForTabs(app, ["Welcome", "kept.md •", "*Untitled"]);
    await waitForEditorFocus(app);
    await app.type("a new note");
    await sleep(300);
    killAll(app);
  } finally {
    await app.quit();
  }

  app = await launch({ home });
  try {
    await waitForTabs(app, ["Welcome", "kept.md •", "*Untitled •"]);
    await waitForEditorDocument(app, "a new note");
    await app.chord([CTRL, "["]);
    await waitForEditorDocument(app, "saved line\ntyped in the file");
    assert.equal(readFileSync(path, "utf8"), "saved line\n");
  } finally {
    await app.quit();
  }
});

test("closing the window right after the last key keeps what was typed", async () => {
  const home = makeHome();
  let app = await launch({ home });
  try {
    await app.chord([CTRL, "n"]);
    await waitForTabs(app, ["Welcome", "*Untitled"]);
    await waitForEditorFocus(app);
    const closeWindow = await windowCloser(app);
    await app.type("the last words");
    await closeWindow();
  } finally {
    await app.quit();
  }

  app = await launch({ home });
  try {
    await waitForTabs(app, ["Welcome", "*Untitled •"]);
    await waitForEditorDocument(app, "the last words");
  } finally {
    await app.quit();
  }
});

test("a clean 5 MB document is not stored and brings up no storage message; its text is read again at start", async () => {
  const home = makeHome();
  const line = "A line of a long document, repeated until the file holds five megabytes.\n";
  const text = line.repeat(Math.ceil((5 * 1024 * 1024) / line.length));
  const path = documentIn(home, "big.md", text);
  const dialogs = withDialogs(home, []);
  let app = await launch({ home, args: [path], env: dialogs.env });
  try {
    await app.waitFor(`() => document.body.innerText.includes("big.md")`, { message: "the big file's tab" });
    await app.chord([CTRL, "n"]);
    await waitForTabs(app, ["Welcome", "big.md", "*Untitled"]);
    const stored = await app.exec(`() => localStorage.getItem("quillory-open-files")`);
    assert.ok(stored.length < 1000, `the tab list stores ${stored.length} characters`);
    assert.deepEqual(dialogs.asked(), [], "no message");
  } finally {
    await app.quit();
  }
  app = await launch({ home, env: dialogs.env });
  try {
    await waitForTabs(app, ["Welcome", "big.md", "*Untitled"]);
    await app.chord([CTRL, "["]);
    await app.waitFor(`(n) => document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.length === n`, {
      args: [text.length],
      message: "the big file's text",
      timeout: 30000,
    });
    assert.deepEqual(dialogs.asked(), [], "no message");
  } finally {
    await app.quit();
  }
});

test("tabs stored by the previous version, texts included, come back once and are kept from then on", async () => {
  const home = makeHome();
  const clean = documentIn(home, "clean.md", "clean on disk");
  const dirty = documentIn(home, "dirty.md", "line one\r\n");
  // Without autosave, so that switching tabs leaves the file as it is, and without the Welcome tab.
  mkdirSync(join(home.data, "app.quillory"), { recursive: true });
  writeFileSync(
    join(home.data, "app.quillory", "settings.json"),
    JSON.stringify({ autoSaveEnabled: false, showWelcomeOnStartup: false }),
  );
  let app = await launch({ home });
  try {
    await app.exec(
      `(clean, dirty) => {
        const tab = (path, content, saved) => ({ id: path, path, content, lastSavedContent: saved, hasUnsavedChanges: content !== saved,
          selection: { start: 0, end: 0 }, activeLine: 0 });
        localStorage.setItem("quillory-open-files", JSON.stringify([tab(clean, "clean on disk", "clean on disk"),
          tab(dirty, "line one\\r\\nunsaved\\r\\n", "line one\\r\\n")]));
        localStorage.setItem("quillory-active-file-index", "1");
        localStorage.setItem("quillory-show-welcome", "false");
      }`,
      clean,
      dirty,
    );
    await sleep(1500);
    killAll(app);
  } finally {
    await app.quit();
  }
  for (let start = 0; start < 2; start++) {
    app = await launch({ home });
    try {
      await waitForTabs(app, ["clean.md", "*dirty.md •"]);
      await waitForEditorDocument(app, "line one\nunsaved\n");
      await app.chord([CTRL, "["]);
      await waitForEditorDocument(app, "clean on disk");
      await app.chord([CTRL, "]"]);
      await waitForEditorDocument(app, "line one\nunsaved\n");
      assert.equal(readFileSync(dirty, "utf8"), "line one\r\n");
    } finally {
      await app.quit();
    }
  }
});
