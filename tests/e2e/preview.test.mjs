// The preview of a real document in the real app: its pictures beside it
// (and nothing else through the picture scheme), its links (anchors, sibling
// notes, other files) without the page ever reloading, and its styles kept
// away from the interface. Remote content is in remote_content.test.mjs,
// pictures added to a document in pictures.test.mjs.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { PREVIEW_DOC, documentIn, launch, makeHome, sleep } from "./harness.mjs";

// A 3 × 2 red PNG.
const RED_PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGP4z8AAQQxwFgBB0gX7h/C5SAAAAABJRU5ErkJggg==",
  "base64",
);
const SVG =
  '<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="blue"/></svg>\n';

/** Loads `address` as a picture in the page: its natural width, or "error". */
const loadPicture = (app, address) =>
  app.execAsync(
    `(address) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(img.naturalWidth);
      img.onerror = () => resolve("error");
      img.src = address;
    })`,
    address,
  );

const pictureAddress = (path) => `local-image://localhost${path.split("/").map(encodeURIComponent).join("/")}`;

test("pictures beside the document, absolute and as file: load; the picture scheme answers nothing else", async () => {
  const home = makeHome();
  mkdirSync(join(home.work, "img"));
  writeFileSync(join(home.work, "img", "red.png"), RED_PNG);
  writeFileSync(join(home.root, "elsewhere.png"), RED_PNG);
  writeFileSync(join(home.work, "drawing.svg"), SVG);
  const secret = join(home.work, "secret.png");
  writeFileSync(secret, "password=hunter2\n");
  const doc = documentIn(
    home,
    "notes.md",
    `# Pictures\n\n![relative](img/red.png)\n\n![absolute](${join(home.root, "elsewhere.png")})\n\n` +
      `![file](file://${join(home.work, "drawing.svg")})\n\n![missing](img/none.png)\n`,
  );
  const app = await launch({ home, args: [doc] });
  try {
    const widths = await app.waitFor(
      `() => {
        const imgs = [...(${PREVIEW_DOC}?.querySelectorAll("img") ?? [])];
        if (imgs.length !== 4 || !imgs.slice(0, 3).every((i) => i.complete && i.naturalWidth > 0)) return null;
        return imgs.map((i) => [i.alt, i.naturalWidth]);
      }`,
      { message: "the pictures", timeout: 20000 },
    );
    assert.deepEqual(widths, [
      ["relative", 3],
      ["absolute", 3],
      ["file", 40],
      ["missing", 0],
    ]);

    assert.equal(await loadPicture(app, pictureAddress(join(home.work, "img", "red.png"))), 3);
    for (const path of [secret, "/etc/passwd", "/dev/zero", home.work, join(home.work, "notes.md")]) {
      assert.equal(await loadPicture(app, pictureAddress(path)), "error", path);
    }
    // The page cannot read the scheme's answers either.
    const read = await app.execAsync(
      `(address) => fetch(address).then((r) => r.text(), (e) => "refused")`,
      pictureAddress(join(home.work, "img", "red.png")),
    );
    assert.equal(read, "refused");
  } finally {
    await app.quit();
  }
});

/** A home whose folder opener logs what it is asked to show. */
function homeWithLoggingOpener() {
  const home = makeHome();
  const log = join(home.root, "opened.log");
  const opener = join(home.root, "test-opener.sh");
  writeFileSync(log, "");
  writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  mkdirSync(join(home.data, "applications"), { recursive: true });
  writeFileSync(
    join(home.data, "applications", "quillory-test-opener.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Test Opener",
      `Exec=${opener} %u`,
      "MimeType=inode/directory;",
      "",
    ].join("\n"),
  );
  writeFileSync(
    join(home.config, "mimeapps.list"),
    ["[Default Applications]", "inode/directory=quillory-test-opener.desktop", ""].join("\n"),
  );
  const dialogs = join(home.root, "dialogs.json");
  const dialogLog = join(home.root, "dialogs.log");
  writeFileSync(dialogs, JSON.stringify([{ dialog: "message", answer: null }]));
  writeFileSync(dialogLog, "");
  return {
    home,
    env: {
      DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent",
      QUILLORY_TEST_DIALOG_RESPONSES: dialogs,
      QUILLORY_TEST_DIALOG_LOG: dialogLog,
    },
    opened: () => readFileSync(log, "utf8").split("\n").filter(Boolean),
    asked: () =>
      readFileSync(dialogLog, "utf8")
        .split("\n")
        .filter(Boolean)
        .map((line) => JSON.parse(line)),
  };
}

async function until(check, message, timeout = 10000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const value = await check();
    if (value) return value;
    await sleep(50);
  }
  assert.fail(`timed out waiting for ${message}`);
}

const clickLink = (app, href) =>
  app.exec(`(href) => ${PREVIEW_DOC}.querySelector('a[href="' + href + '"]').click()`, href);

const clickTab = (app, name) =>
  app.exec(
    `(name) => [...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent.trim() === name).click()`,
    name,
  );

const activeTab = (app) =>
  app.exec(`() => document.querySelector('[role="tab"][aria-selected="true"]')?.textContent.trim()`);

/** Where the preview shows the element with `id`: its distance from the pane's top. */
const offsetOf = (app, id) =>
  app.exec(
    `(id) => {
      const el = ${PREVIEW_DOC}?.getRootNode().getElementById(id);
      const pane = document.querySelector('[data-testid="preview"]');
      return el && pane ? Math.round(el.getBoundingClientRect().top - pane.getBoundingClientRect().top) : null;
    }`,
    id,
  );

test("links: an anchor scrolls, a sibling note opens in a tab at its anchor with the caret on it, a missing one is reported, other files are shown in their folder; the page never reloads", async () => {
  const { home, env, opened, asked } = homeWithLoggingOpener();
  const filler = Array.from({ length: 80 }, (_, i) => `Paragraph ${i} of the filler.`).join("\n\n");
  writeFileSync(join(home.work, "other.md"), `# Other\n\n${filler}\n\n## Part Two\n\n${filler}\n`);
  writeFileSync(join(home.work, "data.csv"), "a,b\n");
  const doc = documentIn(
    home,
    "notes.md",
    `# Notes\n\n[Jump](#tables) [Other](other.md#part-two) [Missing](missing.md) [Data](data.csv)\n\n${filler}\n\n## Tables\n\n${filler}\n`,
  );
  const app = await launch({ home, args: [doc], env });
  try {
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector("#tables")`, { message: "the heading ids", timeout: 20000 });
    await app.exec(`() => { window.__sameLoad = true; }`);

    await clickLink(app, "#tables");
    await app.waitFor(`() => document.querySelector('[data-testid="preview"]').scrollTop > 0`, {
      message: "the preview to scroll",
    });
    assert.ok(Math.abs(await offsetOf(app, "tables")) < 80, "the heading at the top of the pane");

    await clickLink(app, "other.md#part-two");
    await until(async () => (await activeTab(app)) === "other.md", "the other note's tab");
    await app.waitFor(
      `() => { const el = ${PREVIEW_DOC}?.getRootNode().getElementById("part-two"); const pane = document.querySelector('[data-testid="preview"]');
        return el && Math.abs(el.getBoundingClientRect().top - pane.getBoundingClientRect().top) < 80; }`,
      { message: "the other note's preview at its anchor", timeout: 20000 },
    );
    // The caret is on that heading, so typing goes where the user is looking.
    await app.waitFor(
      `() => { const node = getSelection().anchorNode; const el = node?.nodeType === 1 ? node : node?.parentElement;
        return el?.closest(".cm-line")?.textContent === "## Part Two"; }`,
      { message: "the caret on the other note's heading" },
    );

    await clickTab(app, "notes.md");
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector('a[href="missing.md"]')`, { message: "the notes preview" });
    await clickLink(app, "missing.md");
    const message = await until(() => asked().find((d) => d.dialog === "message"), "the message");
    assert.equal(message.title, "Quillory - Cannot Open File");

    await clickLink(app, "data.csv");
    await until(() => opened().length > 0, "the folder to be shown");
    assert.deepEqual(opened(), [home.work]);

    assert.equal(await app.exec(`() => window.__sameLoad === true && location.href`), "app://localhost/index.html");
    assert.deepEqual(
      await app.exec(
        `() => [...document.querySelectorAll('[role="tab"]')].map((t) => t.textContent.trim()).filter((n) => n.endsWith(".md"))`,
      ),
      ["notes.md", "other.md"],
    );
  } finally {
    await app.quit();
  }
});

test("a document's style sheet stays inside the preview", async () => {
  const home = makeHome();
  const doc = documentIn(
    home,
    "styled.md",
    "# Styled\n\n<svg width=1 height=1><style>.cm-editor{visibility:hidden!important} #root{outline:7px solid red!important} h1{color:rgb(1, 2, 3)!important}</style></svg>\n",
  );
  const app = await launch({ home, args: [doc] });
  try {
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector("svg style")`, { message: "the document's style" });
    const seen = await app.exec(`() => ({
      editor: getComputedStyle(document.querySelector(".cm-editor")).visibility,
      outline: getComputedStyle(document.getElementById("root")).outlineStyle,
      heading: getComputedStyle(${PREVIEW_DOC}.querySelector("h1")).color,
    })`);
    assert.deepEqual(seen, { editor: "visible", outline: "none", heading: "rgb(1, 2, 3)" });

    // The sample documents are served beside the interface.
    const samples = await app.execAsync(
      `() => Promise.all(["/welcome.md", "/features_test.md"].map((p) => fetch(p).then((r) => r.text())))`,
    );
    assert.match(samples[0], /^# Welcome to Quillory\n/);
    assert.match(samples[1], /# Features test\n/);
  } finally {
    await app.quit();
  }
});

test("a drawn diagram, in a shadow root of its own, is laid out as in the document itself, its labels as they were measured", async () => {
  const diagram = ["```mermaid", "graph TD; Start[A long first label]-->B{Choice}; B-->|yes| C[Done]", "```"];
  const doc = documentIn(
    makeHome(),
    "diagrams.md",
    [
      "# Diagrams",
      "",
      ...diagram,
      "",
      "- Listed:",
      "",
      ...diagram.map((line) => `  ${line}`),
      "",
      "> Quoted:",
      ">",
      ...diagram.map((line) => `> ${line}`),
      "",
    ].join("\n"),
  );
  const app = await launch({ args: [doc] });
  try {
    await app.waitFor(
      `() => [...(${PREVIEW_DOC}?.querySelectorAll(".mermaid-rendered") ?? [])].filter((f) => f.shadowRoot?.querySelector("svg")).length === 3`,
      {
        message: "the three drawn diagrams",
        timeout: 30000,
      },
    );
    // Each drawing is copied without its enclosure next to it (its style
    // sheet is scoped to its id, which the copy shares), and every box of
    // both, relative to its frame, is read; so is each label's width beside
    // the width the diagram library measured for it.
    const diagrams = await app.exec(`() => {
      const boxesIn = (frame, root) => {
        const origin = frame.getBoundingClientRect();
        const at = (e) => { const r = e.getBoundingClientRect(); return [r.left - origin.left, r.top - origin.top, r.width, r.height].map((v) => Math.round(v * 10) / 10).join(" "); };
        return [at(frame), ...[...root.querySelectorAll("svg, g.node, foreignObject *, text, path")].map((e) => e.localName + " " + at(e))];
      };
      return [...${PREVIEW_DOC}.querySelectorAll(".mermaid-rendered")].map((frame) => {
        const copy = frame.cloneNode(false);
        copy.innerHTML = frame.shadowRoot.lastElementChild.innerHTML;
        frame.after(copy);
        const result = {
          enclosed: boxesIn(frame, frame.shadowRoot),
          plain: boxesIn(copy, copy),
          labels: [...frame.shadowRoot.querySelectorAll("foreignObject")].map((f) => [Math.round(f.firstElementChild.getBoundingClientRect().width), Math.round(Number(f.getAttribute("width")))]),
        };
        copy.remove();
        return result;
      });
    }`);
    assert.equal(diagrams.length, 3);
    for (const { enclosed, labels } of diagrams) {
      assert.ok(enclosed.length > 5, "the drawing has nodes and labels");
      for (const [width, measured] of labels)
        assert.equal(width, measured, "a label is as wide as the diagram library measured it");
    }
    // At the top and in a list the enclosure changes nothing. In a quote the
    // document's quotation marks no longer reach into the labels.
    assert.deepEqual(diagrams[0].enclosed, diagrams[0].plain);
    assert.deepEqual(diagrams[1].enclosed, diagrams[1].plain);
  } finally {
    await app.quit();
  }
});
