// Helpers for flows on documents: the tab strip as text, scripted and logged
// native dialogs, real GTK dialogs found by title, file contents waited for,
// and long documents made up. Every wait is bounded.

import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { sleep } from "./harness.mjs";

export const CTRL = "\uE009";
export const SHIFT = "\uE008";
export const ESCAPE = "\uE00C";
export const HOME = "\uE011";
export const END = "\uE010";
export const DOWN = "\uE015";
export const EDITOR = ".cm-content";

/** About `megabytes` MB of Markdown: sections with a paragraph, a list with math, and now and then code. */
export function longDocument(megabytes) {
  const parts = [];
  let size = 0;
  for (let i = 1; size < megabytes * 1e6; i++) {
    const part =
      `## Section ${i}\n\nA paragraph of words that goes on for a while, with **bold** and \`code\`.\n\n` +
      `- item ${i}\n- inline math $x_{${i}}^2$\n\n` +
      (i % 10 === 0 ? "```js\nconst x = 1;\n```\n\n" : "");
    parts.push(part);
    size += part.length;
  }
  return parts.join("");
}

const tabs = (app) =>
  app.exec(`() => [...document.querySelectorAll('[role="tab"]')].map((t) =>
    (t.getAttribute("aria-selected") === "true" ? "*" : "") + t.textContent.trim() +
    (t.querySelector('[data-testid="unsaved-dot"]') ? " •" : ""))`);

/** Waits until the tab strip, as `read` gives it (by default "*" marks the active tab, " •" an unsaved one), reads `expected`. */
export async function waitForTabs(app, expected, read = tabs) {
  const end = Date.now() + 10000;
  let seen;
  while (Date.now() < end) {
    seen = await read(app);
    if (JSON.stringify(seen) === JSON.stringify(expected)) return;
    await sleep(50);
  }
  assert.deepEqual(seen, expected, "the tab strip");
}

export const waitForEditorFocus = (app) =>
  app.waitFor(`(css) => document.activeElement?.closest(css)`, { args: [EDITOR], message: "the editor's focus" });

const caretAtEnd = (app) =>
  app.exec(`() => {
    const state = document.querySelector(".cm-content")?.cmTile?.root?.view?.state;
    return !!state && state.selection.main.head === state.doc.length;
  }`);

/**
 * Clicks into the editor and puts the caret after the last character, as
 * Ctrl+End does; tries again while a document that has just arrived still
 * restores its own caret.
 */
export async function caretToEnd(app) {
  await app.click(EDITOR);
  await waitForEditorFocus(app);
  for (let attempt = 0; attempt < 5; attempt++) {
    await app.chord([CTRL, END]);
    const end = Date.now() + 1000;
    while (Date.now() < end && !(await caretAtEnd(app))) await sleep(25);
    await sleep(100);
    if (await caretAtEnd(app)) return;
  }
  assert.fail("the caret did not stay at the end of the document");
}

/** Types `text` after the last character of the active document. */
export async function typeAtEnd(app, text) {
  await caretToEnd(app);
  await app.type(text);
}

/** Waits until the file at `path` holds `expected` (a string, or a Buffer for exact bytes). */
export async function waitForFile(path, expected, timeout = 10000) {
  const end = Date.now() + timeout;
  const read = () => (Buffer.isBuffer(expected) ? readFileSync(path) : readFileSync(path, "utf8"));
  let seen;
  while (Date.now() < end) {
    try {
      seen = read();
      if (Buffer.isBuffer(expected) ? expected.equals(seen) : seen === expected) return;
    } catch {
      // not written yet
    }
    await sleep(50);
  }
  assert.deepEqual(seen, expected, `contents of ${path}`);
}

/** A launch environment whose native dialogs answer from `answers`, and what the app asked. */
export function withDialogs(home, answers) {
  const script = join(home.root, "dialogs.json");
  const log = join(home.root, "dialogs.log");
  writeFileSync(script, JSON.stringify(answers));
  writeFileSync(log, "");
  return {
    env: { QUILLORY_TEST_DIALOG_RESPONSES: script, QUILLORY_TEST_DIALOG_LOG: log },
    asked: () =>
      readFileSync(log, "utf8")
        .split("\n")
        .filter(Boolean)
        .map((line) => JSON.parse(line)),
  };
}

/** Waits for the `n`-th (from 1) dialog of `kind` the app asked for; returns its request. */
export async function waitForDialog(dialogs, kind, n = 1) {
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    const found = dialogs.asked().filter((d) => d.dialog === kind);
    if (found.length >= n) return found[n - 1];
    await sleep(50);
  }
  assert.fail(`no dialog ${kind} number ${n} was shown`);
}

export function xdotool(...args) {
  return execFileSync("xdotool", args, { encoding: "utf8" }).trim();
}

/** Waits for a visible top-level window with exactly this title; returns its id. */
export async function windowNamed(title, timeout = 10000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    try {
      const ids = xdotool("search", "--onlyvisible", "--name", `^${title}$`).split("\n").filter(Boolean);
      if (ids.length) return ids[ids.length - 1];
    } catch {
      // not shown yet
    }
    await sleep(100);
  }
  throw new Error(`no window titled ${title}`);
}

/**
 * Gets ready to close the app's window as the window manager's close button
 * does; the returned function closes it at once and waits for the app to end.
 */
export async function windowCloser(app, timeout = 10000) {
  const pid = app.appPid();
  const window = xdotool("search", "--onlyvisible", "--pid", String(pid)).split("\n").filter(Boolean).at(-1);
  const closer = spawn("/usr/bin/python3", [join(import.meta.dirname, "close_window.py"), window], {
    stdio: ["pipe", "ignore", "inherit"],
  });
  const ended = () => {
    try {
      return readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].startsWith("Z");
    } catch {
      return true;
    }
  };
  return async () => {
    closer.stdin.end("\n");
    const end = Date.now() + timeout;
    while (Date.now() < end) {
      if (ended()) return;
      await sleep(50);
    }
    throw new Error("the app did not end after its window was closed");
  };
}

/** The text the editor holds (line feeds between lines). */
export const editorDocument = (app) => app.editorText();

/** Waits until the editor holds `expected`; fails with the last text seen. */
export const waitForEditorDocument = (app, expected, timeout = 10000) => app.waitForEditorText(expected, timeout);

/** Kills every process of the app at once, as a crash would: the app and the web engine's processes. */
export function killAll(app) {
  const pid = app.appPid();
  let children = [];
  try {
    children = execFileSync("pgrep", ["-P", String(pid)], { encoding: "utf8" })
      .trim()
      .split("\n")
      .filter(Boolean);
  } catch {
    // no child processes
  }
  for (const p of [pid, ...children.map(Number)]) {
    try {
      process.kill(p, "SIGKILL");
    } catch {
      // already gone
    }
  }
}

/** Opens `path` as a file dropped on the window would be. */
export const dropFile = (app, path) =>
  app.exec(
    `(path) => document.dispatchEvent(new CustomEvent("quillory-bridge-event", {
      detail: JSON.stringify({ event: "quillory://drag-drop", payload: { paths: [path] } }) }))`,
    path,
  );

/** The unsaved texts the backend keeps for the app of `home`, as the drafts on disk hold them. */
export function draftTexts(home) {
  const folder = join(home.state, "app.quillory", "drafts");
  if (!existsSync(folder)) return [];
  return readdirSync(folder).flatMap((name) => {
    try {
      return [JSON.parse(readFileSync(join(folder, name), "utf8")).draft.content];
    } catch {
      return [];
    }
  });
}
