// Documents in the real app: opening from the command line, saving with the
// keyboard, autosave, unsaved text surviving a killed process, and the tab
// and zoom keys.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { documentIn, launch, makeHome, sleep } from "./harness.mjs";
import { draftTexts, typeAtEnd, waitForTabs, withDialogs } from "./documents.mjs";

const CTRL = "\uE009";
const SHIFT = "\uE008";

const EDITOR = ".cm-content";

const waitForEditorFocus = (app) =>
  app.waitFor(`(css) => document.activeElement?.closest(css)`, { args: [EDITOR], message: "the editor's focus" });

const fontSize = (app) => app.exec(`(css) => getComputedStyle(document.querySelector(css)).fontSize`, EDITOR);

async function waitForFontSize(app, expected) {
  const end = Date.now() + 5000;
  while (Date.now() < end && (await fontSize(app)) !== expected) await sleep(50);
  assert.equal(await fontSize(app), expected, "the editor's font size");
}

async function waitForFile(path, expected, timeout = 10000) {
  const end = Date.now() + timeout;
  let text;
  while (Date.now() < end) {
    text = readFileSync(path, "utf8");
    if (text === expected) return;
    await sleep(100);
  }
  assert.equal(text, expected, `contents of ${path}`);
}

test("a file named on the command line opens, and Ctrl+S writes the edits to it", async () => {
  const home = makeHome();
  const path = documentIn(home, "notes.md", "# Notes\n");
  const app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText("# Notes\n");
    await waitForTabs(app, ["Welcome", "*notes.md"]);
    await typeAtEnd(app, "more");
    await app.waitFor(`() => document.querySelector('[data-testid="unsaved-dot"]')`, { message: "the unsaved mark" });
    assert.equal(readFileSync(path, "utf8"), "# Notes\n");
    await app.chord([CTRL, "s"]);
    await waitForFile(path, "# Notes\nmore");
    await app.waitFor(`() => !document.querySelector('[data-testid="unsaved-dot"]')`, { message: "the mark to go" });
  } finally {
    await app.quit();
  }
});

test("autosave writes a changed file one interval after the edit", async () => {
  const home = makeHome();
  mkdirSync(join(home.data, "app.quillory"), { recursive: true });
  writeFileSync(join(home.data, "app.quillory", "settings.json"), JSON.stringify({ autoSaveInterval: 1 }));
  const path = documentIn(home, "auto.md", "start");
  const app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText("start");
    await typeAtEnd(app, " typed");
    await waitForFile(path, "start typed", 5000);
  } finally {
    await app.quit();
  }
});

test("unsaved text survives a killed process and comes back marked unsaved", async () => {
  const home = makeHome();
  const path = documentIn(home, "kept.md", "saved line\n");
  let app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText("saved line\n");
    await app.chord([CTRL, "n"]);
    await waitForTabs(app, ["Welcome", "kept.md", "*Untitled"]);
    await waitForEditorFocus(app);
    await app.type("draft never saved");
    await app.chord([CTRL, "["]);
    await app.waitForEditorText("saved line\n");
    await typeAtEnd(app, "unsaved edit");
    await app.waitFor(`() => document.querySelectorAll('[data-testid="unsaved-dot"]').length === 2`, {
      message: "two marks",
    });
    const end = Date.now() + 10000;
    while (Date.now() < end && !draftTexts(home).some((t) => t.includes("unsaved edit"))) await sleep(50);
    assert.ok(
      draftTexts(home).some((t) => t.includes("unsaved edit")),
      "the unsaved edit kept on disk",
    );
    process.kill(app.appPid(), "SIGKILL");
  } finally {
    await app.quit();
  }

  app = await launch({ home });
  try {
    await waitForTabs(app, ["Welcome", "*kept.md •", "Untitled •"]);
    await app.waitForEditorText("saved line\nunsaved edit");
    assert.equal(readFileSync(path, "utf8"), "saved line\n");
    await app.chord([CTRL, "]"]);
    await app.waitForEditorText("draft never saved");
  } finally {
    await app.quit();
  }
});

test("Ctrl+W closes a saved tab, Ctrl+[ and Ctrl+] step through the tabs", async () => {
  const home = makeHome();
  const a = documentIn(home, "a.md", "A");
  const app = await launch({ home, args: [a] });
  try {
    await app.waitForEditorText("A");
    await app.chord([CTRL, "n"]);
    await waitForTabs(app, ["Welcome", "a.md", "*Untitled"]);
    await app.chord([CTRL, "]"]);
    await waitForTabs(app, ["*Welcome", "a.md", "Untitled"]);
    await app.chord([CTRL, "["]);
    await app.chord([CTRL, "["]);
    await waitForTabs(app, ["Welcome", "*a.md", "Untitled"]);
    await app.chord([CTRL, "w"]);
    await waitForTabs(app, ["*Welcome", "Untitled"]);
    assert.equal(readFileSync(a, "utf8"), "A");
  } finally {
    await app.quit();
  }
});

test("the zoom keys step the editor's font by 2 pixels; Ctrl+Shift+= does not zoom", async () => {
  const home = makeHome();
  const path = documentIn(home, "z.md", "zoom");
  const app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText("zoom");
    await waitForFontSize(app, "16px");
    await app.chord([CTRL, "="]);
    await waitForFontSize(app, "18px");
    await app.chord([CTRL, SHIFT, "="]);
    await app.chord([CTRL, "-"]);
    await app.chord([CTRL, "-"]);
    await waitForFontSize(app, "14px");
    await app.chord([CTRL, "0"]);
    await waitForFontSize(app, "16px");
  } finally {
    await app.quit();
  }
});

/** A launch whose native dialogs answer from `answers` and are logged. */
async function waitForDialog(dialogs, kind) {
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    const found = dialogs.asked().find((d) => d.dialog === kind);
    if (found) return found;
    await sleep(50);
  }
  assert.fail(`no ${kind} dialog was shown`);
}

test('the title gains " •" with an edit and loses it on save', async () => {
  const home = makeHome();
  const path = documentIn(home, "notes.md", "text");
  const app = await launch({ home, args: [path] });
  const title = async (expected) => {
    const end = Date.now() + 5000;
    while (Date.now() < end && app.nativeWindow().title !== expected) await sleep(50);
    assert.equal(app.nativeWindow().title, expected);
  };
  try {
    await title("notes.md - Quillory");
    await typeAtEnd(app, "!");
    await title("notes.md • - Quillory");
    await app.chord([CTRL, "s"]);
    await title("notes.md - Quillory");
    await app.chord([CTRL, ","]);
    await title("Quillory");
  } finally {
    await app.quit();
  }
});

test('closing a modified file and answering "Don\'t Save" leaves the file on disk unchanged', async () => {
  const home = makeHome();
  mkdirSync(join(home.data, "app.quillory"), { recursive: true });
  writeFileSync(join(home.data, "app.quillory", "settings.json"), JSON.stringify({ autoSaveInterval: 1 }));
  const dialogs = withDialogs(home, [{ dialog: "choose", answer: "Don't Save" }]);
  const path = documentIn(home, "keep.md", "original");
  const app = await launch({ home, args: [path], env: dialogs.env });
  try {
    await app.waitForEditorText("original");
    await typeAtEnd(app, " changed");
    await app.chord([CTRL, "w"]);
    const question = await waitForDialog(dialogs, "choose");
    assert.equal(question.message, 'File "keep.md" has unsaved changes. Save before closing?');
    assert.equal(question.title, "Quillory - Unsaved Changes");
    assert.equal(question.kind, "warning");
    assert.deepEqual(question.buttons, ["Save", "Don't Save", "Cancel"]);
    await waitForTabs(app, ["*Welcome"]);
    await sleep(1500);
    assert.equal(readFileSync(path, "utf8"), "original");
  } finally {
    await app.quit();
  }
});

test('answering "Save" and cancelling the save dialog keeps the untitled tab and its text', async () => {
  const home = makeHome();
  const dialogs = withDialogs(home, [
    { dialog: "choose", answer: "Save" },
    { dialog: "save", answer: null },
  ]);
  const app = await launch({ home, env: dialogs.env });
  try {
    await app.chord([CTRL, "n"]);
    await waitForTabs(app, ["Welcome", "*Untitled"]);
    await waitForEditorFocus(app);
    await app.type("precious");
    await waitForTabs(app, ["Welcome", "*Untitled •"]);
    await app.chord([CTRL, "w"]);
    const save = await waitForDialog(dialogs, "save");
    assert.equal(save.defaultPath, join(home.documents, "Untitled.md"));
    await waitForTabs(app, ["Welcome", "*Untitled •"]);
    await app.waitForEditorText("precious");
  } finally {
    await app.quit();
  }
});

test("a dropped PNG is refused with the unsupported-file message; a dropped document opens", async () => {
  const home = makeHome();
  const dialogs = withDialogs(home, [{ dialog: "message", answer: null }]);
  const doc = documentIn(home, "README.MD", "dropped");
  const app = await launch({ home, env: dialogs.env });
  // What the host emits when files are dropped on the window.
  const drop = (paths) =>
    app.exec(
      `(paths) => document.dispatchEvent(new CustomEvent("quillory-bridge-event", {
        detail: JSON.stringify({ event: "quillory://drag-drop", payload: { paths } }) }))`,
      paths,
    );
  try {
    await drop([join(home.work, "picture.png")]);
    const message = await waitForDialog(dialogs, "message");
    assert.equal(message.title, "Unsupported File");
    assert.equal(message.kind, "error");
    assert.equal(
      message.message,
      "Unsupported file type. Supported: .md, .mkd, .mdwn, .mdown, .mdtxt, .mdtext, .markdown, .text, .txt",
    );
    await drop([doc, join(home.work, "other.md")]);
    await waitForTabs(app, ["Welcome", "*README.MD"]);
    await app.waitForEditorText("dropped");
  } finally {
    await app.quit();
  }
});
