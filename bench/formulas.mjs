// A document with 2,000 formulas and 50 diagrams in the real webview: the
// longest frame while it is first shown, while its preview is read through
// to the end, and while typing in it (a pause after each key lets its
// preview come), measured as the longest gap between animation frames, and
// how many frames took over 200 ms and over a second.
// Goal: no frame longer than 200 ms.
//
//   xvfb-run -a node bench/formulas.mjs      (after building build/)
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { PREVIEW_DOC, launch, makeHome, sleep } from "../tests/e2e/harness.mjs";

function formulaDocument() {
  const parts = [];
  for (let i = 0; i < 50; i++) {
    parts.push(`## Part ${i}\n`);
    for (let j = 0; j < 20; j++) parts.push(`Formula $a_{${i}} + \\frac{${j}}{x^2}$ and $$\\sum_{k=0}^{${j}} k^2$$\n`);
    parts.push("```mermaid", `graph TD; A${i}-->B${i}; B${i}-->C${i}`, "```", "");
  }
  return parts.join("\n");
}

const SLOW = `(() => \`\${window.__slow[0]} frames over 200 ms, \${window.__slow[1]} over 1 s\`)()`;

const FRAMES = `() => {
  window.__longest = 0;
  window.__slow = [0, 0];
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    window.__longest = Math.max(window.__longest, now - last);
    if (now - last > 200) window.__slow[0]++;
    if (now - last > 1000) window.__slow[1]++;
    last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}`;

const home = makeHome();
const path = join(home.work, "formulas.md");
writeFileSync(path, formulaDocument());
const app = await launch({ home, args: [path] });
try {
  await app.exec(FRAMES);
  await app.waitFor(`() => (${PREVIEW_DOC}?.querySelectorAll(".katex").length ?? 0) > 0`, {
    message: "the preview",
    timeout: 300000,
  });
  await sleep(5000);
  console.log(
    `showing:   longest frame ${(await app.exec("() => window.__longest")).toFixed(0)} ms (goal 200 ms); ${await app.exec(`() => ${SLOW}`)}`,
  );

  // Reading it through: the preview scrolled a screen at a time, which
  // brings the rest of the math and the diagrams in.
  await app.exec(FRAMES);
  const scroller = `(() => { let e = document.querySelector('[data-testid="preview-document"]'); while (e && !(e.scrollHeight > e.clientHeight + 10 && getComputedStyle(e).overflowY !== "visible")) e = e.parentElement; return e; })()`;
  for (let i = 0; i < 1000; i++) {
    const atEnd = await app.exec(
      `() => { const s = ${scroller}; s.scrollTop += s.clientHeight; return s.scrollTop + s.clientHeight >= s.scrollHeight - 2; }`,
    );
    await sleep(300);
    if (atEnd) break;
  }
  await sleep(3000);
  const drawn = await app.exec(
    `() => [${PREVIEW_DOC}.querySelectorAll(".mermaid-rendered").length, ${PREVIEW_DOC}.querySelectorAll(".katex").length]`,
  );
  console.log(
    `scrolling: longest frame ${(await app.exec("() => window.__longest")).toFixed(0)} ms (goal 200 ms); ${await app.exec(`() => ${SLOW}`)}; ${drawn[0]} diagrams and ${drawn[1]} formulas drawn by the end`,
  );
  await app.exec(FRAMES);
  await app.click(".cm-content");
  for (let i = 0; i < 10; i++) {
    await app.type("x");
    await sleep(400);
  }
  await sleep(2000);
  console.log(
    `editing:   longest frame ${(await app.exec("() => window.__longest")).toFixed(0)} ms (goal 200 ms); ${await app.exec(`() => ${SLOW}`)}`,
  );
} finally {
  await app.quit();
}
