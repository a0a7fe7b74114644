// Spell checking in the real app: WebKit's checker underlines a misspelled
// word in the editor (red pixels under it in a screenshot), but neither a
// correct word nor one inside a code span; a right-click with the real
// pointer shows the native menu, whose first suggestion replaces the word.

import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { documentIn, launch, makeHome, sleep } from "./harness.mjs";
import { caretToEnd, xdotool } from "./documents.mjs";
import { decodePng } from "./png.mjs";

const CTRL = "\uE009";
const END = "\uE010";

async function editing(text) {
  const home = makeHome();
  const app = await launch({ args: [documentIn(home, "spelling.md", text)], home, env: { LC_ALL: "C.UTF-8" } });
  await app.waitForEditorText(text);
  await caretToEnd(app);
  return app;
}

/** The page rectangle of the `n`-th occurrence (from 0) of `word` in the editor. */
const rectOf = (app, word, n = 0) =>
  app.exec(
    `(word, n) => {
      const walker = document.createTreeWalker(document.querySelector(".cm-content"), NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (let at = node.data.indexOf(word); at >= 0; at = node.data.indexOf(word, at + 1)) {
          const before = at === 0 ? " " : node.data[at - 1];
          const after = node.data[at + word.length] ?? " ";
          if (/\\w/.test(before) || /\\w/.test(after)) continue;
          if (n-- > 0) continue;
          const range = document.createRange();
          range.setStart(node, at);
          range.setEnd(node, at + word.length);
          // A word just after a soft wrap also has an empty box at the end of the line before.
          const r = [...range.getClientRects()].reduce((a, b) => (b.width > a.width ? b : a));
          return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
        }
      }
      return null;
    }`,
    word,
    n,
  );

/** Red pixels (the spelling marker's colour) in a band just under `rect`. */
function redUnder(png, rect) {
  let red = 0;
  for (let y = Math.floor(rect.bottom) - 4; y <= Math.ceil(rect.bottom) + 4; y++) {
    for (let x = Math.ceil(rect.left); x < Math.floor(rect.right); x++) {
      if (x < 0 || y < 0 || x >= png.width || y >= png.height) continue;
      const [r, g, b] = png.pixel(x, y);
      if (r > 150 && g < 90 && b < 90) red++;
    }
  }
  return red;
}

/** Waits until `word` is drawn underlined; returns the screenshot. */
async function waitForUnderline(app, word, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const rect = await rectOf(app, word);
    const png = decodePng(await app.screenshot());
    if (rect && redUnder(png, rect) > 3) return png;
    if (Date.now() > end) assert.fail(`"${word}" was not underlined`);
    await sleep(200);
  }
}

test("a misspelled word is underlined; a correct word and one in a code span are not", async () => {
  const app = await editing("");
  try {
    await app.keys([..."Some proper words, `wrnogcode` then a wrnog word. "]);
    const png = await waitForUnderline(app, "wrnog");
    for (const word of ["proper", "wrnogcode", "word"]) {
      assert.equal(redUnder(png, await rectOf(app, word)), 0, `"${word}" is not underlined`);
    }
    assert.equal(await app.exec(`() => document.querySelector(".cm-content").getAttribute("spellcheck")`), "true");
  } finally {
    await app.quit();
  }
});

test("Spell Check off takes the underline away", async () => {
  const app = await editing("");
  try {
    await app.keys([..."A wrnog word. "]);
    await waitForUnderline(app, "wrnog");
    await app.chord([CTRL, ","]);
    await app.waitFor(`() => document.querySelector('[role="switch"][aria-label="Spell Check"]')`, {
      message: "the settings page",
    });
    await app.exec(`() => document.querySelector('[role="switch"][aria-label="Spell Check"]').click()`);
    await app.chord([CTRL, "["]);
    await app.waitFor(`() => document.querySelector(".cm-content")?.getAttribute("spellcheck") === "false"`, {
      message: "the editor unchecked",
    });
    const end = Date.now() + 10000;
    for (;;) {
      const rect = await rectOf(app, "wrnog");
      if (rect && redUnder(decodePng(await app.screenshot()), rect) === 0) break;
      if (Date.now() > end) assert.fail("the underline stayed");
      await sleep(200);
    }
  } finally {
    await app.quit();
  }
});

/** Screen position of a page point: the view fills the window below its menu bar. */
async function onScreen(app, x, y) {
  const window = app.nativeWindow();
  const geometry = xdotool("getwindowgeometry", "--shell", window.id);
  const value = (k) => Number(new RegExp(`${k}=(-?\\d+)`).exec(geometry)[1]);
  const innerHeight = await app.exec(`() => window.innerHeight`);
  return {
    window: window.id,
    x: Math.round(value("X") + x),
    y: Math.round(value("Y") + window.height - innerHeight + y),
  };
}

/** Right-clicks `word` in the editor with the real pointer and waits for the native menu. */
async function openMenuOn(app, word) {
  const rect = await rectOf(app, word);
  const at = await onScreen(app, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  xdotool("windowfocus", "--sync", at.window);
  xdotool("mousemove", "--sync", String(at.x), String(at.y));
  const shown = () => xdotool("search", "--onlyvisible", "--pid", String(app.appPid())).split("\n").length;
  const before = shown();
  xdotool("click", "3");
  const end = Date.now() + 10000;
  while (shown() <= before) {
    if (Date.now() > end) assert.fail("the menu did not show");
    await sleep(100);
  }
}

test("a suggestion chosen in the native menu with the pointer replaces the word", async () => {
  const app = await editing("");
  try {
    await app.keys([..."Plain text with a mistakke inside. "]);
    await waitForUnderline(app, "mistakke");
    await openMenuOn(app, "mistakke");
    // The first item is WebKit's best suggestion.
    xdotool("key", "Down");
    xdotool("key", "Return");
    await app.waitForEditorText("Plain text with a mistake inside. ");
  } finally {
    await app.quit();
  }
});

// From the foot of the menu: Paste, Copy, Cut, then "Ignore Word" and "Add to Dictionary".
for (const { item, ups, learnt } of [
  { item: "Ignore Word", ups: 4, learnt: false },
  { item: "Add to Dictionary", ups: 5, learnt: true },
]) {
  test(`"${item}" in the native menu takes the underline away`, async () => {
    const app = await editing("");
    try {
      await app.keys([..."Our team at Zorblatt builds things. "]);
      await waitForUnderline(app, "Zorblatt");
      await openMenuOn(app, "Zorblatt");
      for (let i = 0; i < ups; i++) xdotool("key", "Up");
      xdotool("key", "Return");
      // The word written again is checked with the rest of the new text.
      await app.chord([CTRL, END]);
      await app.keys([..."Zorblatt and wrnog. "]);
      const png = await waitForUnderline(app, "wrnog");
      for (const n of [0, 1])
        assert.equal(redUnder(png, await rectOf(app, "Zorblatt", n)), 0, `Zorblatt ${n} is not underlined`);
      assert.equal(
        await app.exec(`() => document.querySelector(".cm-content").textContent`),
        "Our team at Zorblatt builds things. Zorblatt and wrnog. ",
      );
      const personal = join(app.home.config, "enchant", "en_US.dic");
      const words = existsSync(personal) ? readFileSync(personal, "utf8") : "";
      assert.equal(words.includes("Zorblatt"), learnt, `the personal dictionary ${learnt ? "has" : "lacks"} the word`);
    } finally {
      await app.quit();
    }
  });
}
