// The editor's writing comforts in the real app: find and replace with its
// toggles and one undo for Replace All; lists that continue; formatting keys
// that toggle; a word typed over a selection undone in one step; Shift+Tab
// as the X server delivers it; Markdown highlighting in two themes.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { documentIn, launch, makeHome, sleep } from "./harness.mjs";
import { xdotool } from "./documents.mjs";

const CTRL = "\uE009";
const ENTER = "\uE007";
const END = "\uE010";
const REPLACE_ALL = '[data-testid="replace-row"] button:last-child';

/**
 * Clicks a button of the find bar from the page. The driver places the bar's
 * elements where its slide-in animation starts (above the window) and
 * refuses to click them there, although the bar is drawn in place.
 */
const clickInBar = (app, css) => app.exec(`(css) => document.querySelector(css).click()`, css);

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
    await clickInBar(app, 'button[title="Match Case"]');
    await clickInBar(app, 'button[title="Whole Word"]');
    await app.waitFor(`() => document.querySelector('[data-testid="find-count"]')?.textContent === "2 matches"`, {
      message: "2 matches with the toggles",
    });
    await app.type("dog", 'input[placeholder="Replace with..."]');
    await clickInBar(app, REPLACE_ALL);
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
    await clickInBar(app, 'button[title="Regular Expression"]');
    await app.type("(", 'input[placeholder="Find..."]');
    await app.waitFor(
      `() => document.querySelector('[data-testid="find-count"]')?.textContent === "Invalid regular expression"`,
      { message: "the error" },
    );
    await app.type("z", 'input[placeholder="Replace with..."]');
    await clickInBar(app, REPLACE_ALL);
    assert.equal(await app.editorText(), "f(x) = (y\n");
  } finally {
    await app.quit();
  }
});

/** Opens a document holding `text` and puts the caret at its end. */
async function editing(name, text) {
  const home = makeHome();
  const app = await launch({ args: [documentIn(home, name, text)], home });
  await app.waitForEditorText(text);
  await app.waitFor(`() => document.activeElement?.closest(".cm-editor")`, { message: "the editor's focus" });
  await app.chord([CTRL, END]);
  return app;
}

test("Enter continues bullets, numbers and tasks, and ends the list on an empty item", async () => {
  const app = await editing("list.md", "");
  try {
    await app.keys([..."- milk", ENTER, ..."eggs", ENTER, ENTER, ..."1) one", ENTER, ..."two", ENTER, ENTER]);
    await app.keys([..."- [x] done", ENTER, ..."next"]);
    await app.waitForEditorText("- milk\n- eggs\n1) one\n2) two\n- [x] done\n- [ ] next");
  } finally {
    await app.quit();
  }
});

test("Ctrl+B bolds a selection and a second Ctrl+B takes the marks away", async () => {
  const app = await editing("bold.md", "word");
  try {
    await app.chord([CTRL, "a"]);
    await app.chord([CTRL, "b"]);
    await app.waitForEditorText("**word**");
    await app.chord([CTRL, "a"]);
    await app.chord([CTRL, "b"]);
    await app.waitForEditorText("word");
  } finally {
    await app.quit();
  }
});

// The X server's keys: a second press of a formatting key closes or takes
// away what the first one opened, and each press is one undo step.
for (const [key, mark] of [
  ["b", "**"],
  ["i", "*"],
  ["e", "`"],
]) {
  test(`Ctrl+${key.toUpperCase()} twice with real keys: around text typed between, and on a selection`, async () => {
    const app = await editing("format.md", "");
    try {
      xdotool("windowfocus", "--sync", app.nativeWindow().id);
      xdotool("key", "--clearmodifiers", `ctrl+${key}`);
      xdotool("type", "--delay", "20", "typed");
      xdotool("key", "--clearmodifiers", `ctrl+${key}`);
      xdotool("type", "--delay", "20", " after here");
      await app.waitForEditorText(`${mark}typed${mark} after here`);
      xdotool("key", "--clearmodifiers", "ctrl+shift+Left");
      xdotool("key", "--clearmodifiers", `ctrl+${key}`);
      await app.waitForEditorText(`${mark}typed${mark} after ${mark}here${mark}`);
      xdotool("key", "--clearmodifiers", `ctrl+${key}`);
      await app.waitForEditorText(`${mark}typed${mark} after here`);
      xdotool("key", "--clearmodifiers", "ctrl+z");
      await app.waitForEditorText(`${mark}typed${mark} after ${mark}here${mark}`);
      xdotool("key", "--clearmodifiers", "ctrl+z");
      await app.waitForEditorText(`${mark}typed${mark} after here`);
    } finally {
      await app.quit();
    }
  });
}

// The X server's keys at three speeds: all at once (the editor may get
// several in one change), quickly, and slowly; and after the document has
// rested, so the first key also comes after a pause.
for (const [how, delay, restMs] of [
  ["all at once", 0, 0],
  ["quickly, after a pause", 12, 2000],
  ["slowly", 250, 0],
]) {
  test(`a word typed ${how} over Ctrl+A with real keys goes in one Ctrl+Z`, async () => {
    const original = "A paragraph that was here before.\n";
    const app = await editing("replace.md", original);
    try {
      xdotool("windowfocus", "--sync", app.nativeWindow().id);
      if (restMs > 0) await sleep(restMs);
      xdotool("key", "--clearmodifiers", "ctrl+a");
      xdotool("type", "--delay", String(delay), "Replaced");
      await app.waitForEditorText("Replaced");
      xdotool("key", "--clearmodifiers", "ctrl+z");
      await app.waitForEditorText(original);
    } finally {
      await app.quit();
    }
  });
}

test("Shift+Tab from the X server outdents a list item", async () => {
  const app = await editing("nested.md", "- a\n    - b");
  try {
    await app.exec(`() => {
      window.__keys = [];
      document.addEventListener("keydown", (e) => window.__keys.push({ key: e.key, code: e.code, shift: e.shiftKey }), true);
    }`);
    const window = app.nativeWindow().id;
    xdotool("windowfocus", "--sync", window);
    xdotool("key", "--clearmodifiers", "shift+Tab");
    await app.waitForEditorText("- a\n- b");
    // The X server's Shift+Tab (ISO_Left_Tab) reaches the page as key "Unidentified" with code "Tab".
    const tab = (await app.exec(`() => window.__keys`)).find((press) => press.code === "Tab");
    assert.deepEqual({ code: tab?.code, shift: tab?.shift }, { code: "Tab", shift: true });
    assert.ok(
      await app.exec(`() => document.activeElement?.closest(".cm-editor") !== null`),
      "the editor keeps the focus",
    );
  } finally {
    await app.quit();
  }
});

/** The colour of the editor's text `piece`, as drawn. */
const colourOf = (app, piece) =>
  app.exec(
    `(piece) => {
      const walker = document.createTreeWalker(document.querySelector(".cm-content"), NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.data.includes(piece)) return getComputedStyle(node.parentElement).color;
      }
      return null;
    }`,
    piece,
  );

const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => Number.parseInt(hex.slice(i, i + 2), 16)).join(", ")})`;

const HIGHLIGHTED = "---\ntitle: Notes\n---\n# Heading\n\nSome `span` and $e^x$.\n\n```js\nconst answer = 42;\n```\n";

for (const [theme, colours] of [
  ["light", { heading: "#1d4ed8", code: "#9a3412", math: "#0f766e", keyword: "#7c3aed", mark: "#6b7280" }],
  ["dracula", { heading: "#ff79c6", code: "#f1fa8c", math: "#50fa7b", keyword: "#ff79c6", mark: "#a4aed6" }],
]) {
  test(`Markdown is highlighted in the ${theme} theme, fenced code in its own language`, async () => {
    const home = makeHome();
    mkdirSync(join(home.data, "app.quillory"), { recursive: true });
    writeFileSync(join(home.data, "app.quillory", "settings.json"), JSON.stringify({ theme }));
    const app = await launch({ args: [documentIn(home, "colours.md", HIGHLIGHTED)], home });
    try {
      await app.waitFor(`() => document.documentElement.dataset.theme === ${JSON.stringify(theme)}`, {
        message: "the theme",
      });
      await app.waitForEditorText(HIGHLIGHTED);
      const expect = async (piece, hex) => {
        const end = Date.now() + 15000;
        let seen;
        while (Date.now() < end) {
          seen = await colourOf(app, piece);
          if (seen === rgb(hex)) return;
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
        assert.equal(seen, rgb(hex), `the colour of ${piece}`);
      };
      await expect("Heading", colours.heading);
      await expect("span", colours.code);
      await expect("e^x", colours.math);
      await expect("title", colours.mark);
      // The JavaScript support arrives on demand, after the first paint.
      await expect("const", colours.keyword);
    } finally {
      await app.quit();
    }
  });
}
