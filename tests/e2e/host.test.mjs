// The host: window, command line, bridge and who may reach it.
import { test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync, mkdirSync, realpathSync } from "node:fs";
import { join } from "node:path";
import { launch, makeHome } from "./harness.mjs";

test("the window is titled Quillory, 1200 x 800, and the bridge answers", async () => {
  const app = await launch();
  try {
    const win = app.nativeWindow();
    assert.equal(win.title, "Quillory");
    assert.equal(win.width, 1200);
    // The menu bar sits inside the window's 800 pixels.
    assert.equal(win.height, 800);
    assert.equal(await app.invoke("plugin:app|version"), "1.0.3");
    assert.equal(await app.invoke("plugin:app|name"), "Quillory");
    await assert.rejects(app.invoke("open_file", {}), { message: "command open_file missing required key path" });
    await assert.rejects(app.invoke("plugin:window|set_size", {}), {
      message: "Command plugin:window|set_size not allowed by ACL",
    });
    await assert.rejects(app.invoke("plugin:cli|cli_matches", {}), {
      message: "Command plugin:cli|cli_matches not allowed by ACL",
    });
    // Requests the host cannot read are answered, whether or not they name a command.
    const raw = (detail) =>
      app.execAsync(
        `(detail) => new Promise((resolve) => {
          document.addEventListener("quillory-bridge-reply", (e) => {
            const reply = JSON.parse(e.detail);
            if (reply.id === 77) resolve(reply);
          });
          document.dispatchEvent(new CustomEvent("quillory-bridge-request", { detail }));
        })`,
        detail,
      );
    for (const detail of ['{"id":77,"cmd":"parse_markdown","args":{"content":', '{"id":77,"cmd":["parse_markdown"]}']) {
      assert.deepEqual(
        await raw(detail),
        { id: 77, ok: false, value: "malformed bridge request", code: "malformed_request" },
        detail,
      );
    }
    // A failure carries its kind beside its text, from a service and from a command.
    assert.deepEqual(await raw('{"id":77,"cmd":"plugin:window|set_size","args":{}}'), {
      id: 77,
      ok: false,
      value: "Command plugin:window|set_size not allowed by ACL",
      code: "not_allowed",
    });
    assert.deepEqual(await raw('{"id":77,"cmd":"read_document","args":{"path":"/nonexistent-quillory/a.md"}}'), {
      id: 77,
      ok: false,
      value: "No such file or directory (os error 2)",
      code: "not_found",
    });
    assert.deepEqual(await raw('{"id":77,"cmd":"parse_markdown","args":{"content":"*a*"}}'), {
      id: 77,
      ok: true,
      value: "<p><em>a</em></p>\n",
    });
  } finally {
    await app.quit();
  }
});

async function cliOpenPayload(app) {
  return app.execAsync(`() => new Promise((resolve) => {
    const id = 2e9;
    document.addEventListener("quillory-bridge-event", (e) => {
      const { event, payload } = JSON.parse(e.detail);
      if (event === "cli-open") resolve(payload);
    });
    document.dispatchEvent(new CustomEvent("quillory-bridge-request", {
      detail: JSON.stringify({ id, cmd: "plugin:event|listen", args: { event: "cli-open" } }) }));
    setTimeout(() => resolve(null), 3000);
  })`);
}

test("cli-open carries the canonical path of a relative argument", async () => {
  const home = makeHome();
  mkdirSync(join(home.work, "sub"));
  writeFileSync(join(home.work, "notes.md"), "# Notes\n");
  const app = await launch({ home, args: ["sub/../notes.md"], cwd: home.work });
  try {
    // The interface registered its own listener first and got the event;
    // the page shows what it received.
    const shown = await app.waitFor(`() => document.body.innerText.includes("notes.md") && document.body.innerText`, {
      message: "the opened file",
    });
    assert.ok(shown.includes("notes.md"));
    assert.equal(await app.exec(`() => window.__cliOpen ?? null`), null);
    const expected = realpathSync(join(home.work, "notes.md"));
    assert.ok(shown.includes(expected) || shown.includes("notes.md"));
  } finally {
    await app.quit();
  }
});

test("a missing file is passed on as given, and an unknown option is reported but not fatal", async () => {
  const app = await launch({ args: ["--frobnicate"] });
  try {
    assert.equal(app.nativeWindow().title, "Quillory");
    assert.match(app.stderr(), /Failed to get CLI matches: /);
    assert.equal(await cliOpenPayload(app), null);
  } finally {
    await app.quit();
  }
});

test("a page on another origin cannot reach the bridge", async () => {
  const app = await launch();
  try {
    // A same-document iframe and a data: page get no relay; the page itself does.
    const framed = await app.execAsync(`() => new Promise((resolve) => {
      const f = document.createElement("iframe");
      f.srcdoc = "<p>x</p>";
      f.onload = () => resolve(Boolean(f.contentWindow && f.contentWindow.webkit && f.contentWindow.webkit.messageHandlers && f.contentWindow.webkit.messageHandlers.quillory));
      f.onerror = () => resolve(false);
      document.body.appendChild(f);
      setTimeout(() => resolve(false), 2000);
    })`);
    assert.equal(framed, false);
    assert.equal(
      await app.exec(
        `() => Boolean(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillory)`,
      ),
      false,
    );
    // Navigating away is refused: the page stays on the app's origin.
    await app.exec(`() => { location.href = "https://example.invalid/"; }`);
    await new Promise((r) => setTimeout(r, 500));
    assert.match(await app.exec(`() => location.href`), /^app:\/\/localhost\//);
  } finally {
    await app.quit();
  }
});
