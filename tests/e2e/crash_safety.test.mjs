// Nothing typed is lost when every process of the app is killed: the
// unsaved text of every tab is on disk within 300 ms of the last key, also
// while typing goes on. A clean document is not stored at all (its file is
// read again at start), so a big one never fills the storage. State kept by
// the previous version restores. While drafts cannot be written the window
// says so.

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { documentIn, launch, makeHome, sleep } from "./harness.mjs";
import {
  caretToEnd,
  CTRL,
  draftTexts,
  killAll,
  waitForEditorDocument,
  waitForEditorFocus,
  waitForTabs,
  windowCloser,
  withDialogs,
  xdotool,
} from "./documents.mjs";

/** Typed without a pause until every process is killed. */
const CONTINUED = " and the words go on without a pause".repeat(6);

/** The length of the active document's text as the editor holds it. */
const editorLength = (app) =>
  app.exec(`() => document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.length ?? null`);

/**
 * Types `text` with real keys (xdotool, a key every 40 ms) into the app's
 * focused editor and kills every process of the app 800 ms after the first
 * key shows, while typing goes on. Returns the lengths of the editor's text
 * seen meanwhile, each with the time it was seen, and the time of the kill.
 */
async function killWhileTyping(app, text) {
  xdotool("windowfocus", "--sync", app.nativeWindow().id);
  const before = await editorLength(app);
  const keys = spawn("xdotool", ["type", "--delay", "40", text], { stdio: "ignore" });
  const seen = [];
  try {
    for (const end = Date.now() + 20000; Date.now() < end;) {
      const length = await editorLength(app);
      const at = Date.now();
      seen.push({ at, length });
      const firstKey = seen.find((sample) => sample.length > before);
      if (firstKey && at - firstKey.at >= 800) break;
    }
    killAll(app);
    return { seen, killedAt: Date.now() };
  } finally {
    keys.kill();
  }
}

test("killing every process 300 ms after the last key, or while typing goes on, keeps what was typed until then in every tab", async () => {
  const home = makeHome();
  const path = documentIn(home, "kept.md", "saved line\n");
  let kill;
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
    kill = await killWhileTyping(app, CONTINUED);
  } finally {
    await app.quit();
  }

  app = await launch({ home });
  try {
    await waitForTabs(app, ["Welcome", "kept.md •", "*Untitled •"]);
    const restored = await app.waitFor(
      `() => {
        const text = document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.toString();
        return text?.startsWith("a new note") && text;
      }`,
      { message: "the new note's text" },
    );
    assert.ok(("a new note" + CONTINUED).startsWith(restored), `${JSON.stringify(restored)} is what was typed`);
    // What the editor showed 300 ms before the kill (and a little more, for the kill itself) is kept.
    const shown = Math.max(
      ...kill.seen.filter((sample) => sample.at <= kill.killedAt - 400).map((sample) => sample.length),
    );
    assert.ok(
      restored.length >= shown,
      `kept ${restored.length} characters of the ${shown} shown 400 ms before the kill`,
    );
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

test("while drafts cannot be written a notice says why until one is written again, and what was typed is then kept", async () => {
  const home = makeHome();
  // A file where the app's state folder goes: the drafts folder cannot be
  // created, for root too (root writes into a folder made read-only).
  const blocker = join(home.state, "app.quillory");
  writeFileSync(blocker, "");
  let app = await launch({ home });
  try {
    await app.chord([CTRL, "n"]);
    await waitForTabs(app, ["Welcome", "*Untitled"]);
    await waitForEditorFocus(app);
    await app.type("at risk");
    const notice = await app.waitFor(`() => document.querySelector('[role="alert"]')?.textContent`, {
      message: "the notice",
    });
    assert.equal(notice, "Unsaved changes cannot be kept safe: Not a directory (os error 20)");
    rmSync(blocker);
    await app.waitFor(`() => document.querySelector('[role="alert"]') === null`, {
      message: "the notice to go",
      timeout: 15000,
    });
    assert.deepEqual(draftTexts(home), ["at risk"]);
    killAll(app);
  } finally {
    await app.quit();
  }

  app = await launch({ home });
  try {
    await waitForTabs(app, ["Welcome", "*Untitled •"]);
    await waitForEditorDocument(app, "at risk");
  } finally {
    await app.quit();
  }
});
