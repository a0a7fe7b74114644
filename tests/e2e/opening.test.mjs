// Opening failures are shown: from the command line, a drop or the recent
// list, a file that cannot be read brings up "Quillory - Cannot Open File"
// with its path and the error. A command-line path that does not exist yet,
// in a folder that does, opens as a new document that the first save creates.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { documentIn, launch, makeHome } from "./harness.mjs";
import {
  CTRL,
  dropFile,
  waitForDialog,
  waitForEditorDocument,
  waitForFile,
  waitForTabs,
  withDialogs,
} from "./documents.mjs";

test("a command-line path that does not exist yet opens empty and is created by the first save", async () => {
  const home = makeHome();
  const app = await launch({ home, args: ["fresh.md"], cwd: home.work });
  try {
    await waitForTabs(app, ["Welcome", "*fresh.md"]);
    await waitForEditorDocument(app, "");
    await app.type("# Fresh");
    await app.chord([CTRL, "s"]);
    await waitForFile(join(home.work, "fresh.md"), "# Fresh");
  } finally {
    await app.quit();
  }
});

test("files that cannot be opened from the command line, a drop or the recent list say so", async () => {
  const home = makeHome();
  const missingFolder = join(home.work, "nowhere", "lost.md");
  // A folder with a document's name: reading it fails with EISDIR.
  const folderNamedMd = join(home.work, "folder.md");
  mkdirSync(folderNamedMd);
  const recent = documentIn(home, "recent.md", "soon gone");
  const dialogs = withDialogs(home, [
    { dialog: "message", answer: null },
    { dialog: "message", answer: null },
    { dialog: "message", answer: null },
  ]);
  const app = await launch({ home, args: [missingFolder], env: dialogs.env });
  try {
    const fromCli = await waitForDialog(dialogs, "message", 1);
    assert.equal(fromCli.title, "Quillory - Cannot Open File");
    assert.equal(fromCli.kind, "error");
    assert.ok(fromCli.message.includes(missingFolder), fromCli.message);
    assert.match(fromCli.message, /\(os error 2\)/);

    await dropFile(app, folderNamedMd);
    const fromDrop = await waitForDialog(dialogs, "message", 2);
    assert.equal(fromDrop.title, "Quillory - Cannot Open File");
    assert.ok(fromDrop.message.includes(folderNamedMd), fromDrop.message);
    assert.match(fromDrop.message, /\(os error 21\)/);

    await dropFile(app, recent);
    await waitForEditorDocument(app, "soon gone");
    await app.chord([CTRL, "w"]);
    await waitForTabs(app, ["*Welcome"]);
    mkdirSync(join(home.work, "moved"));
    const { renameSync } = await import("node:fs");
    renameSync(recent, join(home.work, "moved", "recent.md"));
    await app.exec(
      `() => [...document.querySelectorAll("button")].find((b) => b.textContent.includes("recent.md")).click()`,
    );
    const fromRecent = await waitForDialog(dialogs, "message", 3);
    assert.equal(fromRecent.title, "Quillory - Cannot Open File");
    assert.ok(fromRecent.message.includes(recent), fromRecent.message);
    await waitForTabs(app, ["*Welcome"]);
  } finally {
    await app.quit();
  }
});
