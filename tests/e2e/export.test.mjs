// Getting a document out: `quillory --export OUTPUT INPUT` writes HTML or PDF
// with no window and says why in one line when it cannot; the app's
// "Export as HTML..." and "Export as PDF..." write the same through the
// native save dialog, answered here with the keyboard.

import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  statSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { BINARY, launch, makeHome, sleep } from "./harness.mjs";
import { CTRL, SHIFT, windowNamed, xdotool } from "./documents.mjs";

const RICH = join(import.meta.dirname, "fixtures", "rich-document.md");
const ENTER = "\uE007";
const ALT = "\uE00A";
// A one-pixel PNG.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==",
  "base64",
);

/** A home holding the review document and a picture it shows. */
function homeWithDocument() {
  const home = makeHome();
  const input = join(home.work, "review.md");
  copyFileSync(RICH, input);
  writeFileSync(
    input,
    readFileSync(input, "utf8") + "\n![a red dot](dot.png)\n\nMore at [the site](https://example.org/page).\n",
  );
  writeFileSync(join(home.work, "dot.png"), PNG);
  return { home, input };
}

/** Runs the command line in `home`'s folders; its status, standard output and standard error. */
function runQuillory(home, args, env = {}) {
  const result = spawnSync(BINARY, args, {
    cwd: home.work,
    encoding: "utf8",
    timeout: 120000,
    env: {
      ...process.env,
      HOME: home.root,
      XDG_DATA_HOME: home.data,
      XDG_CONFIG_HOME: home.config,
      XDG_CACHE_HOME: home.cache,
      XDG_STATE_HOME: home.state,
      XDG_RUNTIME_DIR: home.root,
      ...env,
    },
  });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

/** The lines of standard error that are Quillory's own. */
const ownLines = (stderr) => stderr.split("\n").filter((line) => line.startsWith("quillory:"));

function checkHtml(path) {
  const html = readFileSync(path, "utf8");
  assert.match(html, /^<!DOCTYPE html>/);
  assert.doesNotMatch(html, /<script/i, "no script");
  assert.doesNotMatch(html, /\son[a-z]+=/i, "no event attribute");
  assert.match(html, /<title>Review sheet<\/title>/);
  assert.match(html, /<svg[^>]*id="mermaid-/, "the diagram as SVG");
  assert.match(html, /class="katex"/, "KaTeX's markup");
  assert.match(html, /src: url\("data:font\/woff2;base64,/, "KaTeX's fonts inside");
  assert.match(html, /<img[^>]+src="data:image\/png;base64,/, "the picture inside");
  assert.doesNotMatch(html, /app:\/\/|local-image:/, "nothing from the app's own addresses");
  assert.match(html, /<a href="https:\/\/example\.org\/page">the site<\/a>/, "the link");
}

function checkPdf(path) {
  assert.equal(readFileSync(path).subarray(0, 5).toString(), "%PDF-");
  const info = execFileSync("pdfinfo", [path], { encoding: "utf8" });
  const pages = Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]);
  assert.ok(pages >= 1, info);
  const text = execFileSync("pdftotext", ["-layout", path, "-"], { encoding: "utf8" });
  // A web link's address is on paper after its text.
  for (const expected of [
    "Review sheet",
    "Containers come next",
    "three",
    "Publish",
    "the site (https://example.org/page)",
  ]) {
    assert.ok(text.includes(expected), `"${expected}" in the PDF's text`);
  }
  assert.match(text, /1\s*=\s*0/, "the formula's text");
  // The link leads where it did on screen.
  const urls = execFileSync("pdfinfo", ["-url", path], { encoding: "utf8" });
  assert.match(urls, /^\s*\d+\s+Annotation\s+https:\/\/example\.org\/page$/m, urls);
  for (let page = 1; page <= pages; page++) {
    assert.match(text, new RegExp(`\\b${page}\\s*/\\s*${pages}\\b`), `page number ${page} of ${pages}`);
  }
}

test("the command line exports HTML and PDF, and names what stops it in one line", async (t) => {
  const { home, input } = homeWithDocument();
  // An input whose name asks for HTML, and a link to it.
  const named = join(home.work, "in.html");
  writeFileSync(named, "# Mine\n");
  symlinkSync("in.html", join(home.work, "link.html"));
  const unchanged = () => assert.equal(readFileSync(named, "utf8"), "# Mine\n", "the input is left as it was");
  execFileSync("mkfifo", [join(home.work, "pipe.md")]);
  const cases = [
    {
      name: "HTML",
      args: ["--export", "out/../review.html", "review.md"],
      status: 0,
      check: () => checkHtml(join(home.work, "review.html")),
    },
    {
      name: "PDF",
      args: ["--export", join(home.work, "review.pdf"), input],
      status: 0,
      check: () => checkPdf(join(home.work, "review.pdf")),
    },
    {
      name: "an unknown extension",
      args: ["--export", "review.docx", "review.md"],
      status: 1,
      error: /^quillory: review\.docx: unknown export format/,
    },
    {
      name: "a missing input",
      args: ["--export", "x.html", "missing.md"],
      status: 1,
      error: /^quillory: .*missing\.md: No such file or directory$/,
    },
    {
      name: "an unwritable HTML output",
      args: ["--export", "/nonexistent/x.html", "review.md"],
      status: 1,
      error: /^quillory: \/nonexistent\/x\.html: /,
    },
    {
      name: "an unwritable PDF output",
      args: ["--export", "/nonexistent/x.pdf", "review.md"],
      status: 1,
      error: /^quillory: \/nonexistent\/x\.pdf: /,
    },
    {
      name: "the input as its own output",
      args: ["--export", "in.html", "in.html"],
      status: 1,
      error: /^quillory: \/.*\/in\.html: is the input file$/,
      check: unchanged,
    },
    {
      name: "an output that links to the input",
      args: ["--export", "link.html", "in.html"],
      status: 1,
      error: /^quillory: \/.*\/link\.html: is the input file$/,
      check: unchanged,
    },
    {
      name: "a pipe as input",
      args: ["--export", "x.html", "pipe.md"],
      status: 1,
      error: /^quillory: Not a regular file: \/.*\/pipe\.md$/,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const { status, stdout, stderr } = runQuillory(home, c.args);
      assert.equal(stdout, "", "nothing on standard output");
      assert.equal(status, c.status, stderr);
      const lines = ownLines(stderr);
      if (c.error) {
        assert.equal(lines.length, 1, stderr);
        assert.match(lines[0], c.error);
        c.check?.();
      } else {
        assert.deepEqual(lines, [], stderr);
        c.check();
      }
    });
  }
});

test("an export is not handed to a running window", async () => {
  const { home, input } = homeWithDocument();
  const key = `export-${process.pid}`;
  const app = await launch({ home, env: { QUILLORY_INSTANCE_KEY: key } });
  try {
    const output = join(home.work, "handed.html");
    const { status, stderr } = runQuillory(home, ["--export", output, input], {
      QUILLORY_AUTOMATION: "1",
      QUILLORY_INSTANCE_KEY: key,
    });
    assert.equal(status, 0, stderr);
    assert.ok(existsSync(output), "the file was written by the export itself");
  } finally {
    await app.quit();
  }
});

/** Runs `label` from the palette; the native save dialog titled `title` then takes its proposed name. */
async function exportFromPalette(app, label, title) {
  await app.chord([CTRL, SHIFT, "p"]);
  const input = `input[placeholder="Type a command or search..."]`;
  await app.waitFor(`() => document.activeElement?.matches('${input}')`, { message: "the palette's field" });
  await app.type(label);
  await app.waitFor(
    `(label) => document.querySelector('[cmdk-item][data-selected="true"]')?.textContent.startsWith(label)`,
    {
      args: [label],
      message: `${label} selected`,
    },
  );
  await app.keys([ENTER]);
  const dialog = await windowNamed(title, 20000);
  xdotool("windowfocus", "--sync", dialog);
  await sleep(300);
  xdotool("key", "--clearmodifiers", "Return");
}

async function waitForOutput(path, complete, timeout = 60000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (existsSync(path) && statSync(path).size > 0 && complete(readFileSync(path))) return;
    await sleep(200);
  }
  assert.fail(`${path} was not written`);
}

test("the app exports the review document as HTML and PDF beside it", async () => {
  const { home, input } = homeWithDocument();
  const app = await launch({ home, args: [input] });
  try {
    await app.waitFor(`() => document.body.innerText.includes("review.md")`, { message: "the document's tab" });
    await exportFromPalette(app, "Export as HTML", "Export as HTML");
    const html = join(home.work, "review.html");
    await waitForOutput(html, (bytes) => bytes.toString().trimEnd().endsWith("</html>"));
    checkHtml(html);

    await exportFromPalette(app, "Export as PDF", "Export as PDF");
    const pdf = join(home.work, "review.pdf");
    await waitForOutput(pdf, (bytes) => bytes.toString("latin1").trimEnd().endsWith("%%EOF"));
    // The printed file is finished (links, page numbers) before the export ends.
    await app.waitFor(`() => !document.querySelector('[data-testid="export-progress"]')`, {
      message: "the progress to go",
    });
    checkPdf(pdf);
  } finally {
    await app.quit();
  }
});

test("Export as HTML, given keys in Settings, runs from those keys", async () => {
  const { home, input } = homeWithDocument();
  const app = await launch({ home, args: [input] });
  try {
    await app.waitFor(`() => document.body.innerText.includes("review.md")`, { message: "the document's tab" });
    await app.chord([CTRL, ","]);
    await app.waitFor(
      `() => [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === "Keybindings")`,
      {
        message: "the settings page",
      },
    );
    await app.exec(
      `() => [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Keybindings").click()`,
    );
    const button = `button[data-action="exportHtml"]`;
    await app.waitFor(`() => document.querySelector('${button}')?.textContent === "Not set"`, {
      message: "Export Html without keys",
    });
    await app.click(button);
    await app.chord([CTRL, ALT, "h"]);
    await app.waitFor(`() => document.querySelector('${button}').textContent === "Ctrl + Alt + H"`, {
      message: "the recorded keys",
    });

    await app.exec(
      `() => [...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent.includes("review.md")).click()`,
    );
    await app.waitFor(`() => !document.querySelector('${button}')`, { message: "the document's tab in front" });
    const window = app.nativeWindow().id;
    xdotool("windowfocus", "--sync", window);
    xdotool("key", "--clearmodifiers", "ctrl+alt+h");
    const dialog = await windowNamed("Export as HTML", 20000);
    xdotool("windowfocus", "--sync", dialog);
    await sleep(300);
    xdotool("key", "--clearmodifiers", "Return");
    const html = join(home.work, "review.html");
    await waitForOutput(html, (bytes) => bytes.toString().trimEnd().endsWith("</html>"));
    checkHtml(html);
  } finally {
    await app.quit();
  }
});

/** Opens the print dialog from the palette; its window. */
async function openPrintDialog(app) {
  await app.waitFor(`() => document.body.innerText.includes("review.md")`, { message: "the document's tab" });
  await app.chord([CTRL, SHIFT, "p"]);
  const field = `input[placeholder="Type a command or search..."]`;
  await app.waitFor(`() => document.activeElement?.matches('${field}')`, { message: "the palette's field" });
  await app.type("Print");
  await app.waitFor(
    `() => document.querySelector('[cmdk-item][data-selected="true"]')?.textContent.startsWith("Print...")`,
    {
      message: "Print... selected",
    },
  );
  await app.keys([ENTER]);
  await app.waitFor(`() => document.querySelector('[data-testid="export-progress"]')`, {
    message: "the print under way",
  });
  const dialog = await windowNamed("Print", 30000);
  xdotool("windowfocus", "--sync", dialog);
  return dialog;
}

test("Print... opens the print dialog, and cancelling it ends the print quietly", async () => {
  const { home, input } = homeWithDocument();
  const app = await launch({ home, args: [input] });
  try {
    await openPrintDialog(app);
    xdotool("key", "--clearmodifiers", "Escape");
    await app.waitFor(`() => !document.querySelector('[data-testid="export-progress"]')`, {
      message: "the print to end",
    });
    assert.throws(() => xdotool("search", "--onlyvisible", "--name", "^Quillory - Print Failed$"), "no failure shown");
  } finally {
    await app.quit();
  }
});

test("Print... to GTK's file printer writes the document with its pages numbered", async () => {
  const { home, input } = homeWithDocument();
  // The file printer names its file output.pdf in the documents folder.
  writeFileSync(join(home.config, "user-dirs.dirs"), `XDG_DOCUMENTS_DIR="${home.documents}"\n`);
  const temporary = join(home.root, "tmp");
  mkdirSync(temporary);
  const app = await launch({ home, args: [input], env: { TMPDIR: temporary } });
  try {
    await openPrintDialog(app);
    await sleep(500);
    // The file printer is the only one here: choose it in the printer list,
    // step to its file's name and print from there.
    xdotool("key", "--clearmodifiers", "Home");
    await sleep(300);
    xdotool("key", "--clearmodifiers", "Tab");
    await sleep(300);
    xdotool("key", "--clearmodifiers", "Return");
    const printed = join(home.documents, "output.pdf");
    await waitForOutput(printed, (bytes) => bytes.toString("latin1").trimEnd().endsWith("%%EOF"));
    await app.waitFor(`() => !document.querySelector('[data-testid="export-progress"]')`, {
      message: "the print to end",
    });
    // Numbered and linked as an exported PDF is.
    checkPdf(printed);
    assert.deepEqual(
      readdirSync(temporary).filter((name) => name.startsWith("quillory-print-")),
      [],
      "the file sent to the printer is gone",
    );
    assert.throws(() => xdotool("search", "--onlyvisible", "--name", "^Quillory - Print Failed$"), "no failure shown");
  } finally {
    await app.quit();
  }
});
