// The settings file and local storage as this version writes them, captured
// once as fixtures: every later version must read them to the same values
// and write those values back in the same form.

import localStorageFixture from "./fixtures/local-storage.json";
import settingsFileFixture from "./fixtures/settings-file.json?raw";
import { DEFAULT_KEYBINDINGS } from "./keybindings";
import { applySettingsFile, parseSettingsFile, serializeSettings } from "./settingsFile";
import { readStoredPreferences, storedText } from "./storedPreferences";
import {
  DEFAULT_USER_SETTINGS,
  PREFERENCE_STORAGE_KEYS,
  STORED_SETTINGS_KEYS,
  type UserSettings,
} from "./userSettings";

/**
 * A record with every preference of that version away from its default, as
 * the fixtures hold it (preferences added since are not in them).
 */
const WRITTEN = {
  theme: "dracula",
  fontSize: 20,
  previewVisible: false,
  tocVisible: false,
  statusBarVisible: false,
  zenMode: true,
  autoSaveEnabled: false,
  autoSaveInterval: 30,
  showLineNumbers: true,
  showWelcomeOnStartup: false,
  loadRemoteImages: false,
  continueLists: false,
  wrapLongLines: false,
  syntaxHighlighting: false,
  spellCheck: false,
  spellingLanguages: ["de_DE", "en_US"],
  tocWidth: 320,
  editorWidthPct: 62.5,
  recentFiles: ["/home/ada/notes/b.md", "/home/ada/a.md"],
} satisfies Partial<UserSettings>;

function expectBindings(read: UserSettings["keybindings"]) {
  expect(read).toMatchObject({
    newFile: null,
    help: { key: "f5", mod: false },
    myMacro: { key: "m", mod: true, alt: true },
  });
  expect(Object.keys(read)).toEqual([...Object.keys(DEFAULT_KEYBINDINGS), "myMacro"]);
}

/** A stored string as the value it encodes, so lists and objects compare by content. */
function decoded(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

it("reads the settings file to the same values and writes them back in the same form", () => {
  const parsed = parseSettingsFile(settingsFileFixture);
  if (!parsed.ok) throw parsed.reason;
  expect(parsed.rejected).toEqual([]);
  const { settings } = applySettingsFile(DEFAULT_USER_SETTINGS, parsed.values);
  expect(settings).toMatchObject(WRITTEN);
  expectBindings(settings.keybindings);

  const fixture = JSON.parse(settingsFileFixture) as Record<string, unknown>;
  const rewritten = JSON.parse(serializeSettings(settings)) as Record<string, unknown>;
  expect(rewritten).toMatchObject(fixture);
  expect(Object.keys(rewritten).filter((key) => Object.hasOwn(fixture, key))).toEqual(Object.keys(fixture));
});

it("reads local storage to the same values and stores them in the same form", () => {
  const entries: Record<string, string> = localStorageFixture;
  const preferences = readStoredPreferences({ getItem: (key) => (Object.hasOwn(entries, key) ? entries[key] : null) });
  const { zenMode: _, ...stored } = WRITTEN;
  expect(preferences).toMatchObject(stored);
  expectBindings(preferences.keybindings);

  const rewritten = Object.fromEntries(
    STORED_SETTINGS_KEYS.map((key) => [PREFERENCE_STORAGE_KEYS[key], decoded(storedText(key, preferences[key]))]),
  );
  const fixture = Object.fromEntries(Object.entries(entries).map(([key, text]) => [key, decoded(text)]));
  expect(rewritten).toMatchObject(fixture);
});
