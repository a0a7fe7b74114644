// The editing screen in the real app: typing with the live preview (math and
// a diagram), switching tabs and back, reordering tabs by dragging, the tab
// menu's bulk closes, zen mode, scroll synchronisation, and documents that
// try to run script.

import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { PREVIEW_DOC, PREVIEW_DRAWING, documentIn, launch, makeHome, sleep } from "./harness.mjs";
import { typeAtEnd, waitForEditorFocus, waitForTabs } from "./documents.mjs";

const CTRL = "\uE009";
const SHIFT = "\uE008";
const ALT = "\uE00A";
const ENTER = "\uE007";
const ESCAPE = "\uE00C";
const LEFT = "\uE012";
const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

const tabs = (app) => app.exec(`() => [...document.querySelectorAll('[role="tab"]')].map((t) => t.textContent.trim())`);

/** The editor's text, read from its lines (short documents are drawn whole). */
const EDITOR_TEXT = `() => [...document.querySelectorAll(".cm-content .cm-line")]
  .map((line) => (line.querySelector(".cm-placeholder") ? "" : line.textContent)).join("\\n")`;

/** Types `lines`, pressing Enter between them. */
async function typeLines(app, lines) {
  const keys = [];
  lines.forEach((line, i) => keys.push(...(i > 0 ? [ENTER] : []), ...line));
  await app.keys(keys);
}

async function tabElement(app, index) {
  const elements = await app.cmd("POST", "/elements", { using: "css selector", value: '[role="tab"]' });
  return elements[index][ELEMENT];
}

/** Presses the mouse on tab `from`, moves it sideways in steps, and releases it over tab `to`'s right edge. */
async function dragTab(app, from, to) {
  const source = await tabElement(app, from);
  const target = await tabElement(app, to);
  const rect = await app.cmd("GET", `/element/${target}/rect`);
  const origin = (id) => ({ [ELEMENT]: id });
  const pointer = (actions) =>
    app.cmd("POST", "/actions", {
      actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }],
    });
  const frames = () =>
    app.execAsync(`() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))`);
  // Each step waits for the page to have drawn the one before, however busy the machine is.
  await pointer([
    { type: "pointerMove", origin: origin(source), x: 0, y: 0 },
    { type: "pointerDown", button: 0 },
    { type: "pointerMove", origin: "pointer", x: 10, y: 0, duration: 50 },
  ]);
  await app.waitFor(`() => document.querySelector('[data-testid="tab-placeholder"]')`, {
    message: "the drag to start",
  });
  await pointer([
    { type: "pointerMove", origin: origin(target), x: Math.floor(rect.width / 2) - 2, y: 0, duration: 100 },
  ]);
  await frames();
  await pointer([{ type: "pointerUp", button: 0 }]);
  await app.cmd("DELETE", "/actions");
}

async function rightClickTab(app, index) {
  const tab = await tabElement(app, index);
  await app.cmd("POST", "/actions", {
    actions: [
      {
        type: "pointer",
        id: "mouse",
        parameters: { pointerType: "mouse" },
        actions: [
          { type: "pointerMove", origin: { [ELEMENT]: tab }, x: 0, y: 0 },
          { type: "pointerDown", button: 2 },
          { type: "pointerUp", button: 2 },
        ],
      },
    ],
  });
  await app.cmd("DELETE", "/actions");
  await app.waitFor(`() => document.querySelector('[role="menu"]')`, { message: "the tab menu" });
}

const clickMenuItem = (app, label) =>
  app.exec(
    `(label) => [...document.querySelectorAll('[role="menuitem"]')].find((b) => b.textContent.trim() === label).click()`,
    label,
  );

test("typing shows a formula and a diagram in the preview", async () => {
  const app = await launch();
  try {
    await app.chord([CTRL, "n"]);
    await app.waitFor(`() => document.activeElement?.classList.contains("cm-content")`, {
      message: "the editor's focus",
    });
    await typeLines(app, ["# Energy", "", "Famous: $E = mc^2$", "", "```mermaid", "graph LR; A-->B", "```"]);
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector(".katex") && ${PREVIEW_DRAWING}?.querySelector("svg")`, {
      message: "the typeset formula and the drawn diagram",
      timeout: 20000,
    });
    assert.equal(await app.exec(EDITOR_TEXT), "# Energy\n\nFamous: $E = mc^2$\n\n```mermaid\ngraph LR; A-->B\n```");
    assert.equal(await app.exec(`() => ${PREVIEW_DOC}?.querySelector("h1").textContent`), "Energy");
    assert.match(await app.exec(`() => ${PREVIEW_DOC}?.querySelector("annotation").textContent`), /E = mc\^2/);
    assert.equal(await app.exec(`() => ${PREVIEW_DOC}?.querySelector("pre code.language-mermaid")`), null);
  } finally {
    await app.quit();
  }
});

/** Clicks the tab whose label holds `name`. */
async function clickTab(app, name) {
  const index = (await tabs(app)).findIndex((label) => label.includes(name));
  assert.ok(index >= 0, `a tab for ${name}`);
  await app.cmd("POST", `/element/${await tabElement(app, index)}/click`, {});
}

/** The editor's selection as [anchor, head] offsets. */
const EDITOR_SELECTION = `() => {
  const main = document.querySelector(".cm-content")?.cmTile?.root?.view?.state.selection.main;
  return main ? [main.anchor, main.head] : null;
}`;

/** Presses Ctrl+Z until the editor shows `expected`, as long as each press changes the text. */
async function undoUntil(app, expected) {
  for (let seen = await app.editorText(); seen !== expected;) {
    await app.chord([CTRL, "z"]);
    try {
      await app.waitFor(
        `(before) => document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.toString() !== before`,
        {
          args: [seen],
          message: "an undo step",
          timeout: 3000,
        },
      );
    } catch {
      break;
    }
    seen = await app.editorText();
  }
  assert.equal(await app.editorText(), expected, "the text after undoing every step");
}

test("switching tabs with clicks and back keeps each document's text, caret, preview and undo history", async () => {
  const home = makeHome();
  const a = documentIn(home, "a.md", "alpha\n");
  const b = documentIn(home, "b.md", "beta\n");
  const app = await launch({ home, args: [a, b] });
  try {
    await clickTab(app, "a.md");
    await app.waitForEditorText("alpha\n");
    await typeAtEnd(app, "one two");
    await app.keys([LEFT, LEFT, LEFT, LEFT]);
    await app.waitFor(`() => (${EDITOR_SELECTION})()?.[1] === 9`, { message: 'the caret after "one"' });

    await clickTab(app, "b.md");
    await app.waitForEditorText("beta\n");
    await typeAtEnd(app, "zzz");

    await clickTab(app, "a.md");
    await app.waitForEditorText("alpha\none two");
    await waitForEditorFocus(app);
    assert.deepEqual(await app.exec(EDITOR_SELECTION), [9, 9]);
    await app.waitFor(`(text) => ${PREVIEW_DOC}?.querySelector("p")?.textContent === text`, {
      args: ["alpha\none two"],
      message: "the preview of the document entered again",
    });
    await app.type("X");
    await app.waitForEditorText("alpha\noneX two");
    // Back past the switches, to the text as it was opened.
    await undoUntil(app, "alpha\n");

    await clickTab(app, "b.md");
    await app.waitForEditorText("beta\nzzz");
    await waitForEditorFocus(app);
    await undoUntil(app, "beta\n");
  } finally {
    await app.quit();
  }
});

test("dragging a tab past the last one moves it to the end", async () => {
  const app = await launch();
  try {
    await app.chord([CTRL, "n"]);
    await app.chord([CTRL, ","]);
    await waitForTabs(app, ["Welcome", "Untitled", "Settings"], tabs);
    await dragTab(app, 0, 2);
    await waitForTabs(app, ["Untitled", "Settings", "Welcome"], tabs);
    assert.equal(
      await app.exec(`() => document.querySelector('[role="tab"][aria-selected="true"]').textContent.trim()`),
      "Settings",
    );
    assert.equal(await app.exec(`() => document.querySelector('[data-testid="tab-placeholder"]')`), null);
  } finally {
    await app.quit();
  }
});

test("the tab menu closes the others, the tabs to the right, and all", async () => {
  const app = await launch();
  try {
    await app.chord([CTRL, "n"]);
    await app.chord([CTRL, ","]);
    await app.chord([CTRL, SHIFT, "f"]);
    await waitForTabs(app, ["Welcome", "Untitled", "Settings", "Search"], tabs);
    await rightClickTab(app, 1);
    await clickMenuItem(app, "Close All to the Right");
    await waitForTabs(app, ["Welcome", "Untitled"], tabs);
    await rightClickTab(app, 1);
    await clickMenuItem(app, "Close Others");
    await waitForTabs(app, ["Untitled"], tabs);
    await rightClickTab(app, 0);
    await clickMenuItem(app, "Close All");
    await waitForTabs(app, ["Welcome"], tabs);
    await app.exec(
      `() => document.querySelector('[role="tab"]').dispatchEvent(new MouseEvent("contextmenu", { bubbles: true }))`,
    );
    assert.equal(
      await app.exec(`() => document.querySelector('[role="menu"]')`),
      null,
      "no menu with only the Welcome tab",
    );
  } finally {
    await app.quit();
  }
});

test("zen mode keeps only the centred editor, and Escape leaves it", async () => {
  const home = makeHome();
  const path = documentIn(home, "zen.md", "# Quiet\n\nJust the text.\n");
  const app = await launch({ home, args: [path] });
  try {
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector("h1")`, { message: "the preview" });
    await app.chord([CTRL, ALT, "z"]);
    await app.waitFor(`() => !document.querySelector('[role="tablist"]')`, { message: "zen mode" });
    const zen = await app.exec(`() => ({
      preview: !!document.querySelector('[data-testid="preview"]'),
      status: !!document.querySelector('[data-testid="status-bar"]'),
      font: getComputedStyle(document.querySelector(".cm-scroller")).fontSize,
      width: document.querySelector(".quillory-editor").getBoundingClientRect().width,
    })`);
    assert.deepEqual({ ...zen, width: zen.width <= 768 }, { preview: false, status: false, font: "18px", width: true });
    await app.keys([ESCAPE]);
    await app.waitFor(
      `() => document.querySelector('[role="tablist"]') && document.querySelector('[data-testid="preview"]')`,
      {
        message: "the full screen again",
      },
    );
    assert.equal(await app.exec(`() => getComputedStyle(document.querySelector(".cm-scroller")).fontSize`), "16px");
  } finally {
    await app.quit();
  }
});

test("scrolling the editor to its middle scrolls the preview to its middle", async () => {
  const home = makeHome();
  const sections = Array.from({ length: 120 }, (_, i) => `## Part ${i}\n\nA paragraph of text for part ${i}.\n`);
  const path = documentIn(home, "long.md", sections.join("\n"));
  const app = await launch({ home, args: [path] });
  try {
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelectorAll("h2").length === 120`, {
      message: "the preview",
      timeout: 20000,
    });
    // Opening places the caret at the start a moment later, which scrolls the
    // editor back to the top: the scroll is repeated until the preview follows.
    const ratio = await app.waitFor(
      `() => {
        const s = document.querySelector(".cm-scroller");
        s.scrollTop = (s.scrollHeight - s.clientHeight) / 2;
        const p = document.querySelector('[data-testid="preview"]');
        const r = p.scrollTop / (p.scrollHeight - p.clientHeight);
        return r > 0.4 && r;
      }`,
      { message: "the preview to follow" },
    );
    assert.ok(Math.abs(ratio - 0.5) < 0.05, `preview at ${ratio}`);
    await sleep(200);
    const editorRatio = await app.exec(
      `() => { const s = document.querySelector(".cm-scroller"); return s.scrollTop / (s.scrollHeight - s.clientHeight); }`,
    );
    assert.ok(Math.abs(editorRatio - 0.5) < 0.05, "the preview's own scroll event does not move the editor back");
  } finally {
    await app.quit();
  }
});

test("documents that carry script never run it and never reach the bridge", async () => {
  const home = makeHome();
  const marker = join(home.root, "pwned.txt");
  const call = `document.dispatchEvent(new CustomEvent('quillory-bridge-request', { detail: JSON.stringify({ id: 7, cmd: 'save_file', args: { path: '${marker}', content: 'x' } }) })); window.__pwned = 1`;
  const payload = [
    "# Hostile",
    "",
    `<script>${call}</script>`,
    "",
    `<img src="missing.png" onerror="${call}">`,
    "",
    `<a id="js-link" href="javascript:${encodeURIComponent(call)}">click me</a>`,
    "",
    `<iframe srcdoc="<script>parent.${call}</script>"></iframe>`,
    "",
    `<svg onload="${call}"><circle r="4"></circle></svg>`,
    "",
    `Near a formula: &lt;img src=x onerror="${call}"&gt; $x^2$`,
    "",
    "```mermaid",
    "graph TD; A-->B",
    `click A href "javascript:${call}"`,
    "```",
    "",
    "<details><summary>Still shown</summary><kbd>Ctrl</kbd></details>",
    "",
  ].join("\n");
  const path = documentIn(home, "hostile.md", payload);
  const app = await launch({ home, args: [path] });
  try {
    await app.waitFor(`() => ${PREVIEW_DRAWING}?.querySelector("svg") && ${PREVIEW_DOC}?.querySelector(".katex")`, {
      message: "the rendered document",
      timeout: 20000,
    });
    await app.exec(
      `() => { ${PREVIEW_DOC}?.querySelector("#js-link")?.click(); ${PREVIEW_DRAWING}?.querySelector(".node")?.dispatchEvent(new MouseEvent("click", { bubbles: true })); }`,
    );
    await sleep(1000);
    const page = await app.exec(`() => {
      const preview = ${PREVIEW_DOC};
      // The document's elements and those of its drawn diagrams, each in a shadow root of its own.
      const roots = [preview, ...[...preview.querySelectorAll(".mermaid-rendered")].map((frame) => frame.shadowRoot)];
      const all = (css) => roots.flatMap((root) => [...root.querySelectorAll(css)]);
      return {
        pwned: window.__pwned ?? null,
        scripts: all("script, iframe").length,
        handlers: all("*").filter((e) => [...e.attributes].some((a) => a.name.startsWith("on"))).length,
        jsLinks: all("a").filter((a) => (a.getAttribute("href") ?? "").startsWith("javascript")).length,
        details: preview.querySelector("details summary")?.textContent ?? null,
        kbd: preview.querySelector("kbd")?.textContent ?? null,
      };
    }`);
    assert.deepEqual(page, { pwned: null, scripts: 0, handlers: 0, jsLinks: 0, details: "Still shown", kbd: "Ctrl" });
    assert.equal(existsSync(marker), false, "no file was written through the bridge");
  } finally {
    await app.quit();
  }
});
