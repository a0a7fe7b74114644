// The editing screen with a 20,000-line (about 1 MB) document in the real
// webview: key press to the text on screen, last key to the new preview,
// switching between two such documents, and the memory of the app's
// processes against a bare WebKitGTK window showing the same page, before
// and after switching between the two documents, and after 500 scripted
// edits.
//
//   xvfb-run -a node bench/editing.mjs      (after building build/)
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { PREVIEW_DOC, launch, makeHome, sleep } from "../tests/e2e/harness.mjs";
import { buildBareWindow, pssMiB } from "./processes.mjs";

const LINES = 20000;
const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

/** A deterministic Markdown document of `LINES` lines: headings, paragraphs, lists, code and some math. */
function bigDocument(seed) {
  const words =
    "the quick brown fox jumps over lazy dog markdown editor preview math diagram table list item code".split(" ");
  let state = seed;
  const next = (n) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % n;
  };
  const lines = [];
  for (let i = 1; lines.length < LINES; i++) {
    const paragraph = Array.from({ length: 10 + next(62) }, () => words[next(words.length)]).join(" ");
    lines.push(
      `## Section ${i}`,
      "",
      paragraph,
      "",
      `- item ${i} with \`code\` and **bold** text that goes on for a while`,
    );
    lines.push(`- second item with inline math $x_{${i}}^2$ and more words here`, "");
    if (i % 10 === 0) lines.push("```js", `const x${i} = ${i};`, "```", "");
  }
  return lines.slice(0, LINES).join("\n") + "\n";
}

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return `median ${at(0.5).toFixed(1)} ms, p90 ${at(0.9).toFixed(1)} ms, max ${s[s.length - 1].toFixed(1)} ms (n=${s.length})`;
};

/** Types `count` characters with W3C actions, `gapMs` apart, in one request. */
async function typeChars(app, count, gapMs) {
  const actions = [];
  for (let i = 0; i < count; i++)
    actions.push({ type: "keyDown", value: "x" }, { type: "keyUp", value: "x" }, { type: "pause", duration: gapMs });
  await app.cmd("POST", "/actions", { actions: [{ type: "key", id: "kbd", actions }] });
}

async function clickVisibleLine(app) {
  await app.exec(
    `() => { const s = document.querySelector(".cm-scroller"); s.scrollTop = (s.scrollHeight - s.clientHeight) / 2; }`,
  );
  const index =
    (await app.waitFor(
      `() => 1 + [...document.querySelectorAll(".cm-line")].findIndex((l) => { const r = l.getBoundingClientRect(); return r.top > 100 && r.top < 600 && r.height < 300; })`,
      { message: "lines in the middle of the document", timeout: 60000 },
    )) - 1;
  const lines = await app.cmd("POST", "/elements", { using: "css selector", value: ".cm-line" });
  await app.cmd("POST", `/element/${lines[index][ELEMENT]}/click`, {});
}

/** Waits until the page has painted a frame after everything queued so far (a long first layout included). */
async function settle(app, ms = 1000) {
  await app.exec(
    `() => { window.__painted = false; requestAnimationFrame(() => requestAnimationFrame(() => { window.__painted = true; })); }`,
  );
  await app.waitFor(`() => window.__painted`, { message: "a painted frame", timeout: 300000 });
  await sleep(ms);
}

const PROBES = `() => {
  window.__bench = { keys: [], frames: [], swaps: [] };
  const content = document.querySelector(".cm-content");
  document.addEventListener("keydown", () => {
    const t0 = performance.now();
    window.__bench.lastKey = t0;
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => window.__bench.frames.push(performance.now() - t0);
      channel.port2.postMessage(0);
    });
    content.addEventListener("input", () => {
      void document.body.offsetHeight;
      window.__bench.keys.push(performance.now() - t0);
    }, { once: true });
  }, true);
  new MutationObserver(() => window.__bench.swaps.push(performance.now()))
    .observe(${PREVIEW_DOC}, { childList: true });
}`;

const home = makeHome();
const a = join(home.work, "a.md");
const b = join(home.work, "b.md");
writeFileSync(a, bigDocument(1));
writeFileSync(b, bigDocument(2));
// Each document's first paragraph tells which one the preview shows.
const openings = [a, b].map((path) => readFileSync(path, "utf8").split("\n")[2].slice(0, 60));
console.log(`documents: ${LINES} lines, ${(readFileSync(a).length / 1e6).toFixed(2)} MB each`);

// Two tabs, one restored from the last session: b.md opened and closed
// with the app, then a.md opened on the command line. Without the Welcome
// tab, and without autosave so the files stay as they are.
mkdirSync(join(home.data, "app.quillory"), { recursive: true });
writeFileSync(
  join(home.data, "app.quillory", "settings.json"),
  JSON.stringify({ autoSaveEnabled: false, showWelcomeOnStartup: false }),
);
let app = await launch({ home, args: [b] });
await app.waitFor(`() => (${PREVIEW_DOC}?.querySelectorAll("h2").length ?? 0) > 1000`, {
  message: "the first preview",
  timeout: 300000,
});
await app.quit();

app = await launch({ home, args: [a] });
try {
  await app.waitFor(`() => (${PREVIEW_DOC}?.querySelectorAll("h2").length ?? 0) > 1000`, {
    message: "the preview",
    timeout: 300000,
  });
  await settle(app, 2000);
  const loadedPss = pssMiB(app.appPid());

  await clickVisibleLine(app);
  await app.exec(PROBES);
  // Three bursts of typing, each waiting for its preview.
  const swaps = [];
  for (let burst = 0; burst < 3; burst++) {
    await typeChars(app, 20, 40);
    await app.waitFor(`() => window.__bench.swaps.some((t) => t > window.__bench.lastKey)`, {
      message: "the new preview",
      timeout: 300000,
    });
    swaps.push(
      await app.exec(`() => window.__bench.swaps.find((t) => t > window.__bench.lastKey) - window.__bench.lastKey`),
    );
    await settle(app);
  }
  const typing = await app.exec(`() => window.__bench`);
  console.log(`key press to text on screen (input handled and laid out): ${stats(typing.keys)}`);
  console.log(`key press to the next frame:                             ${stats(typing.frames)}`);
  console.log(
    `last key to the new preview swapped in (incl. the 150 ms pause): ${swaps.map((t) => t.toFixed(0)).join(", ")} ms`,
  );

  // Each switch starts once the previous one is over: the other document's
  // preview swapped in and painted.
  await settle(app);
  const fromPress = [];
  const fromClick = [];
  for (let i = 0; i < 6; i++) {
    const target = i % 2 === 0 ? 1 : 0;
    const names = await app.exec(`() => [...document.querySelectorAll('[role="tab"]')].map((t) => t.textContent)`);
    const tabs = await app.cmd("POST", "/elements", { using: "css selector", value: '[role="tab"]' });
    const tab = tabs[names.findIndex((name) => name.includes(["a.md", "b.md"][target]))];
    await app.exec(`() => {
      window.__switch = null;
      let press = 0;
      let click = 0;
      document.addEventListener("mousedown", () => { press = performance.now(); }, { capture: true, once: true });
      document.addEventListener("click", () => { click = performance.now(); }, { capture: true, once: true });
      const observer = new MutationObserver(() => {
        observer.disconnect();
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => { const now = performance.now(); window.__switch = [now - press, now - click]; };
          channel.port2.postMessage(0);
        });
      });
      observer.observe(document.querySelector(".cm-content"), { childList: true, subtree: true, characterData: true });
    }`);
    await app.cmd("POST", `/element/${tab[ELEMENT]}/click`, {});
    const [press, click] = await app.waitFor(`() => window.__switch`, { message: "the switch", timeout: 60000 });
    fromPress.push(press);
    fromClick.push(click);
    await app.waitFor(`(opening) => ${PREVIEW_DOC}?.querySelector("p")?.textContent.startsWith(opening)`, {
      message: "the other preview",
      timeout: 300000,
      args: [openings[target]],
    });
    await settle(app);
  }
  console.log(`switching between the two documents, press to the next frame: ${stats(fromPress)}`);
  console.log(`                                       click to the next frame: ${stats(fromClick)}`);
  // Both documents entered by now: what the app keeps of the one not shown counts here.
  await settle(app, 2000);
  const switchedPss = pssMiB(app.appPid());

  // Two rounds of 500 edits: growth that stops after the first round is the
  // engine keeping freed memory for reuse; growth that goes on is a leak.
  const editRound = async () => {
    for (let i = 0; i < 10; i++) await typeChars(app, 50, 20);
    await settle(app, 5000);
    return pssMiB(app.appPid());
  };
  const editedPss = await editRound();
  const reeditedPss = await editRound();

  const page = await app.execAsync(`async () => {
    const clone = document.documentElement.cloneNode(true);
    // The preview lives in a shadow root, which a clone leaves behind.
    clone.querySelector('[data-testid="preview-document"]').innerHTML = ${PREVIEW_DOC}.outerHTML;
    clone.querySelectorAll("script, link").forEach((e) => e.remove());
    const css = await (await fetch(document.querySelector('link[rel="stylesheet"]').href)).text();
    const style = document.createElement("style");
    style.textContent = css;
    clone.querySelector("head").append(style);
    return "<!doctype html>" + clone.outerHTML;
  }`);
  const pagePath = join(home.root, "same-page.html");
  writeFileSync(
    pagePath,
    page.replace(
      "</body>",
      `<script>requestAnimationFrame(() => requestAnimationFrame(() => { document.documentElement.dataset.ready = "1"; }));</script></body>`,
    ),
  );
  await app.quit();

  // The saved page is as long as the preview: give it time to load and lay out.
  const reference = await launch({ binary: buildBareWindow(), args: [pagePath], home: makeHome(), waitReady: false });
  await reference.waitFor(`() => document.documentElement.dataset.ready === "1"`, {
    message: "the saved page",
    timeout: 300000,
  });
  await sleep(3000);
  const barePss = pssMiB(reference.appPid());
  await reference.quit();

  console.log(
    `memory (PSS of all processes): app ${loadedPss.toFixed(0)} MiB with both documents open, bare window with the same page ${barePss.toFixed(0)} MiB (${(loadedPss / barePss).toFixed(2)}x, goal 1.3x)`,
  );
  console.log(
    `after switching between them: app ${switchedPss.toFixed(0)} MiB (${(switchedPss / barePss).toFixed(2)}x)`,
  );
  const growth = (from, to) => (((to - from) / from) * 100).toFixed(1);
  console.log(
    `after 500 edits: ${editedPss.toFixed(0)} MiB (${growth(loadedPss, editedPss)} % growth, goal at most 10 %)`,
  );
  console.log(`after 500 more: ${reeditedPss.toFixed(0)} MiB (${growth(editedPss, reeditedPss)} % over the first 500)`);
} finally {
  await app.quit();
}
