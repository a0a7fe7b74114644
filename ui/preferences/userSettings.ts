// Every preference, defined once in SETTINGS: its kind of value (which
// decides how the settings file and local storage hold it and the range a
// number is kept in), its default, its local-storage key, whether the
// settings file holds it, and its row on the settings page. The record's
// type, its defaults, the order of the settings file's keys and the storage
// keys are all read from this table; adding a preference is one entry here
// and the code that acts on it.

import { DEFAULT_KEYBINDINGS, type KeyBindingMap } from "./keybindings";
import { decimal, flag, integer, keyBindings, text, textList, type SettingKind } from "./settingKinds";
import { DEFAULT_THEME_ID } from "../styles/themes";

/** Shared by the settings slider and the zoom actions. */
export const FONT_SIZE_MIN = 12;
export const FONT_SIZE_MAX = 32;
export const FONT_SIZE_STEP = 2;
export const FONT_SIZE_DEFAULT = 16;

/** The outline's width in pixels, through its resizer and when read. */
export const TOC_WIDTH_MIN = 150;
export const TOC_WIDTH_MAX = 600;
/** The editor's share of the row beside the preview, in percent. */
export const EDITOR_WIDTH_PCT_MIN = 10;
export const EDITOR_WIDTH_PCT_MAX = 90;

/** The settings page's groups, in the order they are shown within their section. */
export const SETTINGS_PAGE_GROUPS = [
  { id: "editor", section: "editor", title: "Editor Settings", layout: "rows" },
  { id: "persistence", section: "editor", title: "Persistence", layout: "rows" },
  { id: "theme", section: "appearance", title: "Theme & Environment", layout: "rows" },
  { id: "toggles", section: "appearance", title: "Interface Toggles", layout: "cards" },
  // Its one row, the bindings list, draws its own heading (the row's label) and reset button.
  { id: "shortcuts", section: "keybindings", layout: "alone" },
] as const satisfies readonly (
  | { id: string; section: string; title: string; layout: "rows" | "cards" }
  | { id: string; section: string; layout: "alone" }
)[];

export type SettingsGroup = (typeof SETTINGS_PAGE_GROUPS)[number];
export type SettingsSectionId = SettingsGroup["section"];

/** The control a value of type T is edited with on the settings page. */
type ControlFor<T> = T extends boolean
  ? "switch"
  : T extends number
    ? "slider" | "seconds"
    : T extends string
      ? "theme"
      : T extends readonly string[]
        ? "languages"
        : "bindings";

export type SettingControl = ControlFor<boolean | number | string | string[] | KeyBindingMap>;

export interface PageRow<Control = SettingControl, FlagKey = string> {
  group: SettingsGroup["id"];
  /** Its place within the group, lower first. */
  place: number;
  /** The row's title, and the accessible name of its control. */
  label: string;
  subtitle?: string;
  control: Control;
  /** Shown only while this switch is on. */
  shownWhen?: FlagKey;
  /** A lightning mark beside the label. */
  marked?: true;
}

export interface SettingDefinition<T, FlagKey = string> {
  kind: SettingKind<T>;
  default: T;
  /** Its local-storage key; without one the settings file alone holds it. */
  stored?: {
    key: `quillory-${string}`;
    /** "page": stored only when its control on the settings page changes it, not on every change. */
    when?: "page";
    /** Removed from storage when emptied, rather than stored empty. */
    removedWhenEmpty?: true;
  };
  /** false: kept in local storage only, never written to the settings file. */
  saved?: false;
  /** Its row on the settings page; without one no page control edits it. */
  page?: PageRow<ControlFor<T>, FlagKey>;
}

type ValueOf<D> = D extends { kind: SettingKind<infer V> } ? V : never;
type FlagKeys<T> = { [K in keyof T]: ValueOf<T[K]> extends boolean ? K : never }[keyof T];

/** The table as written, each entry checked against the kind of its value. */
function defineSettings<T extends { [K in keyof T]: SettingDefinition<ValueOf<T[K]>, FlagKeys<T>> }>(table: T): T {
  return table;
}

/** In the order of the settings file's keys. */
export const SETTINGS = defineSettings({
  /** A theme id; one this version does not know is kept, and the first theme shown. */
  theme: {
    kind: text,
    default: DEFAULT_THEME_ID,
    stored: { key: "quillory-theme" },
    page: { group: "theme", place: 1, label: "Visual Theme", control: "theme" },
  },
  fontSize: {
    kind: integer({ min: FONT_SIZE_MIN, max: FONT_SIZE_MAX, step: FONT_SIZE_STEP }),
    default: FONT_SIZE_DEFAULT,
    stored: { key: "quillory-font" },
    page: { group: "editor", place: 1, label: "Font Size", control: "slider" },
  },
  previewVisible: {
    kind: flag,
    default: true,
    stored: { key: "quillory-preview" },
    page: { group: "toggles", place: 3, label: "Preview", subtitle: "Live Rendering", control: "switch" },
  },
  /** The outline is shown. */
  tocVisible: {
    kind: flag,
    default: true,
    stored: { key: "quillory-toc" },
    page: { group: "toggles", place: 1, label: "Outline", subtitle: "Header Navigation", control: "switch" },
  },
  statusBarVisible: {
    kind: flag,
    default: true,
    stored: { key: "quillory-statusbar" },
    page: { group: "toggles", place: 2, label: "Status Bar", subtitle: "Editor Metadata", control: "switch" },
  },
  /** Switched by its command only, and remembered only by the settings file. */
  zenMode: { kind: flag, default: false },
  autoSaveEnabled: {
    kind: flag,
    default: true,
    stored: { key: "quillory-autosave" },
    page: {
      group: "persistence",
      place: 1,
      label: "Auto-save behavior",
      subtitle: "Automatically save changes to open files",
      control: "switch",
    },
  },
  /**
   * Seconds between timed saves: at least one, so the timer cannot write on
   * every tick of typing, and at most a day, well within what a timer waits.
   */
  autoSaveInterval: {
    kind: integer({ min: 1, max: 86_400 }),
    default: 10,
    stored: { key: "quillory-autosave-interval" },
    page: { group: "persistence", place: 2, label: "Save Interval", control: "seconds", shownWhen: "autoSaveEnabled" },
  },
  /** Local storage learns it only from the page's switch; otherwise the settings file alone carries it. */
  showLineNumbers: {
    kind: flag,
    default: false,
    stored: { key: "quillory-line-numbers", when: "page" },
    page: {
      group: "editor",
      place: 2,
      label: "Line Numbers",
      subtitle: "Show numbers in the gutter",
      control: "switch",
    },
  },
  /** The Welcome tab at start. */
  showWelcomeOnStartup: {
    kind: flag,
    default: true,
    stored: { key: "quillory-show-welcome" },
    page: { group: "toggles", place: 5, label: "Home Screen", subtitle: "On startup", control: "switch", marked: true },
  },
  /** Whether the preview loads pictures and other content from the network. */
  loadRemoteImages: {
    kind: flag,
    default: true,
    stored: { key: "quillory-remote-images" },
    page: {
      group: "toggles",
      place: 4,
      label: "Load Remote Images",
      subtitle: "Pictures from the web in the preview",
      control: "switch",
    },
  },
  /** Enter continues a list item; Tab and Shift+Tab move it in and out. */
  continueLists: {
    kind: flag,
    default: true,
    stored: { key: "quillory-continue-lists" },
    page: {
      group: "editor",
      place: 3,
      label: "Continue Lists",
      subtitle: "Enter starts the next list item; Tab and Shift+Tab indent it",
      control: "switch",
    },
  },
  /** Long lines wrap in the editor; off, they scroll sideways. */
  wrapLongLines: {
    kind: flag,
    default: true,
    stored: { key: "quillory-wrap-long-lines" },
    page: {
      group: "editor",
      place: 4,
      label: "Wrap Long Lines",
      subtitle: "Wrap lines at the editor's edge instead of scrolling sideways",
      control: "switch",
    },
  },
  /** Markdown highlighting in the editor. */
  syntaxHighlighting: {
    kind: flag,
    default: true,
    stored: { key: "quillory-syntax-highlighting" },
    page: {
      group: "editor",
      place: 5,
      label: "Syntax Highlighting",
      subtitle: "Colour headings, emphasis, code, links and other Markdown",
      control: "switch",
    },
  },
  /** Misspelled words in the editor are underlined. */
  spellCheck: {
    kind: flag,
    default: true,
    stored: { key: "quillory-spell-check" },
    page: {
      group: "editor",
      place: 6,
      label: "Spell Check",
      subtitle: "Underline misspelled words; code, addresses and math are skipped",
      control: "switch",
    },
  },
  /** The dictionaries checked against (tags such as "en_US"); empty for the system's default. */
  spellingLanguages: {
    kind: textList,
    default: [],
    stored: { key: "quillory-spelling-languages" },
    page: { group: "editor", place: 7, label: "Spelling Languages", control: "languages", shownWhen: "spellCheck" },
  },
  keybindings: {
    kind: keyBindings,
    default: { ...DEFAULT_KEYBINDINGS },
    stored: { key: "quillory-keybindings" },
    page: { group: "shortcuts", place: 1, label: "Shortcuts", control: "bindings" },
  },
  /** The outline's width in pixels, set by its resizer. */
  tocWidth: {
    kind: integer({ min: TOC_WIDTH_MIN, max: TOC_WIDTH_MAX }),
    default: 256,
    stored: { key: "quillory-toc-width" },
  },
  /** The editor's share of the row in percent, set by the editor/preview resizer. */
  editorWidthPct: {
    kind: decimal({ min: EDITOR_WIDTH_PCT_MIN, max: EDITOR_WIDTH_PCT_MAX }),
    default: 50,
    stored: { key: "quillory-editor-width-pct" },
  },
  /** Paths, newest first. */
  recentFiles: {
    kind: textList,
    default: [],
    stored: { key: "quillory-recent-files", removedWhenEmpty: true },
  },
});

type Table = typeof SETTINGS;
export type SettingKey = keyof Table;

/** The user's preferences as one record. */
export type UserSettings = { [K in keyof Table]: ValueOf<Table[K]> };

/** The preferences whose values are of type V. */
export type SettingOf<V> = { [K in SettingKey]: UserSettings[K] extends V ? K : never }[SettingKey];

/** The preferences that are switched on and off. */
export type FlagSetting = SettingOf<boolean>;

/** The preferences local storage holds. */
export type StoredSettingKey = { [K in SettingKey]: Table[K] extends { stored: object } ? K : never }[SettingKey];
export type StoredPreferences = Pick<UserSettings, StoredSettingKey>;

/** One entry of the table, typed by its value. */
export function settingDefinition<K extends SettingKey>(key: K): SettingDefinition<UserSettings[K], FlagSetting> {
  const table: { [Key in SettingKey]: SettingDefinition<UserSettings[Key], FlagSetting> } = SETTINGS;
  return table[key];
}

/** In table order: the order of the settings file's keys. */
export const USER_SETTINGS_KEYS = Object.keys(SETTINGS) as SettingKey[];

/** The keys the settings file holds, in its order. */
export const SAVED_SETTINGS_KEYS = USER_SETTINGS_KEYS.filter((key) => settingDefinition(key).saved !== false);

export const STORED_SETTINGS_KEYS = USER_SETTINGS_KEYS.filter(
  (key): key is StoredSettingKey => settingDefinition(key).stored !== undefined,
);

export const DEFAULT_USER_SETTINGS: Readonly<UserSettings> = Object.freeze(
  Object.fromEntries(USER_SETTINGS_KEYS.map((key) => [key, settingDefinition(key).default])) as UserSettings,
);

/** Each stored preference's local-storage key. */
export const PREFERENCE_STORAGE_KEYS = Object.fromEntries(
  STORED_SETTINGS_KEYS.map((key) => [key, SETTINGS[key].stored.key]),
) as { [K in StoredSettingKey]: Table[K]["stored"]["key"] };

export interface PageEntry {
  key: SettingKey;
  row: PageRow<SettingControl, FlagSetting>;
}

/** The rows of one group of the settings page, in order. */
export function pageRows(group: SettingsGroup["id"]): PageEntry[] {
  const rows: PageEntry[] = [];
  for (const key of USER_SETTINGS_KEYS) {
    const row: PageRow<SettingControl, FlagSetting> | undefined = settingDefinition(key).page;
    if (row?.group === group) rows.push({ key, row });
  }
  return rows.sort((a, b) => a.row.place - b.row.place);
}
