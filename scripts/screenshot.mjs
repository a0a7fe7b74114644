// Makes docs/screenshot.png: the editor with docs/screenshot.md open and its
// preview drawn (table, task list, math, diagram). Needs an X display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" node scripts/screenshot.mjs [OUT.png]
// QUILLORY_BINARY picks the executable (default build/src/quillory).
import { writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { launch, ROOT } from "../tests/e2e/harness.mjs";

const out = resolve(process.argv[2] ?? join(ROOT, "docs", "screenshot.png"));
const app = await launch({ args: [join(ROOT, "docs", "screenshot.md")] });
try {
  await app.waitForRichPreview();
  await app.execAsync(
    `() => document.fonts.ready.then(() => new Promise((r) => requestAnimationFrame(() => r(true))))`,
  );
  writeFileSync(out, await app.screenshot());
  console.log(`wrote ${out}`);
} finally {
  await app.quit();
}
