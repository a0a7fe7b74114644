// Drives the real Quillory executable through WebKitWebDriver. Each launch
// gets its own driver process (the app inherits the driver's environment),
// its own XDG folders (settings, local storage) and its own working folder.

import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

export const ROOT = resolve(import.meta.dirname, "../..");
export const BINARY = process.env.QUILLORY_BINARY ?? join(ROOT, "build", "src", "quillory");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function freePort() {
  return new Promise((res, rej) => {
    const srv = createServer();
    srv.unref();
    srv.on("error", rej);
    srv.listen(0, "127.0.0.1", () => {
      const { port } = srv.address();
      srv.close(() => res(port));
    });
  });
}

/** A fresh home for one launch: XDG folders and a working folder. */
export function makeHome() {
  const home = mkdtempSync(join(tmpdir(), "quillory-e2e-"));
  for (const d of ["data", "config", "cache", "state", "work", "documents"])
    mkdirSync(join(home, d), { recursive: true });
  return {
    root: home,
    data: join(home, "data"),
    config: join(home, "config"),
    cache: join(home, "cache"),
    state: join(home, "state"),
    work: join(home, "work"),
    documents: join(home, "documents"),
  };
}

/** Writes `text` to `name` in the home's working folder and returns its path. */
export function documentIn(home, name, text) {
  const path = join(home.work, name);
  writeFileSync(path, text);
  return path;
}

/**
 * A page expression for the preview's rendered document: the content
 * element inside the shadow root that keeps the document's styles away from
 * the interface. Null while no document is shown.
 */
export const PREVIEW_DOC = `document.querySelector('[data-testid="preview-document"]')?.shadowRoot?.querySelector(".prose-custom")`;
/** An expression for the shadow root that holds the first drawn diagram of the preview. */
export const PREVIEW_DRAWING = `${PREVIEW_DOC}?.querySelector(".mermaid-rendered")?.shadowRoot`;

export class App {
  constructor(driver, port, sessionId, home, stderr, binary) {
    this.driver = driver;
    this.binary = binary;
    this.base = `http://127.0.0.1:${port}`;
    this.sessionId = sessionId;
    this.home = home;
    this.stderr = stderr;
  }

  async cmd(method, path, body) {
    const res = await fetch(`${this.base}/session/${this.sessionId}${path}`, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}`);
    return json.value;
  }

  /** Runs `fn` (a function's source) in the page with `args`; returns its value. */
  async exec(fn, ...args) {
    return this.cmd("POST", "/execute/sync", { script: `return (${fn}).apply(null, arguments)`, args });
  }

  /** Like exec, for an async function; resolves with what it resolves to. */
  async execAsync(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve((${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
        .then((v) => done({ ok: true, v }), (e) => done({ ok: false, e: String(e && e.message !== undefined ? e.message : e) }));`;
    const r = await this.cmd("POST", "/execute/async", { script, args });
    if (!r.ok) throw new Error(r.e);
    return r.v;
  }

  /** Calls a backend command or host service through the page's bridge. */
  async invoke(cmd, args = {}) {
    return this.execAsync(
      `(cmd, args) => new Promise((resolve, reject) => {
        const id = 1e9 + Math.floor(Math.random() * 1e9);
        const onReply = (e) => {
          const r = JSON.parse(e.detail);
          if (r.id !== id) return;
          document.removeEventListener("quillory-bridge-reply", onReply);
          r.ok ? resolve(r.value) : reject(new Error(r.value));
        };
        document.addEventListener("quillory-bridge-reply", onReply);
        document.dispatchEvent(new CustomEvent("quillory-bridge-request", { detail: JSON.stringify({ id, cmd, args }) }));
      })`,
      cmd,
      args,
    );
  }

  async waitFor(fn, { timeout = 10000, message = "condition", args = [] } = {}) {
    const end = Date.now() + timeout;
    let last;
    while (Date.now() < end) {
      try {
        last = await this.exec(fn, ...args);
        if (last) return last;
      } catch (e) {
        last = e;
      }
      await sleep(50);
    }
    throw new Error(`timed out waiting for ${message} (last: ${last})`);
  }

  /**
   * The active document's text as the editor holds it (the editor draws only
   * the lines near its viewport, so the page's text is not enough).
   */
  editorText() {
    return this.exec(`() => document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.toString() ?? null`);
  }

  /** Waits until the active document's text is `expected`; fails with the last text seen. */
  async waitForEditorText(expected, timeout = 10000) {
    const end = Date.now() + timeout;
    let seen;
    while (Date.now() < end) {
      seen = await this.editorText();
      if (seen === expected) return;
      await sleep(50);
    }
    throw new Error(`the editor's text: expected ${JSON.stringify(expected)}, last seen ${JSON.stringify(seen)}`);
  }

  /** Waits until the preview shows typeset math and a drawn diagram. */
  waitForRichPreview() {
    return this.waitFor(
      `() => {
        const preview = ${PREVIEW_DOC};
        return preview && preview.querySelector(".katex") && ${PREVIEW_DRAWING}?.querySelector("svg");
      }`,
      { message: "the rendered preview", timeout: 30000 },
    );
  }

  async find(css) {
    const el = await this.cmd("POST", "/element", { using: "css selector", value: css });
    return Object.values(el)[0];
  }

  async click(css) {
    const id = await this.find(css);
    await this.cmd("POST", `/element/${id}/click`, {});
  }

  /** Types text into the focused element (or `css`). Use "\uE007" for Enter. */
  async type(text, css) {
    if (css) {
      const id = await this.find(css);
      await this.cmd("POST", `/element/${id}/value`, { text });
    } else {
      await this.keys([...text]);
    }
  }

  /** Presses keys with W3C actions: items are characters or WebDriver key codes. */
  async keys(sequence) {
    const actions = [];
    for (const k of sequence) actions.push({ type: "keyDown", value: k }, { type: "keyUp", value: k });
    await this.cmd("POST", "/actions", { actions: [{ type: "key", id: "kbd", actions }] });
  }

  /** Presses a chord like ["\uE009", "s"] (Ctrl+S): all down, then all up. */
  async chord(keys) {
    const actions = [
      ...keys.map((value) => ({ type: "keyDown", value })),
      ...[...keys].reverse().map((value) => ({ type: "keyUp", value })),
    ];
    await this.cmd("POST", "/actions", { actions: [{ type: "key", id: "kbd", actions }] });
  }

  async screenshot() {
    return Buffer.from(await this.cmd("GET", "/screenshot"), "base64");
  }

  /** The X11 window of the app: its title and size as the window manager sees them. */
  nativeWindow() {
    const ids = execFileSync("xdotool", ["search", "--pid", String(this.appPid()), "--onlyvisible", "--name", "."], {
      encoding: "utf8",
    })
      .trim()
      .split("\n")
      .filter(Boolean);
    const id = ids[ids.length - 1];
    const title = execFileSync("xdotool", ["getwindowname", id], { encoding: "utf8" }).trim();
    const geometry = execFileSync("xdotool", ["getwindowgeometry", "--shell", id], { encoding: "utf8" });
    const value = (k) => Number(new RegExp(`${k}=(\\d+)`).exec(geometry)[1]);
    return { id, title, width: value("WIDTH"), height: value("HEIGHT") };
  }

  appPid() {
    const out = execFileSync("pgrep", ["-P", String(this.driver.pid), "-f", this.binary], { encoding: "utf8" }).trim();
    return Number(out.split("\n")[0]);
  }

  async quit() {
    try {
      await fetch(`${this.base}/session/${this.sessionId}`, { method: "DELETE" });
    } catch {
      // the driver may already be gone
    }
    this.driver.kill("SIGTERM");
    await sleep(100);
  }
}

/**
 * Starts the app under a fresh driver. `args` go to the executable; `env`
 * is added to its environment; `home` reuses an earlier launch's folders.
 */
export async function launch({ args = [], env = {}, home = makeHome(), cwd, waitReady = true, binary = BINARY } = {}) {
  const port = await freePort();
  const driverEnv = {
    ...process.env,
    QUILLORY_AUTOMATION: "1",
    HOME: home.root,
    XDG_DATA_HOME: home.data,
    XDG_CONFIG_HOME: home.config,
    XDG_CACHE_HOME: home.cache,
    XDG_STATE_HOME: home.state,
    XDG_DOCUMENTS_DIR: home.documents,
    ...env,
  };
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: driverEnv,
    cwd: cwd ?? home.work,
    stdio: ["ignore", "ignore", "pipe"],
  });
  let stderr = "";
  driver.stderr.on("data", (d) => (stderr += d));

  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i++) {
    try {
      if ((await fetch(`${base}/status`)).ok) break;
    } catch {
      await sleep(50);
    }
  }
  const body = {
    capabilities: {
      alwaysMatch: {
        "webkitgtk:browserOptions": { binary, args },
        timeouts: { pageLoad: 15000, script: 15000 },
      },
    },
  };
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), 20000);
  let res;
  try {
    res = await fetch(`${base}/session`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify(body),
      signal: controller.signal,
    });
  } finally {
    clearTimeout(timer);
  }
  const json = await res.json();
  if (!res.ok) {
    driver.kill();
    throw new Error(`session: ${JSON.stringify(json.value)}\n${stderr}`);
  }
  const app = new App(driver, port, json.value.sessionId, home, () => stderr, binary);
  if (waitReady) {
    await app.waitFor(`() => document.documentElement.dataset.ready === "1"`, {
      message: "the interface",
      timeout: 20000,
    });
  }
  return app;
}

export { sleep };
