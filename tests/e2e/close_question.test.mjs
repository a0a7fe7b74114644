// The question asked when a tab with unsaved changes is closed: "Save",
// "Don't Save" or "Cancel". Escape, closing the question or "Cancel" keeps
// the tab and its text; in a bulk close it stops the whole close.

import { test } from "node:test";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { documentIn, launch, makeHome } from "./harness.mjs";
import {
  caretToEnd,
  CTRL,
  waitForDialog,
  waitForEditorFocus,
  waitForFile,
  waitForTabs,
  windowNamed,
  withDialogs,
  xdotool,
} from "./documents.mjs";

test("Escape in the real close question keeps the new tab, its text and its unsaved mark", async () => {
  const app = await launch();
  try {
    await app.chord([CTRL, "n"]);
    await waitForTabs(app, ["Welcome", "*Untitled"]);
    await waitForEditorFocus(app);
    await app.type("precious words");
    await waitForTabs(app, ["Welcome", "*Untitled •"]);
    await app.chord([CTRL, "w"]);
    const question = await windowNamed("Quillory - Unsaved Changes");
    xdotool("windowfocus", "--sync", question);
    xdotool("key", "--clearmodifiers", "Escape");
    await waitForTabs(app, ["Welcome", "*Untitled •"]);
    await app.waitForEditorText("precious words");
  } finally {
    await app.quit();
  }
});

/** Opens the tab menu of the tab at `index`, as a right-click does. */
const openTabMenu = async (app, index) => {
  await app.exec(
    `(index) => {
      const tab = document.querySelectorAll('[role="tab"]')[index];
      const box = tab.getBoundingClientRect();
      tab.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.left + 5, clientY: box.top + 5 }));
    }`,
    index,
  );
  await app.waitFor(`() => document.querySelector('[role="menu"]')`, { message: "the tab menu" });
};

test('"Cancel" in a bulk close stops it: every tab stays, unsaved ones with their text', async () => {
  const home = makeHome();
  const a = documentIn(home, "a.md", "A");
  const b = documentIn(home, "b.md", "B");
  const dialogs = withDialogs(home, [
    { dialog: "choose", answer: "Don't Save" },
    { dialog: "choose", answer: "Cancel" },
  ]);
  // Without autosave, so that switching tabs writes nothing either.
  mkdirSync(join(home.data, "app.quillory"), { recursive: true });
  writeFileSync(join(home.data, "app.quillory", "settings.json"), JSON.stringify({ autoSaveEnabled: false }));
  const app = await launch({ home, args: [a], env: dialogs.env });
  try {
    await app.waitForEditorText("A");
    await caretToEnd(app);
    await app.type(" edited");
    await app.exec(
      `(path) => document.dispatchEvent(new CustomEvent("quillory-bridge-event", {
        detail: JSON.stringify({ event: "quillory://drag-drop", payload: { paths: [path] } }) }))`,
      b,
    );
    await app.waitForEditorText("B");
    await caretToEnd(app);
    await app.type(" edited");
    await waitForTabs(app, ["Welcome", "a.md •", "*b.md •"]);
    await openTabMenu(app, 0);
    await app.exec(
      `() => [...document.querySelectorAll('[role="menuitem"]')].find((b) => b.textContent.trim() === "Close All").click()`,
    );
    await waitForDialog(dialogs, "choose", 2);
    await waitForTabs(app, ["Welcome", "a.md •", "*b.md •"]);
    await app.waitForEditorText("B edited");
    await app.chord([CTRL, "["]);
    await app.waitForEditorText("A edited");
    await waitForFile(a, "A");
    await waitForFile(b, "B");
  } finally {
    await app.quit();
  }
});
