import { DEFAULT_KEYBINDINGS } from "./keybindings";
import { applySettingsFile, parseSettingsFile, serializeSettings } from "./settingsFile";
import { DEFAULT_USER_SETTINGS, type UserSettings } from "./userSettings";

/** The settings file's text read over `current`, as at start-up. */
function readSettingsFile(current: UserSettings, text: string) {
  const parsed = parseSettingsFile(text);
  if (!parsed.ok) return parsed;
  return { ok: true as const, rejected: parsed.rejected, ...applySettingsFile(current, parsed.values) };
}

function restored(overrides: Partial<UserSettings> = {}): UserSettings {
  return { ...DEFAULT_USER_SETTINGS, keybindings: { ...DEFAULT_KEYBINDINGS }, ...overrides };
}

const plainCtrlL = { key: "l", mod: true };

describe("readSettingsFile", () => {
  const current = restored({ fontSize: 18, theme: "dracula", recentFiles: ["/a.md"] });

  it.each<[string, string, Partial<UserSettings>, boolean]>([
    ["an empty object changes nothing", "{}", {}, false],
    ["only fontSize replaces just the font size", '{"fontSize": 20}', { fontSize: 20 }, true],
    ["a value equal to the current one is no change", '{"fontSize": 18, "theme": "dracula"}', {}, false],
    ["an unknown theme id is taken as it is", '{"theme": "solarized"}', { theme: "solarized" }, true],
    ["zen mode comes only from the file", '{"zenMode": true}', { zenMode: true }, true],
    [
      "spell checking and its languages, kept as stored (the page drops what is not installed)",
      '{"spellCheck": false, "spellingLanguages": ["de_DE", "xx_YY"]}',
      { spellCheck: false, spellingLanguages: ["de_DE", "xx_YY"] },
      true,
    ],
    [
      "every field of a full record",
      serializeSettings(restored({ theme: "light", autoSaveInterval: 3, tocWidth: 300, editorWidthPct: 62.5 })),
      { theme: "light", fontSize: 16, autoSaveInterval: 3, tocWidth: 300, editorWidthPct: 62.5, recentFiles: [] },
      true,
    ],
    ["keys this version does not know are ignored", '{"spellcheck": true}', {}, false],
  ])("%s", (_, text, expected, changed) => {
    const outcome = readSettingsFile(current, text);
    expect(outcome).toMatchObject({ ok: true, changed, rejected: [] });
    if (outcome.ok) expect(outcome.settings).toEqual({ ...current, ...expected });
  });

  it.each([
    ["fontSize", '"20"'],
    ["previewVisible", '"false"'],
    ["theme", "3"],
    ["keybindings", "[]"],
    ["keybindings", '"ctrl+s"'],
    ["keybindings", "null"],
    ["recentFiles", '"/a.md"'],
    ["recentFiles", '["/b.md", 4]'],
    ["tocWidth", '"wide"'],
    ["autoSaveInterval", "null"],
    ["editorWidthPct", '"50"'],
    ["spellCheck", '"yes"'],
    ["spellingLanguages", '"en_US"'],
    ["spellingLanguages", '["en_US", 3]'],
  ])("a wrong %s (%s) keeps the current value and is reported", (key, json) => {
    const outcome = readSettingsFile(current, `{"${key}": ${json}, "statusBarVisible": false}`);
    expect(outcome.ok).toBe(true);
    if (!outcome.ok) return;
    expect(outcome.settings).toEqual({ ...current, statusBarVisible: false });
    expect(outcome.rejected).toEqual([{ key, value: JSON.parse(json) }]);
  });

  it("migrates a stale toggleToc, merges over the held bindings and always counts as a change", () => {
    const held = { ...DEFAULT_KEYBINDINGS, saveFile: { key: "k", mod: true } };
    const text = JSON.stringify({ keybindings: { toggleToc: plainCtrlL, custom: { key: "u", mod: true } } });
    const outcome = readSettingsFile(restored({ keybindings: held }), text);
    expect(outcome).toMatchObject({ ok: true, changed: true, rejected: [] });
    if (!outcome.ok) return;
    expect(outcome.settings.keybindings.toggleToc).toEqual(DEFAULT_KEYBINDINGS.toggleToc);
    expect(outcome.settings.keybindings.saveFile).toEqual({ key: "k", mod: true });
    expect(Object.keys(outcome.settings.keybindings)).toEqual([...Object.keys(DEFAULT_KEYBINDINGS), "custom"]);
  });

  it("takes null as a command left without a key, over a default chord as over none", () => {
    const held = { ...DEFAULT_KEYBINDINGS, exportPdf: { key: "e", mod: true, alt: true } };
    const text = JSON.stringify({
      keybindings: { saveFile: null, exportHtml: { key: "h", mod: true, alt: true }, exportPdf: null },
    });
    const outcome = readSettingsFile(restored({ keybindings: held }), text);
    expect(outcome).toMatchObject({ ok: true, rejected: [] });
    if (!outcome.ok) return;
    expect(outcome.settings.keybindings).toEqual({
      ...DEFAULT_KEYBINDINGS,
      saveFile: null,
      exportHtml: { key: "h", mod: true, alt: true },
      exportPdf: null,
    });
    expect(Object.keys(outcome.settings.keybindings)).toEqual(Object.keys(DEFAULT_KEYBINDINGS));
  });

  it("drops a binding entry that is not a chord and keeps the rest", () => {
    const empty = { key: "", mod: true };
    const text = JSON.stringify({
      keybindings: { newFile: "ctrl+n", openFile: { key: "y", mod: true }, print: empty },
    });
    const outcome = readSettingsFile(current, text);
    expect(outcome.ok).toBe(true);
    if (!outcome.ok) return;
    expect(outcome.settings.keybindings.newFile).toEqual(DEFAULT_KEYBINDINGS.newFile);
    expect(outcome.settings.keybindings.openFile).toEqual({ key: "y", mod: true });
    expect(outcome.settings.keybindings.print).toBeNull();
    expect(outcome.rejected).toEqual([
      { key: "keybindings.newFile", value: "ctrl+n" },
      { key: "keybindings.print", value: empty },
    ]);
  });

  it.each([["not json"], [""], ["[1, 2]"], ["null"], ["42"]])("%j is a failure", (text) => {
    expect(readSettingsFile(current, text).ok).toBe(false);
  });
});

describe("serializeSettings", () => {
  it("writes the keys in table order with a two-space indent", () => {
    const shuffled = Object.fromEntries(Object.entries(restored()).reverse()) as unknown as UserSettings;
    const text = serializeSettings(shuffled);
    expect(Object.keys(JSON.parse(text))).toEqual([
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
    expect(text.split("\n")[1]).toBe('  "theme": "quill",');
  });
});
