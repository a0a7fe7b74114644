// Files with CR LF line breaks and a byte order mark: an edit lands where the
// editor shows it, in the preview and in the saved bytes, and the file keeps
// its breaks and its mark. The outline sees the headings of such files.

import { test } from "node:test";
import assert from "node:assert/strict";
import { PREVIEW_DOC, documentIn, launch, makeHome, sleep } from "./harness.mjs";
import {
  CTRL,
  EDITOR,
  END,
  HOME,
  dropFile,
  waitForEditorDocument,
  waitForEditorFocus,
  waitForFile,
} from "./documents.mjs";

const LINES = ["# Title", "", "alpha", "beta", "gamma", "delta", ""];

const FORMS = [
  { name: "LF", eol: "\n", bom: "" },
  { name: "CR LF", eol: "\r\n", bom: "" },
  { name: "CR LF + BOM", eol: "\r\n", bom: "\uFEFF" },
];

// Where the caret goes before typing, and the lines after typing there.
const EDITS = [
  { name: "at the start", keys: [[CTRL, HOME]], lines: ["NEW # Title", ...LINES.slice(1)] },
  {
    name: "in a middle line",
    keys: [[CTRL, END], ["\uE013"], [HOME]],
    lines: ["# Title", "", "alpha", "beta", "gamma", "NEW delta", ""],
  },
  { name: "after the last line end", keys: [[CTRL, END]], lines: [...LINES.slice(0, -1), "NEW "] },
];

/** The preview's words as a reader sees them, white space collapsed. */
const previewWords = (app) => app.exec(`() => (${PREVIEW_DOC})?.innerText.replace(/\\s+/g, " ").trim() ?? ""`);

/** The words the preview should show for `lines`: a heading shows its text without the marker. */
const wordsOf = (lines) =>
  lines
    .map((line) => (line.startsWith("# ") ? line.slice(2) : line))
    .join(" ")
    .replace(/\s+/g, " ")
    .trim();

test("editor text, preview and file bytes agree for LF, CR LF and CR LF + BOM files, wherever the edit is", async () => {
  const home = makeHome();
  const app = await launch({ home });
  try {
    for (const form of FORMS) {
      for (const [n, edit] of EDITS.entries()) {
        const label = `${form.name}, ${edit.name}`;
        const path = documentIn(home, `${form.name.replace(/\W+/g, "-")}-${n}.md`, form.bom + LINES.join(form.eol));
        await dropFile(app, path);
        await waitForEditorDocument(app, LINES.join("\n"));
        await app.waitFor(
          `() => [...document.querySelectorAll('aside[aria-label="Outline"] nav button')].map((b) => b.textContent).join() === "Title"`,
          { message: `the outline's one heading (${label})` },
        );
        await app.click(EDITOR);
        await waitForEditorFocus(app);
        for (const chord of edit.keys) await app.chord(chord);
        await app.type("NEW ");
        await waitForEditorDocument(app, edit.lines.join("\n"));
        await app.chord([CTRL, "s"]);
        await waitForFile(path, Buffer.from(form.bom + edit.lines.join(form.eol)));
        const expected = wordsOf(edit.lines);
        let seen;
        const end = Date.now() + 10000;
        while (Date.now() < end && (seen = await previewWords(app)) !== expected) await sleep(50);
        assert.equal(seen, expected, `the preview (${label})`);
      }
    }
  } finally {
    await app.quit();
  }
});
