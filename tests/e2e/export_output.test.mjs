// Where an export is written: to a new file beside the output, renamed over
// it only once complete, so the output is its old self or the whole new
// export at any moment, a link stays a link with its target replaced, and
// no name a third party could plant beside the output is ever followed.

import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, lstatSync, mkdirSync, readdirSync, readFileSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { BINARY, makeHome, sleep } from "./harness.mjs";

const RICH = join(import.meta.dirname, "fixtures", "rich-document.md");

test("an export replaces its output whole, through a link to it, and never follows a planted link", async (t) => {
  const home = makeHome();
  const input = join(home.work, "review.md");
  copyFileSync(RICH, input);
  const old = Buffer.from("the old export\n");
  for (const format of ["html", "pdf"]) {
    await t.test(format, async () => {
      mkdirSync(join(home.work, format));
      const target = join(home.work, format, `target.${format}`);
      const output = join(home.work, format, `linked.${format}`);
      const victim = join(home.work, format, "victim.txt");
      writeFileSync(target, old);
      writeFileSync(victim, "not to be written\n");
      symlinkSync(target, output);
      symlinkSync(victim, `${output}.finishing`);
      // Read while the export runs: the file is its old self or the finished
      // export, never empty or half written.
      const seen = new Set();
      const child = spawn(BINARY, ["--export", output, input], {
        cwd: home.work,
        stdio: ["ignore", "ignore", "pipe"],
        env: {
          ...process.env,
          HOME: home.root,
          XDG_DATA_HOME: home.data,
          XDG_CONFIG_HOME: home.config,
          XDG_CACHE_HOME: home.cache,
          XDG_STATE_HOME: home.state,
          XDG_RUNTIME_DIR: home.root,
        },
      });
      let stderr = "";
      child.stderr.on("data", (chunk) => (stderr += chunk));
      const ended = new Promise((resolve) => child.on("exit", resolve));
      let status = null;
      ended.then((code) => (status = code));
      while (status === null) {
        const now = readFileSync(target);
        seen.add(now.equals(old) ? "old" : now.length === 0 ? "empty" : "new");
        if (seen.has("new")) {
          if (format === "pdf") assert.match(now.subarray(now.length - 8).toString(), /%%EOF\s*$/, "a whole PDF");
          else assert.match(now.toString(), /<\/html>\s*$/, "a whole HTML file");
        }
        await sleep(5);
      }
      assert.equal(status, 0, stderr);
      assert.ok(!seen.has("empty"), `states seen: ${[...seen]}`);
      assert.ok(lstatSync(output).isSymbolicLink(), "the link stays a link");
      if (format === "pdf") assert.match(execFileSync("pdfinfo", [target], { encoding: "utf8" }), /^Pages:\s+[1-9]/m);
      else
        assert.match(readFileSync(target, "utf8"), /^<!DOCTYPE html>[^]*<title>Review sheet<\/title>[^]*<\/html>\s*$/);
      assert.equal(readFileSync(victim, "utf8"), "not to be written\n");
      assert.ok(lstatSync(`${output}.finishing`).isSymbolicLink());
      assert.deepEqual(readdirSync(join(home.work, format)).sort(), [
        `linked.${format}`,
        `linked.${format}.finishing`,
        `target.${format}`,
        "victim.txt",
      ]);
    });
  }
});
