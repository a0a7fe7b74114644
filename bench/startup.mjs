// Cold start to the first painted interface, beside a bare GTK 3 + WebKitGTK
// window showing a static page, in one run; and the total PSS of each one's
// processes (the program and the WebKit processes it starts).
//
//   xvfb-run -a node bench/startup.mjs [runs]      (after building build/)
import { launch, makeHome, BINARY, sleep } from "../tests/e2e/harness.mjs";
import { buildBareWindow, pssMiB } from "./processes.mjs";

const runs = Number(process.argv[2] ?? 5);
const bare = buildBareWindow();

async function measure(binary) {
  const started = performance.now();
  const app = await launch({ home: makeHome(), waitReady: false, binary });
  await app.waitFor(`() => document.documentElement.dataset.ready === "1"`, { timeout: 30000, message: "first paint" });
  const seconds = (performance.now() - started) / 1000;
  await sleep(1000);
  const pss = pssMiB(app.appPid());
  await app.quit();
  return { seconds, pss };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = { quillory: [], bare: [] };
for (let i = 0; i < runs; i++) {
  results.bare.push(await measure(bare));
  results.quillory.push(await measure(BINARY));
}
const q = { s: median(results.quillory.map((r) => r.seconds)), m: median(results.quillory.map((r) => r.pss)) };
const b = { s: median(results.bare.map((r) => r.seconds)), m: median(results.bare.map((r) => r.pss)) };
console.log(`first paint (median of ${runs}, WebDriver session start included in both):`);
console.log(`  bare window ${b.s.toFixed(2)} s, ${b.m.toFixed(0)} MiB PSS`);
console.log(`  quillory    ${q.s.toFixed(2)} s, ${q.m.toFixed(0)} MiB PSS`);
console.log(`  ratio       ${(q.s / b.s).toFixed(2)}x time, ${(q.m / b.m).toFixed(2)}x memory (goal: within 1.5x)`);
