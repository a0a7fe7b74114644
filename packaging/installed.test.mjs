// The program as installed from the .deb (QUILLORY_BINARY=/usr/bin/quillory),
// run by packaging/test-deb.sh under Xvfb.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { BINARY, launch, makeHome, sleep } from "../tests/e2e/harness.mjs";

async function windowNamed(name, timeout = 30000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const found = spawnSync("xdotool", ["search", "--onlyvisible", "--name", name], { encoding: "utf8" });
    const id = found.stdout.trim().split("\n").filter(Boolean).pop();
    if (id) return id;
    await sleep(200);
  }
  throw new Error(`no window named ${name} within ${timeout} ms`);
}

test("started as the launcher does, it opens the file and quits from its menu", async () => {
  const home = makeHome();
  const file = join(home.documents, "notes.md");
  writeFileSync(file, "# Notes\n\nOpened from the command line.\n");
  const app = spawn(BINARY, [file], {
    env: { ...process.env, HOME: home.root, XDG_DATA_HOME: home.data, XDG_CONFIG_HOME: home.config, XDG_CACHE_HOME: home.cache },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let stderr = "";
  app.stderr.on("data", (d) => (stderr += d));
  const exited = new Promise((resolve) => app.on("exit", (code, signal) => resolve({ code, signal })));
  try {
    // The interface names the window after the file once it has opened it.
    const id = await windowNamed("^notes\\.md - Quillory$");
    // F10 opens the application menu, Up wraps round to its last item, Quit.
    spawnSync("xdotool", ["windowfocus", "--sync", id]);
    spawnSync("xdotool", ["key", "--delay", "500", "F10", "Up", "Return"]);
    const outcome = await Promise.race([exited, sleep(15000).then(() => null)]);
    assert.deepEqual(outcome, { code: 0, signal: null }, `the program did not quit: ${stderr}`);
  } finally {
    app.kill();
  }
});

test("the installed program reports its installation kind as deb to the update feed", async () => {
  // Nothing listens on port 9: the check fails and its error names the address it asked.
  const app = await launch({ env: { QUILLORY_TEST_UPDATE_ENDPOINT: "https://127.0.0.1:9/{{bundle_type}}/update.json" } });
  try {
    await assert.rejects(app.invoke("plugin:updater|check"), /https:\/\/127\.0\.0\.1:9\/deb\/update\.json/);
  } finally {
    await app.quit();
  }
});
