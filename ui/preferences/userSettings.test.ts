import { applySettingsFile, parseSettingsFile } from "./settingsFile";
import { readStoredPreferences } from "./storedPreferences";
import {
  DEFAULT_USER_SETTINGS,
  PREFERENCE_STORAGE_KEYS,
  SETTINGS_PAGE_GROUPS,
  pageRows,
  type StoredPreferences,
  type UserSettings,
} from "./userSettings";

function storageOf(entries: Record<string, string>): Pick<Storage, "getItem"> {
  return { getItem: (key) => (Object.hasOwn(entries, key) ? entries[key] : null) };
}

/** The settings file's text read over `current`, as at start-up. */
function readFile(text: string, current: UserSettings = DEFAULT_USER_SETTINGS) {
  const parsed = parseSettingsFile(text);
  if (!parsed.ok) throw parsed.reason;
  return { rejected: parsed.rejected, ...applySettingsFile(current, parsed.values) };
}

describe("the table", () => {
  it("gives every stored preference a key of its own", () => {
    const keys = Object.values(PREFERENCE_STORAGE_KEYS);
    expect(new Set(keys).size).toBe(keys.length);
    expect(keys.every((key) => /^quillory-[a-z]+(-[a-z]+)*$/.test(key))).toBe(true);
  });

  it("places every page row once in its group", () => {
    for (const group of SETTINGS_PAGE_GROUPS) {
      const places = pageRows(group.id).map(({ row }) => row.place);
      expect(new Set(places).size).toBe(places.length);
    }
  });
});

describe("numbers out of range", () => {
  it.each<[keyof StoredPreferences, number, number]>([
    ["tocWidth", 1e9, 600],
    ["tocWidth", -1, 150],
    ["tocWidth", 300.7, 300],
    ["editorWidthPct", 95, 90],
    ["editorWidthPct", 0, 10],
    ["fontSize", 100, 32],
    ["fontSize", 2, 12],
    ["fontSize", 17.5, 17],
    ["autoSaveInterval", -5, 1],
    ["autoSaveInterval", 0, 1],
    ["autoSaveInterval", 1e12, 86400],
  ])("%s %s is read as %s from the settings file and from local storage", (key, value, expected) => {
    const fromFile = readFile(JSON.stringify({ [key]: value }));
    expect(fromFile.settings[key]).toBe(expected);
    expect(fromFile.rejected).toEqual([]);
    expect(readStoredPreferences(storageOf({ [PREFERENCE_STORAGE_KEYS[key]]: String(value) }))[key]).toBe(expected);
  });
});
