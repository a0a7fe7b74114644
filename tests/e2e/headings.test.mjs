// Choosing a place in the document from outside the editor: an outline
// entry (clicked or with Enter), a breadcrumb, a link to a heading in the
// preview and a global search result. Each puts the caret at the start of
// that line, shows it in the editor and the preview, and gives the editor
// the focus, so that the next key typed (a real one, from the X server)
// lands there.

import { test } from "node:test";
import assert from "node:assert/strict";
import { documentIn, launch, makeHome, PREVIEW_DOC, sleep } from "./harness.mjs";
import { CTRL, EDITOR, HOME, SHIFT, waitForEditorFocus, xdotool } from "./documents.mjs";

const ENTER = "\uE007";

const paragraphs = (topic, n) =>
  Array.from({ length: n }, (_, i) => `Paragraph ${i + 1} about ${topic}, long enough to take a line of its own.`).join(
    "\n\n",
  );

const STORY = [
  "---\ntitle: Story\n---\n",
  "# Story\n",
  "See [the scenes](#scenes) below.\n",
  paragraphs("the cast", 40),
  "\n## Scenes\n",
  paragraphs("the plot", 40),
  "\n### Opening\n",
  paragraphs("the opening", 10),
  "",
].join("\n");

const SCENES = STORY.indexOf("## Scenes");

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

/** Clicks, with the real pointer, the middle of the element `expression` (a page expression) gives. */
async function clickReally(app, expression) {
  const rect = await app.waitFor(
    `() => { const el = ${expression}; if (!el) return null; const r = el.getBoundingClientRect(); return r.width > 0 && { x: r.left + r.width / 2, y: r.top + r.height / 2 }; }`,
    { message: `the element ${expression}` },
  );
  const at = await onScreen(app, rect.x, rect.y);
  xdotool("windowfocus", "--sync", at.window);
  xdotool("mousemove", "--sync", String(at.x), String(at.y));
  xdotool("click", "1");
}

/** Types `text` with real keys from the X server into the focused window. */
function typeReally(app, text) {
  xdotool("windowfocus", "--sync", app.nativeWindow().id);
  xdotool("type", "--delay", "40", text);
}

/** The editor at the top of the document, with the focus. */
async function atTop(app) {
  await app.waitForEditorText(STORY);
  await app.click(EDITOR);
  await waitForEditorFocus(app);
  await app.chord([CTRL, HOME]);
  await app.waitFor(`() => document.querySelector(".cm-content").cmTile.root.view.state.selection.main.head === 0`, {
    message: "the caret at the top",
  });
}

const OUTLINE_ENTRY = (title) => `document.querySelector('aside[aria-label="Outline"] button[title="${title}"]')`;
const BREADCRUMB = (title) =>
  `[...document.querySelectorAll('nav[aria-label="Breadcrumbs"] button')].find((b) => b.textContent === "${title}")`;

/**
 * Where the caret is, whether the editor has the focus, and whether the
 * caret's line and the preview's heading `headingId` are in sight in their panes.
 */
const placeOf = (app, headingId) =>
  app.exec(
    `(headingId) => {
      const view = document.querySelector(".cm-content").cmTile.root.view;
      const head = view.state.selection.main.head;
      const inside = (rect, pane) => rect && rect.top >= pane.top - 1 && rect.bottom <= pane.bottom + 1;
      const caret = view.coordsAtPos(head);
      const heading = ${PREVIEW_DOC}?.getRootNode().getElementById(headingId);
      const preview = document.querySelector('[data-testid="preview"]').getBoundingClientRect();
      return {
        head,
        focused: !!document.activeElement?.closest(".cm-editor"),
        caretInSight: inside(caret, view.scrollDOM.getBoundingClientRect()),
        headingInSight: !!heading && inside(heading.getBoundingClientRect(), preview),
      };
    }`,
    headingId,
  );

/** Waits until the caret is at `offset` with the editor focused and both panes showing the place. */
async function waitForPlace(app, offset, headingId) {
  const end = Date.now() + 10000;
  let seen;
  while (Date.now() < end) {
    seen = await placeOf(app, headingId);
    if (seen.head === offset && seen.focused && seen.caretInSight && seen.headingInSight) return;
    await sleep(100);
  }
  assert.deepEqual(seen, { head: offset, focused: true, caretInSight: true, headingInSight: true }, "the place chosen");
}

/** Types a real key and checks that it landed at the start of the Scenes heading. */
async function typeAtScenes(app) {
  typeReally(app, "Q");
  await app.waitForEditorText(STORY.slice(0, SCENES) + "Q" + STORY.slice(SCENES));
}

for (const [how, choose] of [
  ["a click on its outline entry", (app) => clickReally(app, OUTLINE_ENTRY("Scenes"))],
  [
    "Enter on its outline entry",
    async (app) => {
      await app.exec(`() => ${OUTLINE_ENTRY("Scenes")}.focus()`);
      await app.waitFor(`() => document.activeElement === ${OUTLINE_ENTRY("Scenes")}`, {
        message: "the entry's focus",
      });
      xdotool("key", "Return");
    },
  ],
  [
    "a click on a link to it in the preview",
    (app) => clickReally(app, `${PREVIEW_DOC}?.querySelector('a[href="#scenes"]')`),
  ],
]) {
  test(`choosing the Scenes heading with ${how} puts the caret there, in sight, and the next key lands there`, async () => {
    const home = makeHome();
    const app = await launch({ args: [documentIn(home, "story.md", STORY)], home });
    try {
      await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector("#scenes")`, { message: "the preview", timeout: 20000 });
      await atTop(app);
      await choose(app);
      await waitForPlace(app, SCENES, "scenes");
      await app.waitFor(
        `() => document.querySelector('nav[aria-label="Breadcrumbs"]').textContent.endsWith("Scenes")`,
        {
          message: "the heading path",
        },
      );
      await typeAtScenes(app);
    } finally {
      await app.quit();
    }
  });
}

test("a breadcrumb puts the caret at the start of its heading, in sight, and the next key lands there", async () => {
  const home = makeHome();
  const app = await launch({ args: [documentIn(home, "story.md", STORY)], home });
  try {
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector("#scenes")`, { message: "the preview", timeout: 20000 });
    await atTop(app);
    await app.chord([CTRL, "\uE010"]);
    await app.waitFor(`() => ${BREADCRUMB("Opening")}`, { message: "the breadcrumbs at the end" });
    await clickReally(app, BREADCRUMB("Scenes"));
    await waitForPlace(app, SCENES, "scenes");
    await typeAtScenes(app);
  } finally {
    await app.quit();
  }
});

test("a global search result puts the caret at the start of its line, in sight, and the next key lands there", async () => {
  const home = makeHome();
  const path = documentIn(home, "story.md", STORY);
  const app = await launch({ args: [path], home });
  try {
    await atTop(app);
    await app.chord([CTRL, SHIFT, "f"]);
    const field = `input[placeholder="Search across files..."]`;
    await app.waitFor(`() => document.activeElement?.matches('${field}')`, { message: "the query field" });
    await app.type("## Scenes");
    await app.waitFor(`() => document.querySelector('[data-testid="result-count"]')?.textContent === "1 result"`, {
      message: "one result",
    });
    await app.keys([ENTER]);
    await waitForPlace(app, SCENES, "scenes");
    await typeAtScenes(app);
  } finally {
    await app.quit();
  }
});
