// The panels around the editor in the real app: find in file, the global
// search tab, the command palette, the shortcut help and the home screen.

import { test } from "node:test";
import assert from "node:assert/strict";
import { documentIn, launch, makeHome } from "./harness.mjs";
import { waitForTabs } from "./documents.mjs";

const CTRL = "\uE009";
const SHIFT = "\uE008";
const ENTER = "\uE007";
const ESCAPE = "\uE00C";

const tabs = (app) =>
  app.exec(`() => [...document.querySelectorAll('[role="tab"]')].map((t) =>
    (t.getAttribute("aria-selected") === "true" ? "*" : "") + t.textContent.trim())`);

/** The text of the line holding the caret, whichever element edits the text. */
const CARET_LINE = `() => {
  const area = document.activeElement;
  if (area instanceof HTMLTextAreaElement) {
    const before = area.value.slice(0, area.selectionStart);
    return area.value.split("\\n")[before.split("\\n").length - 1];
  }
  const node = window.getSelection()?.anchorNode;
  const line = (node instanceof Element ? node : node?.parentElement)?.closest(".cm-line");
  return line ? line.textContent : null;
}`;

/** What follows the current find highlight on its line. */
const AFTER_CURRENT = `() => {
  const mark = document.querySelector("[data-current]");
  return mark ? (mark.nextSibling?.textContent ?? "").split("\\n")[0] : null;
}`;

const findField = `input[placeholder="Find..."]`;

test("Ctrl+F finds, Enter and Shift+Enter step, Escape closes and gives the editor back", async () => {
  const home = makeHome();
  const path = documentIn(home, "find.md", "alpha one\nbeta\nalpha two\nALPHA three\n");
  const app = await launch({ home, args: [path] });
  try {
    await waitForTabs(app, ["Welcome", "*find.md"], tabs);
    await app.chord([CTRL, "f"]);
    await app.waitFor(`() => document.activeElement?.matches('${findField}')`, { message: "the focused find field" });
    await app.type("alpha");
    await app.waitFor(`() => document.querySelector('[data-testid="find-count"]')?.textContent === "3 matches"`, {
      message: "three matches",
    });
    await app.waitFor(`() => document.querySelectorAll('[data-testid="search-markers"] > div').length === 3`, {
      message: "three markers",
    });
    assert.equal(await app.waitFor(AFTER_CURRENT, { message: "the first current" }), " one");
    await app.keys([ENTER]);
    await app.waitFor(`() => (${AFTER_CURRENT})() === " two"`, { message: "the second occurrence" });
    await app.chord([SHIFT, ENTER]);
    await app.waitFor(`() => (${AFTER_CURRENT})() === " one"`, { message: "back to the first" });
    await app.chord([SHIFT, ENTER]);
    await app.waitFor(`() => (${AFTER_CURRENT})() === " three"`, { message: "wrapped to the last" });

    await app.keys([ESCAPE]);
    await app.waitFor(`() => !document.querySelector('${findField}')`, { message: "the bar to close" });
    await app.waitFor(
      `() => !document.querySelector("[data-current]") && !document.querySelector('[data-testid="search-markers"]')`,
      {
        message: "highlights and markers to go",
      },
    );
    await app.waitFor(`() => document.activeElement?.matches(".cm-content")`, { message: "the editor's focus" });
  } finally {
    await app.quit();
  }
});

test("Ctrl+Shift+F finds a line in a recent file and opens it at that line", async () => {
  const home = makeHome();
  const path = documentIn(home, "notes.md", "# Notes\n\nfirst line\nthe hidden treasure\nlast line\n");
  const app = await launch({ home, args: [path] });
  try {
    await waitForTabs(app, ["Welcome", "*notes.md"], tabs);
    await app.chord([CTRL, SHIFT, "f"]);
    await waitForTabs(app, ["Welcome", "notes.md", "*Search"], tabs);
    const field = `input[placeholder="Search across files..."]`;
    await app.waitFor(`() => document.activeElement?.matches('${field}')`, { message: "the focused query field" });
    await app.type("TREASURE");
    await app.waitFor(`() => document.querySelector('[data-testid="result-count"]')?.textContent === "1 result"`, {
      message: "one result",
    });
    const row = await app.exec(`() => document.querySelector('[aria-label="Search results"] li').innerText`);
    assert.match(row, /notes\.md/);
    assert.match(row, /Line 4/);
    assert.match(row, /the hidden treasure/);
    await app.keys([ENTER]);
    await waitForTabs(app, ["Welcome", "*notes.md", "Search"], tabs);
    assert.equal(await app.waitFor(CARET_LINE, { message: "the caret's line" }), "the hidden treasure");
  } finally {
    await app.quit();
  }
});

/** Opens the palette, types `query` and runs the highlighted command with Enter. */
async function runFromPalette(app, query, label) {
  await app.chord([CTRL, SHIFT, "p"]);
  const input = `input[placeholder="Type a command or search..."]`;
  await app.waitFor(`() => document.activeElement?.matches('${input}')`, { message: "the palette's field" });
  await app.type(query);
  await app.waitFor(
    `(label) => document.querySelector('[cmdk-item][data-selected="true"]')?.textContent.startsWith(label)`,
    {
      args: [label],
      message: `${label} selected`,
    },
  );
  await app.keys([ENTER]);
  await app.waitFor(`() => !document.querySelector('${input}')`, { message: "the palette to close" });
}

test("the palette runs Toggle Preview and Settings", async () => {
  const home = makeHome();
  const path = documentIn(home, "doc.md", "# Doc\n");
  const app = await launch({ home, args: [path] });
  try {
    await waitForTabs(app, ["Welcome", "*doc.md"], tabs);
    await app.waitFor(`() => document.querySelector('[data-testid="preview"]')`, { message: "the preview" });
    await runFromPalette(app, "toggle p", "Toggle Preview");
    await app.waitFor(`() => !document.querySelector('[data-testid="preview"]')`, { message: "the preview to hide" });
    await runFromPalette(app, "set", "Settings");
    await waitForTabs(app, ["Welcome", "doc.md", "*Settings"], tabs);
  } finally {
    await app.quit();
  }
});

test("Ctrl+/ opens the help over the palette and Escape closes only the help", async () => {
  const app = await launch();
  try {
    const input = `input[placeholder="Type a command or search..."]`;
    await app.chord([CTRL, SHIFT, "p"]);
    await app.waitFor(`() => document.querySelector('${input}')`, { message: "the palette" });
    await app.chord([CTRL, "/"]);
    await app.waitFor(`() => document.querySelector('[role="dialog"]')?.innerText.includes("Keyboard Shortcuts")`, {
      message: "the help",
    });
    await app.keys([ESCAPE]);
    await app.waitFor(`() => !document.body.innerText.includes("Keyboard Shortcuts")`, {
      message: "the help to close",
    });
    assert.ok(await app.exec(`() => !!document.querySelector('${input}')`), "the palette is still open");
    await app.keys([ESCAPE]);
    await app.waitFor(`() => !document.querySelector('${input}')`, { message: "the palette to close" });
  } finally {
    await app.quit();
  }
});

test("the home screen lists the recent files and opens one", async () => {
  const home = makeHome();
  const first = documentIn(home, "first.md", "# First\n");
  const app = await launch({ home, args: [first] });
  try {
    await waitForTabs(app, ["Welcome", "*first.md"], tabs);
    await app.chord([CTRL, "w"]);
    await waitForTabs(app, ["*Welcome"], tabs);
    const cards = `() => [...document.querySelectorAll("li button")].map((b) => b.querySelector(".font-bold")?.textContent)`;
    await app.waitFor(`() => (${cards})().includes("first.md")`, { message: "the recent card" });
    await app.exec(
      `() => [...document.querySelectorAll("li button")].find((b) => b.innerText.includes("first.md")).click()`,
    );
    await waitForTabs(app, ["Welcome", "*first.md"], tabs);
  } finally {
    await app.quit();
  }
});
