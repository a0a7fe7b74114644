// The editor's writing comforts in the real app: find and replace with its
// toggles and one undo for Replace All.

import { test } from "node:test";
import assert from "node:assert/strict";
import { documentIn, launch, makeHome } from "./harness.mjs";

const CTRL = "\uE009";
const REPLACE_ALL = '[data-testid="replace-row"] button:last-child';

test("Ctrl+H replaces every case-matching occurrence in one undo step", async () => {
  const home = makeHome();
  const path = documentIn(home, "pets.md", "cat Cat cat\ncatalog\n");
  const app = await launch({ args: [path], home });
  try {
    await app.waitForEditorText("cat Cat cat\ncatalog\n");
    await app.chord([CTRL, "h"]);
    await app.waitFor(`() => document.activeElement?.placeholder === "Find..."`, { message: "the find field's focus" });
    await app.keys([..."cat"]);
    await app.waitFor(`() => document.querySelector('[data-testid="find-count"]')?.textContent === "4 matches"`, {
      message: "4 matches",
    });
    await app.click('button[title="Match Case"]');
    await app.click('button[title="Whole Word"]');
    await app.waitFor(`() => document.querySelector('[data-testid="find-count"]')?.textContent === "2 matches"`, {
      message: "2 matches with the toggles",
    });
    await app.type("dog", 'input[placeholder="Replace with..."]');
    await app.click(REPLACE_ALL);
    await app.waitForEditorText("dog Cat dog\ncatalog\n");
    await app.waitFor(`() => document.querySelector('[data-testid="find-count"]')?.textContent === "2 replaced"`, {
      message: "2 replaced",
    });
    await app.keys(["\uE00C"]);
    await app.waitFor(`() => document.activeElement?.closest(".cm-editor")`, { message: "the editor's focus" });
    await app.chord([CTRL, "z"]);
    await app.waitForEditorText("cat Cat cat\ncatalog\n");
  } finally {
    await app.quit();
  }
});

test("an invalid regular expression says so and replaces nothing", async () => {
  const home = makeHome();
  const path = documentIn(home, "calc.md", "f(x) = (y\n");
  const app = await launch({ args: [path], home });
  try {
    await app.waitForEditorText("f(x) = (y\n");
    await app.chord([CTRL, "h"]);
    await app.waitFor(`() => document.activeElement?.placeholder === "Find..."`, { message: "the find field's focus" });
    await app.click('button[title="Regular Expression"]');
    await app.type("(", 'input[placeholder="Find..."]');
    await app.waitFor(
      `() => document.querySelector('[data-testid="find-count"]')?.textContent === "Invalid regular expression"`,
      { message: "the error" },
    );
    await app.type("z", 'input[placeholder="Replace with..."]');
    await app.click(REPLACE_ALL);
    assert.equal(await app.editorText(), "f(x) = (y\n");
  } finally {
    await app.quit();
  }
});
