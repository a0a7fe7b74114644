// Files changed on disk by another program while they are open, and while
// Quillory is closed: nothing replaces the other program's version unasked.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { documentIn, launch, makeHome, sleep } from "./harness.mjs";
import { draftTexts, typeAtEnd, withDialogs } from "./documents.mjs";

const CTRL = "\uE009";
const EDITOR = ".cm-content";
const NOTICE = '[data-testid="disk-notice"]';

/** Autosave every second, so a wrong write would come at once. */
function withFastAutosave(home) {
  mkdirSync(join(home.data, "app.quillory"), { recursive: true });
  writeFileSync(join(home.data, "app.quillory", "settings.json"), JSON.stringify({ autoSaveInterval: 1 }));
}

/** Another program replaces the file the way editors save: a new file renamed over it. */
function rewrite(path, text) {
  writeFileSync(`${path}.other`, text);
  renameSync(`${path}.other`, path);
}

const waitForNotice = (app, text) =>
  app.waitFor(`(css, text) => document.querySelector(css)?.textContent.includes(text)`, {
    args: [NOTICE, text],
    message: `the bar saying ${text}`,
  });

const clickButton = (app, label) =>
  app.exec(
    `(css, label) => [...document.querySelectorAll(css + " button")].find((b) => b.textContent === label).click()`,
    NOTICE,
    label,
  );

/** Long enough for the one-second autosave to have run at least once. */
const AUTOSAVE_TICKS = 2500;

test("a file rewritten by another program is not overwritten by autosave after a key; Reload takes it, one undo brings mine back", async () => {
  const home = makeHome();
  withFastAutosave(home);
  const path = documentIn(home, "shared.md", "first version\n");
  const app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText("first version\n");
    rewrite(path, "their version\n");
    // A tab without unsaved changes just follows the file.
    await app.waitForEditorText("their version\n");
    // Unsaved changes meet another program's, before autosave's first tick.
    await typeAtEnd(app, "x");
    rewrite(path, "their second version\n");
    await waitForNotice(app, '"shared.md" was changed by another program.');
    await sleep(AUTOSAVE_TICKS);
    assert.equal(readFileSync(path, "utf8"), "their second version\n");

    await clickButton(app, "Reload");
    await app.waitForEditorText("their second version\n");
    await app.waitFor(`(css) => !document.querySelector(css)`, { args: [NOTICE], message: "the bar to go" });
    await app.click(EDITOR);
    await app.chord([CTRL, "z"]);
    await app.waitForEditorText("their version\nx");
  } finally {
    await app.quit();
  }
});

/** The editor's scroll position once three reads in a row agree (within five seconds). */
/** Where line `n` is drawn, from the top of the editor's viewport, once the editor has stopped scrolling. */
async function settledLinePosition(app, n) {
  let last = null;
  let same = 0;
  const end = Date.now() + 5000;
  while (Date.now() < end && same < 2) {
    await sleep(100);
    const top = await app.exec(
      `(n) => {
        const view = document.querySelector(".cm-content").cmTile.root.view;
        return view.coordsAtPos(view.state.doc.line(n).from).top - view.scrollDOM.getBoundingClientRect().top;
      }`,
      n,
    );
    same = top === last ? same + 1 : 0;
    last = top;
  }
  return last;
}

test("a tab without unsaved changes follows the file, its caret on the same line and its scroll position kept", async () => {
  const home = makeHome();
  const lines = Array.from({ length: 300 }, (_, i) => `line ${i + 1}`);
  const path = documentIn(home, "long.md", `${lines.join("\n")}\n`);
  const app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText(`${lines.join("\n")}\n`);
    await app.click(EDITOR);
    await app.chord([CTRL, "\uE011"]);
    await app.keys(Array(150).fill("\uE015"));
    const caretLine = () =>
      app.exec(`() => {
        const tabs = JSON.parse(localStorage.getItem("quillory-open-files"));
        return tabs[Number(localStorage.getItem("quillory-active-file-index"))].activeLine;
      }`);
    await app.waitFor(`() => document.querySelector(".cm-scroller").scrollTop > 0`, {
      message: "the editor to scroll",
    });
    const end = Date.now() + 5000;
    while (Date.now() < end && (await caretLine()) !== 150) await sleep(50);
    assert.equal(await caretLine(), 150);
    // The editor brings the caret into view a frame or more after it moved.
    const shown = await settledLinePosition(app, 140);

    lines[0] = "line 1, changed elsewhere";
    rewrite(path, `${lines.join("\n")}\n`);
    await app.waitForEditorText(`${lines.join("\n")}\n`);
    assert.equal(await caretLine(), 150);
    const after = await settledLinePosition(app, 140);
    // Less than half a line away is the same view.
    assert.ok(Math.abs(after - shown) < 12, `line 140 drawn at ${after}, was at ${shown}`);
    await app.waitFor(
      `() => {
        const node = getSelection().anchorNode;
        return (node?.nodeType === Node.TEXT_NODE ? node.parentElement : node)?.closest(".cm-line")?.textContent === "line 151";
      }`,
      { message: "the caret on the same line" },
    );
  } finally {
    await app.quit();
  }
});

test("Ctrl+S over another program's change asks, and Overwrite writes mine", async () => {
  const home = makeHome();
  const dialogs = withDialogs(home, [{ dialog: "choose", answer: "Overwrite" }]);
  const path = documentIn(home, "race.md", "base\n");
  const app = await launch({ home, args: [path], env: dialogs.env });
  try {
    await app.waitForEditorText("base\n");
    await typeAtEnd(app, "mine");
    rewrite(path, "theirs\n");
    await waitForNotice(app, '"race.md" was changed by another program.');
    await app.click(EDITOR);
    await app.chord([CTRL, "s"]);
    const end = Date.now() + 10000;
    while (Date.now() < end && readFileSync(path, "utf8") !== "base\nmine") await sleep(100);
    assert.equal(readFileSync(path, "utf8"), "base\nmine");
    const question = dialogs.asked().find((d) => d.title === "Quillory - File Changed");
    assert.ok(question, "the file-changed question was asked");
    assert.deepEqual(question.buttons, ["Overwrite", "Cancel"]);
  } finally {
    await app.quit();
  }
});

test("Keep My Version lets the next save replace the file on purpose", async () => {
  const home = makeHome();
  withFastAutosave(home);
  const path = documentIn(home, "keep.md", "base\n");
  const app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText("base\n");
    await typeAtEnd(app, "mine");
    rewrite(path, "theirs\n");
    await waitForNotice(app, "was changed by another program.");
    await clickButton(app, "Keep My Version");
    const end = Date.now() + 10000;
    while (Date.now() < end && readFileSync(path, "utf8") !== "base\nmine") await sleep(100);
    assert.equal(readFileSync(path, "utf8"), "base\nmine");
  } finally {
    await app.quit();
  }
});

test("a deleted file keeps its text, unsaved, and Ctrl+S writes it again", async () => {
  const home = makeHome();
  withFastAutosave(home);
  const path = documentIn(home, "gone.md", "still here\n");
  const app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText("still here\n");
    rmSync(path);
    await waitForNotice(app, '"gone.md" was deleted or moved.');
    await app.waitFor(`() => document.querySelector('[data-testid="unsaved-dot"]')`, { message: "the unsaved mark" });
    await sleep(AUTOSAVE_TICKS);
    assert.throws(() => readFileSync(path), /ENOENT/, "autosave does not bring the file back");
    await app.click(EDITOR);
    await app.chord([CTRL, "s"]);
    const end = Date.now() + 10000;
    while (Date.now() < end) {
      try {
        if (readFileSync(path, "utf8") === "still here\n") break;
      } catch {
        // not written yet
      }
      await sleep(100);
    }
    assert.equal(readFileSync(path, "utf8"), "still here\n");
  } finally {
    await app.quit();
  }
});

test("a file replaced by a folder is shown as gone, its text kept unsaved", async () => {
  const home = makeHome();
  const path = documentIn(home, "turned.md", "still here\n");
  const app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText("still here\n");
    rmSync(path);
    mkdirSync(path);
    await waitForNotice(app, '"turned.md" was deleted or moved.');
    await app.waitFor(`() => document.querySelector('[data-testid="unsaved-dot"]')`, { message: "the unsaved mark" });
    assert.equal(await app.editorText(), "still here\n");
  } finally {
    await app.quit();
  }
});

/** Waits until the backend keeps a draft holding `text` in the user's state folder. */
async function waitForDraft(home, text, timeout = 10000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (draftTexts(home).some((draft) => draft.includes(text))) return;
    await sleep(50);
  }
  throw new Error(`no draft holding ${JSON.stringify(text)}`);
}

test("tabs restored with stale text never overwrite a file changed while Quillory was closed", async () => {
  const home = makeHome();
  const path = documentIn(home, "stale.md", "old\n");
  // The default autosave interval leaves the edit unsaved when Quillory closes.
  let app = await launch({ home, args: [path] });
  try {
    await app.waitForEditorText("old\n");
    await typeAtEnd(app, "unsaved");
    await app.waitForEditorText("old\nunsaved");
    await waitForDraft(home, "unsaved");
  } finally {
    await app.quit();
  }
  writeFileSync(path, "newer, from elsewhere\n");
  withFastAutosave(home);
  app = await launch({ home });
  try {
    await waitForNotice(app, '"stale.md" was changed by another program.');
    await sleep(AUTOSAVE_TICKS);
    assert.equal(readFileSync(path, "utf8"), "newer, from elsewhere\n");
    await app.waitForEditorText("old\nunsaved");
  } finally {
    await app.quit();
  }
});
