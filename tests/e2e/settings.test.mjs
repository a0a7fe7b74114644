// Preferences in the real app: themes recolour through the root's custom
// properties, the settings file follows changes a second later, a recorded
// chord works at once, and everything survives a restart.

import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { PREVIEW_DOC, launch, makeHome } from "./harness.mjs";

const CTRL = "\uE009";
const ARROW_RIGHT = "\uE014";

const settingsFile = (home) => join(home.data, "app.quillory", "settings.json");

function readSettings(home) {
  const path = settingsFile(home);
  return existsSync(path) ? JSON.parse(readFileSync(path, "utf8")) : null;
}

async function waitForSettings(app, predicate, message) {
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    const settings = readSettings(app.home);
    if (settings !== null && predicate(settings)) return settings;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for the settings file: ${message}`);
}

/** Clicks the first button whose text is exactly `label`. */
async function clickButton(app, label) {
  const found = await app.exec(
    `(label) => { const b = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === label); b?.click(); return !!b; }`,
    label,
  );
  assert.ok(found, `button ${label}`);
}

async function openSettings(app, section) {
  await app.chord([CTRL, ","]);
  await app.waitFor(`() => document.body.innerText.includes("Configuration")`, { message: "the settings page" });
  await clickButton(app, section);
}

const bindingText = (app, actionId) =>
  app.exec(`(id) => document.querySelector('button[data-action="' + id + '"]').textContent`, actionId);

const rootStyle = (app, property) => app.exec(`(p) => document.documentElement.style.getPropertyValue(p)`, property);

const clickSwitch = (app, label) =>
  app.exec(`(label) => document.querySelector('[role="switch"][aria-label="' + label + '"]').click()`, label);

const switchState = (app, label) =>
  app.exec(
    `(label) => document.querySelector('[role="switch"][aria-label="' + label + '"]').getAttribute("aria-checked")`,
    label,
  );

const backgroundOf = (app, css) =>
  app.exec(`(css) => getComputedStyle(document.querySelector(css)).backgroundColor`, css);

test("a theme recolours the root, the page in place and the preview", async () => {
  const app = await launch();
  try {
    assert.equal(await app.exec(`() => document.documentElement.dataset.theme`), "quill");

    await app.chord([CTRL, "n"]);
    await app.type("# Colours\uE007\uE007Some *text*.", ".cm-content");
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector("h1")`, { message: "the preview" });
    assert.equal(await backgroundOf(app, '[data-testid="preview"]'), "rgb(42, 26, 20)");

    await openSettings(app, "Layout & Appearance");
    await app.exec(`() => { document.querySelector("nav").parentElement.dataset.mark = "kept"; }`);
    await clickButton(app, "Quill (Special)");
    await clickButton(app, "GitHub Light");

    assert.equal(await app.exec(`() => document.documentElement.dataset.theme`), "light");
    assert.equal(await rootStyle(app, "--color-bg"), "#ffffff");
    assert.equal(await rootStyle(app, "--color-accent-primary"), "#2563eb");
    // The same element, recoloured by the stylesheet alone.
    assert.equal(await backgroundOf(app, '[data-mark="kept"]'), "rgb(255, 255, 255)");
    assert.equal(await backgroundOf(app, "body"), "rgb(255, 255, 255)");

    await app.exec(
      `() => document.querySelector('[role="tab"][aria-selected="false"]:not([title="Welcome"])').click()`,
    );
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector("h1")`, { message: "the preview again" });
    assert.equal(await backgroundOf(app, '[data-testid="preview"]'), "rgb(243, 244, 246)");
    await app.waitForEditorText("# Colours\n\nSome *text*.");
  } finally {
    await app.quit();
  }
});

test("the font size reaches the settings file about a second after the change", async () => {
  const app = await launch();
  try {
    await openSettings(app, "Editor & Auto-save");
    await app.exec(`() => document.querySelector('input[type="range"]').focus()`);
    const before = await app.exec(`() => Number(document.querySelector('input[type="range"]').value)`);
    await app.keys([ARROW_RIGHT]);
    const after = await app.exec(`() => Number(document.querySelector('input[type="range"]').value)`);
    assert.equal(after, before + 2);

    const saved = await waitForSettings(app, (s) => s.fontSize === after, `fontSize ${after}`);
    assert.deepEqual(Object.keys(saved), [
      "theme",
      "fontSize",
      "previewVisible",
      "tocVisible",
      "statusBarVisible",
      "zenMode",
      "autoSaveEnabled",
      "autoSaveInterval",
      "showLineNumbers",
      "showWelcomeOnStartup",
      "loadRemoteImages",
      "continueLists",
      "wrapLongLines",
      "syntaxHighlighting",
      "spellCheck",
      "spellingLanguages",
      "keybindings",
      "tocWidth",
      "editorWidthPct",
      "recentFiles",
    ]);
    assert.match(readFileSync(settingsFile(app.home), "utf8"), /^{\n {2}"theme": "quill",\n/);
  } finally {
    await app.quit();
  }
});

test("a recorded chord runs its action at once, ahead of the action that had it", async () => {
  const app = await launch();
  try {
    await openSettings(app, "Keybindings");
    await app.click('button[data-action="newFile"]');
    assert.equal(await bindingText(app, "newFile"), "Press keys...");
    // Ctrl+P toggles the preview, but while recording it is only recorded.
    await app.chord([CTRL, "p"]);
    assert.equal(await bindingText(app, "newFile"), "Ctrl + P");
    await clickButton(app, "Layout & Appearance");
    assert.equal(await switchState(app, "Preview"), "true");

    const tabs = () => app.exec(`() => document.querySelectorAll('[role="tab"]').length`);
    const count = await tabs();
    await app.chord([CTRL, "n"]);
    assert.equal(await tabs(), count);
    // New File comes before Toggle Preview in the dispatch order.
    await app.chord([CTRL, "p"]);
    await app.waitFor(`(n) => document.querySelectorAll('[role="tab"]').length === n`, {
      args: [count + 1],
      message: "a new tab",
    });
  } finally {
    await app.quit();
  }
});

test("preferences survive a restart", async () => {
  const home = makeHome();
  let app = await launch({ home });
  try {
    await openSettings(app, "Layout & Appearance");
    await clickButton(app, "Quill (Special)");
    await clickButton(app, "Dracula");
    await clickSwitch(app, "Preview");
    await clickButton(app, "Editor & Auto-save");
    await clickSwitch(app, "Line Numbers");
    await clickButton(app, "Keybindings");
    await app.click('button[data-action="help"]');
    await app.keys(["\uE035"]); // F5
    await waitForSettings(
      app,
      (s) => s.theme === "dracula" && s.showLineNumbers && s.keybindings.help.key === "f5" && !s.previewVisible,
      "every change",
    );
  } finally {
    await app.quit();
  }

  app = await launch({ home });
  try {
    assert.equal(await app.exec(`() => document.documentElement.dataset.theme`), "dracula");
    await openSettings(app, "Keybindings");
    assert.equal(await bindingText(app, "help"), "F5");
    await clickButton(app, "Editor & Auto-save");
    assert.equal(await switchState(app, "Line Numbers"), "true");
    await clickButton(app, "Layout & Appearance");
    assert.equal(await switchState(app, "Preview"), "false");
  } finally {
    await app.quit();
  }
});

test("a hand-edited settings file with wrong types, numbers out of range and keys of a newer version keeps the interface working", async () => {
  const home = makeHome();
  mkdirSync(join(home.data, "app.quillory"), { recursive: true });
  const newer = { level: 2, modes: ["a", "b"] };
  writeFileSync(
    join(home.data, "app.quillory", "settings.json"),
    JSON.stringify({
      theme: "light",
      focusMode: newer,
      fontSize: "20",
      autoSaveInterval: -5,
      keybindings: [],
      recentFiles: "x",
      tocWidth: 1e9,
    }),
  );
  const app = await launch({ home });
  try {
    await app.waitFor(`() => document.documentElement.dataset.theme === "light"`, { message: "the file's theme" });
    await app.chord([CTRL, "n"]);
    await app.waitFor(`() => document.querySelector('aside[aria-label="Outline"]')?.style.width === "600px"`, {
      message: "the outline at its widest, not a billion pixels",
    });
    await openSettings(app, "Editor & Auto-save");
    assert.equal(await app.exec(`() => document.querySelector('input[type="range"]').value`), "16");
    // A number out of its range is brought to the nearest end of it.
    assert.equal(await app.exec(`() => document.querySelector('input[type="number"]').value`), "1");
    const repaired = await waitForSettings(app, (s) => s.fontSize === 16, "the record written back");
    assert.equal(repaired.theme, "light");
    assert.equal(repaired.autoSaveInterval, 1);
    assert.equal(repaired.tocWidth, 600);
    assert.deepEqual(repaired.recentFiles, []);
    assert.deepEqual(repaired.focusMode, newer);
    assert.deepEqual(Object.keys(repaired).slice(0, 3), ["theme", "focusMode", "fontSize"]);
  } finally {
    await app.quit();
  }
});
