// Typing into documents far longer than a book, in the real webview: a 5 MB
// and a 50 MB Markdown file, each opened on the command line (their previews
// wait behind the large-document notice). For each: the time from opening
// to the text on screen, key press to the text on screen (the same probe as
// bench/editing.mjs) for keys typed in the middle of the document, and the
// longest gap between two frames while typing (the window answering).
//
//   xvfb-run -a node bench/large_typing.mjs      (after building build/)
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { longDocument } from "../tests/e2e/documents.mjs";
import { launch, makeHome, sleep } from "../tests/e2e/harness.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return `median ${at(0.5).toFixed(1)} ms, p90 ${at(0.9).toFixed(1)} ms, max ${s[s.length - 1].toFixed(1)} ms (n=${s.length})`;
};

const PROBES = `() => {
  window.__bench = { keys: [], longest: 0 };
  const content = document.querySelector(".cm-content");
  document.addEventListener("keydown", () => {
    const t0 = performance.now();
    content.addEventListener("input", () => {
      void document.body.offsetHeight;
      window.__bench.keys.push(performance.now() - t0);
    }, { once: true });
  }, true);
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    window.__bench.longest = Math.max(window.__bench.longest, now - last);
    last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}`;

for (const megabytes of [5, 50]) {
  const home = makeHome();
  mkdirSync(join(home.data, "app.quillory"), { recursive: true });
  writeFileSync(
    join(home.data, "app.quillory", "settings.json"),
    JSON.stringify({ autoSaveEnabled: false, showWelcomeOnStartup: false }),
  );
  const path = join(home.work, "long.md");
  writeFileSync(path, longDocument(megabytes));
  const started = Date.now();
  const app = await launch({ home, args: [path] });
  try {
    await app.waitFor(`() => document.querySelector(".cm-content")?.textContent.includes("Section 1")`, {
      message: "the text",
      timeout: 300000,
    });
    const shown = Date.now() - started;
    // A line in the middle of the document, clicked as a user would.
    await app.exec(
      `() => { const v = document.querySelector(".cm-content").cmTile.root.view; const line = v.state.doc.lineAt(v.state.doc.length >> 1); v.dispatch({ selection: { anchor: line.from }, scrollIntoView: true }); }`,
    );
    await sleep(2000);
    const lines = await app.cmd("POST", "/elements", { using: "css selector", value: ".cm-line" });
    await app.cmd("POST", `/element/${lines[Math.floor(lines.length / 2)][ELEMENT]}/click`, {});
    await sleep(1000);
    await app.exec(PROBES);
    const actions = [];
    for (let i = 0; i < 60; i++)
      actions.push({ type: "keyDown", value: "x" }, { type: "keyUp", value: "x" }, { type: "pause", duration: 40 });
    await app.cmd("POST", "/actions", { actions: [{ type: "key", id: "kbd", actions }] });
    await sleep(2000);
    const result = await app.exec(`() => window.__bench`);
    console.log(`${megabytes} MB: launch to text on screen ${shown} ms (the process start included)`);
    console.log(`${megabytes} MB: key press to text on screen: ${stats(result.keys)}`);
    console.log(`${megabytes} MB: longest frame while typing ${result.longest.toFixed(0)} ms (goal: under 200 ms)`);
  } finally {
    await app.quit();
  }
}
