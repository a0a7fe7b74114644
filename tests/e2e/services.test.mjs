// The host's native services as the page reaches them: the window title,
// refusals, dropped files, the opener and link clicks, the dialogs (real
// GTK ones driven with xdotool, and the scripted responder), the edit menu
// and the process service.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, makeHome, sleep } from "./harness.mjs";

const DRAG_SOURCE = join(import.meta.dirname, "drag_source.py");

function xdotool(...args) {
  return execFileSync("xdotool", args, { encoding: "utf8" }).trim();
}

/** Waits for a top-level X window with exactly this title; returns its id. */
async function windowNamed(title, timeout = 10000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    try {
      const ids = xdotool("search", "--onlyvisible", "--name", `^${title}$`).split("\n").filter(Boolean);
      if (ids.length) return ids[ids.length - 1];
    } catch {
      // not shown yet
    }
    await sleep(100);
  }
  throw new Error(`no window titled ${title}`);
}

async function until(check, message, timeout = 10000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const value = check();
    if (value) return value;
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${message}`);
}

/** Starts collecting a host event's payloads in the page, as window.__events[name]. */
async function collectEvents(app, name) {
  await app.execAsync(
    `(name) => new Promise((resolve, reject) => {
      window.__events = window.__events || {};
      window.__events[name] = [];
      document.addEventListener("quillory-bridge-event", (e) => {
        const { event, payload } = JSON.parse(e.detail);
        if (event === name) window.__events[name].push(payload);
      });
      const id = 3e9 + Math.floor(Math.random() * 1e6);
      const onReply = (e) => {
        const r = JSON.parse(e.detail);
        if (r.id !== id) return;
        document.removeEventListener("quillory-bridge-reply", onReply);
        r.ok ? resolve() : reject(new Error(r.value));
      };
      document.addEventListener("quillory-bridge-reply", onReply);
      document.dispatchEvent(new CustomEvent("quillory-bridge-request", {
        detail: JSON.stringify({ id, cmd: "plugin:event|listen", args: { event: name } }) }));
    })`,
    name,
  );
}

/**
 * A home whose desktop hands https, mailto and folder addresses to a
 * "browser" that only appends them to a log, so opening can be observed.
 */
function homeWithLoggingHandler() {
  const home = makeHome();
  const log = join(home.root, "opened.log");
  const browser = join(home.root, "test-browser.sh");
  writeFileSync(log, "");
  writeFileSync(browser, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  mkdirSync(join(home.data, "applications"), { recursive: true });
  writeFileSync(
    join(home.data, "applications", "quillory-test-browser.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Test Browser",
      `Exec=${browser} %u`,
      "MimeType=x-scheme-handler/https;x-scheme-handler/http;x-scheme-handler/mailto;inode/directory;",
      "",
    ].join("\n"),
  );
  writeFileSync(
    join(home.config, "mimeapps.list"),
    [
      "[Default Applications]",
      "x-scheme-handler/https=quillory-test-browser.desktop",
      "x-scheme-handler/http=quillory-test-browser.desktop",
      "x-scheme-handler/mailto=quillory-test-browser.desktop",
      "inode/directory=quillory-test-browser.desktop",
      "",
    ].join("\n"),
  );
  return { home, opened: () => readFileSync(log, "utf8").split("\n").filter(Boolean) };
}

test("the title set from the page is the window's title", async () => {
  const app = await launch();
  try {
    await app.invoke("plugin:window|set_title", { title: "notes.md • - Quillory" });
    await until(() => app.nativeWindow().title === "notes.md • - Quillory", "the window title");
    assert.equal(await app.invoke("plugin:window|title"), "notes.md • - Quillory");
  } finally {
    await app.quit();
  }
});

test("an operation outside the capability is refused and changes nothing", async () => {
  const app = await launch();
  try {
    await assert.rejects(app.invoke("plugin:window|set_size", { width: 400, height: 300 }), {
      message: "Command plugin:window|set_size not allowed by ACL",
    });
    await assert.rejects(app.invoke("plugin:window|close"), {
      message: "Command plugin:window|close not allowed by ACL",
    });
    const win = app.nativeWindow();
    assert.deepEqual([win.width, win.height], [1200, 800]);
  } finally {
    await app.quit();
  }
});

test("a file dropped from another application reaches the page as its path", async () => {
  const home = makeHome();
  const file = join(home.work, "dropped notes.md");
  writeFileSync(file, "# Dropped\n");
  const app = await launch({ home });
  const source = spawn("/usr/bin/python3", [DRAG_SOURCE, file], { stdio: ["ignore", "pipe", "inherit"] });
  try {
    await collectEvents(app, "quillory://drag-drop");
    const ready = await new Promise((resolve, reject) => {
      let out = "";
      source.stdout.on("data", (d) => {
        out += d;
        const m = /ready (\d+) (\d+)/.exec(out);
        if (m) resolve({ x: Number(m[1]), y: Number(m[2]) });
      });
      source.on("exit", () => reject(new Error("the drag source ended early")));
    });
    // Press on the source, move over the window in steps so both sides see
    // the drag, release over the editor.
    xdotool("mousemove", "--sync", String(ready.x), String(ready.y));
    xdotool("mousedown", "1");
    for (let i = 1; i <= 10; i++) {
      const x = Math.round(ready.x + ((600 - ready.x) * i) / 10);
      const y = Math.round(ready.y + ((400 - ready.y) * i) / 10);
      xdotool("mousemove", "--sync", String(x), String(y));
      await sleep(50);
    }
    await sleep(200);
    xdotool("mouseup", "1");
    const payloads = await app.waitFor(
      `() => window.__events["quillory://drag-drop"].length > 0 && window.__events["quillory://drag-drop"]`,
      {
        message: "the drag-drop event",
      },
    );
    assert.deepEqual(payloads, [{ paths: [file] }]);
    // The interface opened it; the view never navigated to the file.
    await app.waitFor(`() => document.body.innerText.includes("dropped notes.md")`, {
      message: "the dropped file's tab",
    });
    assert.match(await app.exec(`() => location.href`), /^app:\/\/localhost\//);
  } finally {
    source.kill();
    await app.quit();
  }
});

test("the opener refuses file: addresses", async () => {
  const app = await launch();
  try {
    await assert.rejects(app.invoke("plugin:opener|open_url", { url: "file:///etc/passwd" }), {
      message: "Not allowed to open url file:///etc/passwd",
    });
    await assert.rejects(app.invoke("plugin:opener|open_url", { url: "javascript:alert(1)" }), {
      message: "Not allowed to open url javascript:alert(1)",
    });
  } finally {
    await app.quit();
  }
});

test("a clicked _blank link opens in the system browser, but not with Alt held, and file: links never", async () => {
  const { home, opened } = homeWithLoggingHandler();
  const app = await launch({ home });
  try {
    await app.exec(`() => {
      const box = document.createElement("div");
      box.style.cssText = "position:fixed;top:200px;left:200px;z-index:99999;background:#fff;padding:8px";
      for (const [id, href] of [["plain", "https://example.com/plain"], ["alt", "https://example.com/alt"],
                                ["file", "file:///etc/hostname"], ["last", "https://example.com/last"]]) {
        const a = document.createElement("a");
        a.id = "link-" + id;
        a.href = href;
        a.target = "_blank";
        a.textContent = id;
        a.style.cssText = "display:block;font-size:20px;margin:6px";
        box.appendChild(a);
      }
      document.body.appendChild(box);
    }`);
    await app.click("#link-plain");
    await until(() => opened().includes("https://example.com/plain"), "the browser to get the link");

    const at = await app.exec(`() => {
      const r = document.getElementById("link-alt").getBoundingClientRect();
      return { x: Math.round(r.left + 5), y: Math.round(r.top + r.height / 2) };
    }`);
    await app.cmd("POST", "/actions", {
      actions: [
        {
          type: "key",
          id: "kbd",
          actions: [
            { type: "keyDown", value: "\uE00A" },
            { type: "pause" },
            { type: "pause" },
            { type: "pause" },
            { type: "keyUp", value: "\uE00A" },
          ],
        },
        {
          type: "pointer",
          id: "mouse",
          parameters: { pointerType: "mouse" },
          actions: [
            { type: "pause" },
            { type: "pointerMove", origin: "viewport", x: at.x, y: at.y },
            { type: "pointerDown", button: 0 },
            { type: "pointerUp", button: 0 },
            { type: "pause" },
          ],
        },
      ],
    });
    await app.cmd("DELETE", "/actions");
    await app.click("#link-file");
    // Clicks are handled in order: once the last link has arrived, the Alt
    // click and the file: link have had their turn.
    await app.click("#link-last");
    await until(() => opened().includes("https://example.com/last"), "the last link");
    assert.deepEqual(opened(), ["https://example.com/plain", "https://example.com/last"]);
    assert.match(await app.exec(`() => location.href`), /^app:\/\/localhost\//);
  } finally {
    await app.quit();
  }
});

test("reveal shows a file's folder when no file manager answers on the bus", async () => {
  const { home, opened } = homeWithLoggingHandler();
  const file = join(home.work, "shown.md");
  writeFileSync(file, "x");
  const app = await launch({ home, env: { DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent" } });
  try {
    await app.invoke("plugin:opener|reveal_item_in_dir", { path: file });
    await until(() => opened().length > 0, "the folder to be opened");
    assert.deepEqual(opened(), [home.work]);
  } finally {
    await app.quit();
  }
});

test("a real GTK question and open dialog, answered with the keyboard", async () => {
  const home = makeHome();
  const file = join(home.documents, "chosen.md");
  writeFileSync(file, "# Chosen\n");
  const app = await launch({ home });
  try {
    const asked = app.invoke("plugin:dialog|ask", {
      message: 'File "notes.md" has unsaved changes. Save before closing?',
      title: "Quillory - Unsaved Changes",
      kind: "warning",
    });
    const question = await windowNamed("Quillory - Unsaved Changes");
    xdotool("windowfocus", "--sync", question);
    xdotool("key", "--clearmodifiers", "alt+y");
    assert.equal(await asked, true);

    const chosen = app.invoke("plugin:dialog|open", {
      multiple: true,
      filters: [{ name: "Markdown & Text", extensions: ["md", "txt"] }],
    });
    const chooser = await windowNamed("Open File");
    xdotool("windowfocus", "--sync", chooser);
    xdotool("key", "ctrl+l");
    xdotool("type", "--delay", "20", file);
    await sleep(300);
    xdotool("key", "Return");
    assert.deepEqual(await chosen, [file]);
  } finally {
    await app.quit();
  }
});

test("a real GTK question with buttons of its own: Return takes the first, Escape dismisses it", async () => {
  const app = await launch();
  const ask = () =>
    app.invoke("plugin:dialog|choose", {
      message: 'File "notes.md" has unsaved changes. Save before closing?',
      title: "Quillory - Unsaved Changes",
      kind: "warning",
      buttons: ["Save", "Don't Save", "Cancel"],
    });
  try {
    for (const [key, answer] of [
      ["Return", "Save"],
      ["Escape", null],
    ]) {
      const asked = ask();
      const question = await windowNamed("Quillory - Unsaved Changes");
      xdotool("windowfocus", "--sync", question);
      xdotool("key", "--clearmodifiers", key);
      assert.equal(await asked, answer, key);
    }
  } finally {
    await app.quit();
  }
});

test("dialogs answered from a test script, with what the interface asked for logged", async () => {
  const home = makeHome();
  const file = join(home.documents, "scripted.md");
  writeFileSync(file, "# Scripted\n");
  const script = join(home.root, "dialogs.json");
  const log = join(home.root, "dialogs.log");
  writeFileSync(script, JSON.stringify([{ dialog: "open", answer: [file] }]));
  const app = await launch({ home, env: { QUILLORY_TEST_DIALOG_RESPONSES: script, QUILLORY_TEST_DIALOG_LOG: log } });
  try {
    await app.chord(["\uE009", "o"]);
    await app.waitFor(`() => document.body.innerText.includes("scripted.md")`, { message: "the chosen file's tab" });
    const [request] = readFileSync(log, "utf8")
      .trim()
      .split("\n")
      .map((l) => JSON.parse(l));
    assert.equal(request.dialog, "open");
    assert.equal(request.multiple, true);
    assert.equal(request.filters[0].name, "Markdown & Text");
  } finally {
    await app.quit();
  }
});

test("a right-click on a text field pops up the native edit menu, whose Cut acts on the field", async () => {
  const app = await launch();
  try {
    await app.exec(`() => {
      const field = document.createElement("input");
      field.id = "menu-field";
      field.value = "cut me";
      field.style.cssText = "position:fixed;top:300px;left:300px;z-index:99999";
      document.body.appendChild(field);
      field.focus();
      field.select();
    }`);
    const window = app.nativeWindow();
    const geometry = xdotool("getwindowgeometry", "--shell", window.id);
    const value = (k) => Number(new RegExp(`${k}=(-?\\d+)`).exec(geometry)[1]);
    const innerHeight = await app.exec(`() => window.innerHeight`);
    const shown = () => xdotool("search", "--onlyvisible", "--pid", String(app.appPid())).split("\n").length;
    const before = shown();
    xdotool("windowfocus", "--sync", window.id);
    xdotool("mousemove", "--sync", String(value("X") + 320), String(value("Y") + window.height - innerHeight + 310));
    xdotool("click", "3");
    await until(() => shown() > before, "the menu to show");
    xdotool("key", "Down");
    xdotool("key", "Return");
    await app.waitFor(`() => document.getElementById("menu-field").value === ""`, { message: "the field to be cut" });
  } finally {
    await app.quit();
  }
});

/**
 * Sends a call the page will not live to see answered, after the script
 * that sends it has returned to the driver.
 */
async function sendWithoutWaiting(app, cmd, args) {
  await app.exec(
    `(cmd, args) => { setTimeout(() => document.dispatchEvent(new CustomEvent("quillory-bridge-request", {
      detail: JSON.stringify({ id: 4e9, cmd, args }) })), 100); }`,
    cmd,
    args,
  );
}

const isRunning = (pid) =>
  existsSync(`/proc/${pid}`) && readFileSync(`/proc/${pid}/stat`, "utf8").split(" ")[2] !== "Z";

test("exit ends the application", async () => {
  const app = await launch();
  const pid = app.appPid();
  try {
    await sendWithoutWaiting(app, "plugin:process|exit", { code: 0 });
    await until(() => !isRunning(pid), "the process to end");
  } finally {
    await app.quit();
  }
});

test("restart closes the window and runs the program again in the same process", async () => {
  const app = await launch({ args: ["notes.md"] });
  const pid = app.appPid();
  // The kernel's auxiliary vector holds per-image addresses (randomised
  // stack, vDSO) and is rebuilt by every exec.
  const auxv = () => {
    try {
      return readFileSync(`/proc/${pid}/auxv`).toString("hex");
    } catch {
      return null; // in the middle of the exec
    }
  };
  const before = auxv();
  try {
    await sendWithoutWaiting(app, "plugin:process|restart", {});
    // The kernel writes the new auxiliary vector a moment before the new
    // argument list, so the command line can read empty in between.
    const argv = () => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0").filter(Boolean);
      } catch {
        return [];
      }
    };
    await until(
      () => isRunning(pid) && auxv() !== null && auxv() !== before && argv().length > 0,
      "the program to start again",
    );
    assert.deepEqual(argv().slice(1), ["notes.md"]);
  } finally {
    // Started again under automation it waits for a session that never comes.
    if (isRunning(pid)) process.kill(pid, "SIGTERM");
    await app.quit();
  }
});
