// The web process that draws the interface ends unexpectedly: the window
// shows a notice with Reload instead of reloading by itself, and Reload
// brings back the tabs with their unsaved text.

import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { documentIn, launch, makeHome, sleep } from "./harness.mjs";
import { caretToEnd, draftTexts } from "./documents.mjs";

/** The processes whose parent is `pid`, with their command names. */
function children(pid) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const close = stat.lastIndexOf(")");
      const name = stat.slice(stat.indexOf("(") + 1, close);
      const parent = Number(stat.slice(close + 2).split(" ")[1]);
      if (parent === pid) found.push({ pid: Number(entry), name });
    } catch {
      // the process ended while being read
    }
  }
  return found;
}

/** The web processes of the app the driver started. */
function webProcesses(app) {
  const host = children(app.driver.pid).find((p) => p.name === "quillory");
  assert.ok(host, "the app's process under the driver");
  return children(host.pid).filter((p) => p.name.startsWith("WebKitWebProces"));
}

function xdotool(...args) {
  return execFileSync("xdotool", args, { encoding: "utf8" }).trim();
}

/** Waits until the app's native window has `title`; fails with the last title seen. */
async function waitForTitle(app, title, timeout = 20000) {
  const end = Date.now() + timeout;
  let seen;
  while (Date.now() < end) {
    try {
      seen = app.nativeWindow().title;
      if (seen === title) return;
    } catch (e) {
      seen = e;
    }
    await sleep(100);
  }
  assert.equal(seen, title, "the window's title");
}

async function waitForFile(path, expected, timeout = 15000) {
  const end = Date.now() + timeout;
  let text;
  while (Date.now() < end) {
    text = readFileSync(path, "utf8");
    if (text === expected) return;
    await sleep(100);
  }
  assert.equal(text, expected, `contents of ${path}`);
}

// WebDriver ends its session when the page's process dies, so from then on
// the window is driven as a user would, with keys, and read through its
// title and the file it saves.
test("a killed web process shows a notice, and Reload brings back the unsaved text", async () => {
  const home = makeHome();
  const path = documentIn(home, "kept.md", "saved line\n");
  const app = await launch({ home, args: [path] });
  const appPid = app.appPid();
  try {
    await app.waitForEditorText("saved line\n");
    await caretToEnd(app);
    await app.type("unsaved edit");
    for (const end = Date.now() + 10000; !draftTexts(home).some((text) => text.includes("unsaved edit"));) {
      assert.ok(Date.now() < end, "the draft of the unsaved edit");
      await sleep(50);
    }
    await waitForTitle(app, "kept.md • - Quillory");

    const killed = webProcesses(app);
    assert.ok(killed.length > 0, "a web process to kill");
    for (const p of killed) process.kill(p.pid, "SIGKILL");

    await waitForTitle(app, "The view stopped unexpectedly. - Quillory");
    // Nothing reloads behind the notice: the interface would set its title.
    await sleep(1000);
    assert.equal(app.nativeWindow().title, "The view stopped unexpectedly. - Quillory");
    assert.match(app.stderr(), /the web process ended/);

    // Enter follows the focused "Reload".
    const window = app.nativeWindow().id;
    xdotool("windowfocus", "--sync", window);
    xdotool("key", "--clearmodifiers", "Return");
    await waitForTitle(app, "kept.md • - Quillory");
    assert.equal(readFileSync(path, "utf8"), "saved line\n");
    xdotool("key", "--clearmodifiers", "ctrl+s");
    await waitForFile(path, "saved line\nunsaved edit");
    await waitForTitle(app, "kept.md - Quillory");
  } finally {
    await app.quit();
    try {
      process.kill(appPid, "SIGTERM");
    } catch {
      // already gone with its driver
    }
  }
});
