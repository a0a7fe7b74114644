// One window per user: a second start hands its files to the running window
// and ends at once, so two processes never share the stored state. Test
// sessions stay apart unless they name the same instance key, as here.

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { BINARY, documentIn, launch, makeHome } from "./harness.mjs";
import { caretToEnd, waitForTabs } from "./documents.mjs";

/** The environment both starts share: the same user folders and runtime folder, one instance key. */
function sharedEnv(home) {
  const runtime = join(home.root, "run");
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  return { QUILLORY_INSTANCE_KEY: "one-window", XDG_RUNTIME_DIR: runtime };
}

/** Starts quillory as a user would from a terminal, and waits for it to end. */
function startAgain(home, env, args) {
  return spawnSync(BINARY, args, {
    cwd: home.work,
    env: {
      ...process.env,
      QUILLORY_AUTOMATION: "1",
      HOME: home.root,
      XDG_DATA_HOME: home.data,
      XDG_CONFIG_HOME: home.config,
      XDG_CACHE_HOME: home.cache,
      ...env,
    },
    encoding: "utf8",
    // A start that does not hand over waits for a test driver that never comes.
    timeout: 30000,
  });
}

test("a second quillory hands its file to the running window and exits 0 at once; nothing typed in the first is lost", async () => {
  const home = makeHome();
  const env = sharedEnv(home);
  const a = documentIn(home, "a.md", "# A\n");
  documentIn(home, "b.md", "# B\n");
  let app = await launch({ home, args: [a], env });
  try {
    await app.waitForEditorText("# A\n");
    await caretToEnd(app);
    await app.type("typed in the first");
    await app.waitForEditorText("# A\ntyped in the first");

    const second = startAgain(home, env, ["b.md"]);
    assert.equal(
      second.status,
      0,
      `the second start ended with ${second.status} ${second.signal ?? ""}\n${second.stderr}`,
    );
    await waitForTabs(app, ["Welcome", "a.md •", "*b.md"]);
    await app.waitForEditorText("# B\n");
  } finally {
    await app.quit();
  }
  // The restart runs on its own: the first process may still be on its way out.
  app = await launch({ home });
  try {
    await waitForTabs(app, ["Welcome", "a.md •", "*b.md"]);
    await app.click('[role="tab"]:nth-child(2)');
    await app.waitForEditorText("# A\ntyped in the first");
  } finally {
    await app.quit();
  }
});

test("quillory with several files opens them all in the order given, and a second start hands over all of its own", async () => {
  const home = makeHome();
  const env = sharedEnv(home);
  for (const name of ["a", "b", "c", "d"]) documentIn(home, `${name}.md`, `# ${name.toUpperCase()}\n`);
  const app = await launch({ home, args: [join(home.work, "a.md"), join(home.work, "b.md")], env });
  try {
    await waitForTabs(app, ["Welcome", "a.md", "*b.md"]);
    const second = startAgain(home, env, ["c.md", "missing.md", "d.md"]);
    assert.equal(
      second.status,
      0,
      `the second start ended with ${second.status} ${second.signal ?? ""}\n${second.stderr}`,
    );
    await waitForTabs(app, ["Welcome", "a.md", "b.md", "c.md", "missing.md", "*d.md"]);
    await app.waitForEditorText("# D\n");
  } finally {
    await app.quit();
  }
});

test("without a session bus, a second start next to a stopped window hands it the file and ends; the window opens it once it runs again", async () => {
  const home = makeHome();
  const env = { ...sharedEnv(home), DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(home.root, "no-bus")}` };
  documentIn(home, "b.md", "# B\n");
  const app = await launch({ home, env });
  try {
    await waitForTabs(app, ["*Welcome"]);
    const pid = app.appPid();
    process.kill(pid, "SIGSTOP");
    let second;
    try {
      second = startAgain(home, env, ["b.md"]);
    } finally {
      process.kill(pid, "SIGCONT");
    }
    assert.equal(
      second.status,
      0,
      `the second start ended with ${second.status} ${second.signal ?? ""}\n${second.stderr}`,
    );
    await waitForTabs(app, ["Welcome", "*b.md"]);
    await app.waitForEditorText("# B\n");
  } finally {
    await app.quit();
  }
});
