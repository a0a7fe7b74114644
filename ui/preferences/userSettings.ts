// The user's preferences as one record: its defaults, the order its keys are
// written in, and the pure steps of restoring it (binding merge, the old
// outline-chord migration, reading the settings file over what local storage
// gave). Talking to the backend and to local storage happens elsewhere.

import { DEFAULT_KEYBINDINGS, isKeyBinding, isStoredBinding, type StoredBinding } from "./keybindings";
import { DEFAULT_THEME_ID } from "../styles/themes";

/** Action id to chord (null: no key); ids unknown to this version are kept as they came. */
export type KeyBindingMap = Record<string, StoredBinding>;

export interface UserSettings {
  theme: string;
  fontSize: number;
  previewVisible: boolean;
  tocVisible: boolean;
  statusBarVisible: boolean;
  zenMode: boolean;
  autoSaveEnabled: boolean;
  autoSaveInterval: number;
  showLineNumbers: boolean;
  showWelcomeOnStartup: boolean;
  /** Whether the preview loads pictures and other content from the network. */
  loadRemoteImages: boolean;
  /** Enter continues a list item; Tab and Shift+Tab move it in and out. */
  continueLists: boolean;
  /** Long lines wrap in the editor; off, they scroll sideways. */
  wrapLongLines: boolean;
  /** Markdown highlighting in the editor. */
  syntaxHighlighting: boolean;
  /** Misspelled words in the editor are underlined. */
  spellCheck: boolean;
  /** The dictionaries checked against (tags such as "en_US"); empty for the system's default. */
  spellingLanguages: string[];
  keybindings: KeyBindingMap;
  tocWidth: number;
  editorWidthPct: number;
  recentFiles: string[];
}

/** The editor's on/off comforts, switched on the settings page. */
export type EditorOption = "continueLists" | "wrapLongLines" | "syntaxHighlighting" | "spellCheck";

/** Shared by the settings slider and the zoom actions. */
export const FONT_SIZE_MIN = 12;
export const FONT_SIZE_MAX = 32;
export const FONT_SIZE_STEP = 2;
export const FONT_SIZE_DEFAULT = 16;

export const DEFAULT_USER_SETTINGS: Readonly<UserSettings> = Object.freeze({
  theme: DEFAULT_THEME_ID,
  fontSize: FONT_SIZE_DEFAULT,
  previewVisible: true,
  tocVisible: true,
  statusBarVisible: true,
  zenMode: false,
  autoSaveEnabled: true,
  autoSaveInterval: 10,
  showLineNumbers: false,
  showWelcomeOnStartup: true,
  loadRemoteImages: true,
  continueLists: true,
  wrapLongLines: true,
  syntaxHighlighting: true,
  spellCheck: true,
  spellingLanguages: [],
  keybindings: { ...DEFAULT_KEYBINDINGS },
  tocWidth: 256,
  editorWidthPct: 50,
  recentFiles: [],
});

/** The order of the keys in the settings file. */
export const USER_SETTINGS_KEYS = Object.keys(DEFAULT_USER_SETTINGS) as (keyof UserSettings)[];

/**
 * `stored` laid over `base`: every entry of `base` in its order, each
 * replaced by the stored entry of the same id, then the stored ids `base`
 * lacks. A stored null leaves the command without a key; other stored
 * entries that are not chords are left out.
 */
export function mergeKeyBindings(base: KeyBindingMap, stored: Record<string, unknown>): KeyBindingMap {
  const merged: KeyBindingMap = { ...base };
  for (const [id, entry] of Object.entries(stored)) {
    if (isStoredBinding(entry)) merged[id] = entry;
  }
  return merged;
}

/**
 * Earlier versions bound the outline to plain Mod+L; that chord is replaced
 * by the current default wherever it is still stored.
 */
export function migrateToggleToc(stored: Record<string, unknown>): Record<string, unknown> {
  const toc = stored.toggleToc;
  if (!isKeyBinding(toc) || toc.key.toLowerCase() !== "l" || toc.shift) return stored;
  return { ...stored, toggleToc: DEFAULT_KEYBINDINGS.toggleToc };
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const isBoolean = (v: unknown): v is boolean => typeof v === "boolean";
const isFiniteNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

/** What a settings-file value must look like to replace the current one. */
const VALID: { [K in keyof UserSettings]: (value: unknown) => boolean } = {
  theme: (v) => typeof v === "string",
  fontSize: (v) => Number.isInteger(v) && (v as number) >= FONT_SIZE_MIN && (v as number) <= FONT_SIZE_MAX,
  previewVisible: isBoolean,
  tocVisible: isBoolean,
  statusBarVisible: isBoolean,
  zenMode: isBoolean,
  autoSaveEnabled: isBoolean,
  autoSaveInterval: (v) => Number.isInteger(v) && (v as number) >= 1,
  showLineNumbers: isBoolean,
  showWelcomeOnStartup: isBoolean,
  loadRemoteImages: isBoolean,
  continueLists: isBoolean,
  wrapLongLines: isBoolean,
  syntaxHighlighting: isBoolean,
  spellCheck: isBoolean,
  spellingLanguages: (v) => Array.isArray(v) && v.every((tag) => typeof tag === "string"),
  keybindings: isPlainObject,
  tocWidth: (v) => isFiniteNumber(v) && v > 0,
  editorWidthPct: (v) => isFiniteNumber(v) && v > 0 && v < 100,
  recentFiles: (v) => Array.isArray(v) && v.every((p) => typeof p === "string"),
};

export interface RejectedValue {
  key: string;
  value: unknown;
}

export type ParsedSettingsFile =
  | { ok: true; values: Partial<UserSettings>; rejected: RejectedValue[] }
  | { ok: false; reason: unknown };

/**
 * The fields the settings file's text sets. The file may be hand-edited or
 * come from another version, so a value of the wrong type is left out and
 * reported in `rejected` rather than taken; keys this version does not know
 * are ignored. `keybindings` holds the stored chords only, migrated, for
 * `applySettingsFile` to merge.
 */
export function parseSettingsFile(text: string): ParsedSettingsFile {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    return { ok: false, reason: error };
  }
  if (!isPlainObject(parsed)) {
    return { ok: false, reason: new TypeError("the settings file does not hold a JSON object") };
  }

  const values: Record<string, unknown> = {};
  const rejected: RejectedValue[] = [];
  for (const key of USER_SETTINGS_KEYS) {
    if (!Object.hasOwn(parsed, key)) continue;
    const value = parsed[key];
    if (!VALID[key](value)) {
      rejected.push({ key, value });
    } else if (key === "keybindings") {
      const stored = migrateToggleToc(value as Record<string, unknown>);
      for (const [id, entry] of Object.entries(stored)) {
        if (!isStoredBinding(entry)) rejected.push({ key: `keybindings.${id}`, value: entry });
      }
      values.keybindings = mergeKeyBindings({}, stored);
    } else {
      values[key] = value;
    }
  }
  return { ok: true, values: values as Partial<UserSettings>, rejected };
}

/**
 * `current` with the file's fields laid over it; stored chords are merged
 * over the bindings already held. `changed` tells whether the record now
 * differs from `current`, and is always true when the file had bindings.
 */
export function applySettingsFile(
  current: UserSettings,
  values: Partial<UserSettings>,
): { settings: UserSettings; changed: boolean } {
  const settings: UserSettings = { ...current };
  let changed = false;
  for (const key of USER_SETTINGS_KEYS) {
    if (!Object.hasOwn(values, key)) continue;
    if (key === "keybindings") {
      settings.keybindings = mergeKeyBindings(current.keybindings, values.keybindings ?? {});
      changed = true;
    } else if (JSON.stringify(values[key]) !== JSON.stringify(current[key])) {
      (settings as unknown as Record<string, unknown>)[key] = values[key];
      changed = true;
    }
  }
  return { settings, changed };
}

/** The record as the settings file holds it: two-space indent, keys in table order. */
export function serializeSettings(settings: UserSettings): string {
  const ordered: Record<string, unknown> = {};
  for (const key of USER_SETTINGS_KEYS) ordered[key] = settings[key];
  return JSON.stringify(ordered, null, 2);
}
