// Review artifacts for the editing screen: the main screen with a rich
// document (tables, alerts of every kind, footnotes, math, a diagram), once
// at the top and once with the preview scrolled to its containers. Needs an
// X display and a built executable (QUILLORY_BINARY, default build/src/quillory):
//   xvfb-run -a node scripts/review-screenshots.mjs [OUT_DIR]
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { launch, ROOT } from "../tests/e2e/harness.mjs";

const outDir = resolve(process.argv[2] ?? join(ROOT, "build", "review"));
mkdirSync(outDir, { recursive: true });
const app = await launch({ args: [join(ROOT, "tests", "e2e", "fixtures", "rich-document.md")] });
try {
  await app.waitForRichPreview();
  const settle = () =>
    app.execAsync(`() => document.fonts.ready.then(() => new Promise((r) => requestAnimationFrame(() => r(true))))`);
  await settle();
  writeFileSync(join(outDir, "main-screen.png"), await app.screenshot());
  await app.exec(`() => document.querySelector(".md-container-note").scrollIntoView({ block: "start" })`);
  await settle();
  writeFileSync(join(outDir, "main-screen-containers.png"), await app.screenshot());
  console.log(`wrote ${outDir}/main-screen.png and main-screen-containers.png`);
} finally {
  await app.quit();
}
