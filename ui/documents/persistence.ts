// The interface's state in the webview's local storage: the keys, how each
// stored string is read back (with the defaults a missing or unreadable
// value gives), and a writer that survives a full storage. Reading is
// synchronous so the first screen already has the last state.

import { DEFAULT_KEYBINDINGS } from "../preferences/keybindings";
import { DEFAULT_USER_SETTINGS, mergeKeyBindings, migrateToggleToc, type UserSettings } from "../preferences/userSettings";
import { decodeText, type TextFormat } from "./lineEndings";
import { isSpecialTab, withFormat, type OpenFile } from "./openFile";

/** A text still holding a carriage return or a byte order mark, as a file may. */
const hasFileForm = (text: string) => text.includes("\r") || text.startsWith("\uFEFF");

export const STORAGE_KEYS = {
  openFiles: "quillory-open-files",
  activeFileIndex: "quillory-active-file-index",
  previewVisible: "quillory-preview",
  tocVisible: "quillory-toc",
  statusBarVisible: "quillory-statusbar",
  fontSize: "quillory-font",
  recentFiles: "quillory-recent-files",
  tocWidth: "quillory-toc-width",
  editorWidthPct: "quillory-editor-width-pct",
  theme: "quillory-theme",
  autoSaveEnabled: "quillory-autosave",
  autoSaveInterval: "quillory-autosave-interval",
  showLineNumbers: "quillory-line-numbers",
  showWelcomeOnStartup: "quillory-show-welcome",
  loadRemoteImages: "quillory-remote-images",
  continueLists: "quillory-continue-lists",
  wrapLongLines: "quillory-wrap-long-lines",
  syntaxHighlighting: "quillory-syntax-highlighting",
  spellCheck: "quillory-spell-check",
  spellingLanguages: "quillory-spelling-languages",
  keybindings: "quillory-keybindings",
  currentFile: "quillory-current-file",
} as const;

export type StorageKey = (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS];

/** The preferences local storage holds; zen mode lives only in the settings file. */
export type StoredPreferences = Omit<UserSettings, "zenMode">;

export interface StoredState {
  preferences: StoredPreferences;
  openFiles: OpenFile[];
  activeFileIndex: number;
  /** The single file to reopen when no tabs were stored. */
  currentFile: string | null;
}

type Reader = Pick<Storage, "getItem">;

export function readBoolean(storage: Reader, key: StorageKey, fallback: boolean): boolean {
  const raw = storage.getItem(key);
  return raw === null ? fallback : raw === "true";
}

/** Leading decimal digits, as "12px" gives 12; a value without any gives the fallback. */
export function readInteger(storage: Reader, key: StorageKey, fallback: number): number {
  const raw = storage.getItem(key);
  const value = raw === null ? NaN : Number.parseInt(raw, 10);
  return Number.isNaN(value) ? fallback : value;
}

export function readDecimal(storage: Reader, key: StorageKey, fallback: number): number {
  const raw = storage.getItem(key);
  const value = raw === null ? NaN : Number.parseFloat(raw);
  return Number.isFinite(value) ? value : fallback;
}

function readJson(storage: Reader, key: StorageKey): unknown {
  const raw = storage.getItem(key);
  if (raw === null) return undefined;
  try {
    return JSON.parse(raw);
  } catch {
    return undefined;
  }
}

/** The strings of a stored JSON list; anything else in it is left out. */
function readStrings(storage: Reader, key: StorageKey): string[] {
  const value = readJson(storage, key);
  return Array.isArray(value) ? value.filter((p): p is string => typeof p === "string") : [];
}

export function readRecentFiles(storage: Reader): string[] {
  return readStrings(storage, STORAGE_KEYS.recentFiles);
}

export function readKeybindings(storage: Reader): UserSettings["keybindings"] {
  const value = readJson(storage, STORAGE_KEYS.keybindings);
  const isObject = typeof value === "object" && value !== null && !Array.isArray(value);
  const stored = isObject ? migrateToggleToc(value as Record<string, unknown>) : {};
  return mergeKeyBindings({ ...DEFAULT_KEYBINDINGS }, stored);
}

/**
 * One stored tab record, or null when it cannot be a tab. A record kept by
 * another version may lack fields; those get their empty values rather than
 * losing the tab and its text. Records are stored without their texts (a
 * document's text is in its file, its unsaved text in its draft): such a
 * document comes back loading, to be filled in at start. A record of an
 * earlier version that still holds its texts comes back whole.
 */
export function toOpenFile(value: unknown): OpenFile | null {
  if (typeof value !== "object" || value === null) return null;
  const v = value as Record<string, unknown>;
  if (typeof v.id !== "string") return null;
  const holdsText = typeof v.content === "string";
  let content = holdsText ? (v.content as string) : "";
  let lastSavedContent = typeof v.lastSavedContent === "string" ? v.lastSavedContent : content;
  let format: TextFormat | null = null;
  if (v.lineEnding === undefined && v.bom === undefined && (hasFileForm(content) || hasFileForm(lastSavedContent))) {
    // Kept by a version that held a file's text with its own line breaks and
    // mark: take them out, and keep them to write the file back the same way.
    const saved = decodeText(lastSavedContent);
    const current = decodeText(content);
    format = lastSavedContent === "" ? current.format : saved.format;
    content = current.text;
    lastSavedContent = saved.text;
  }
  const selection = v.selection as Record<string, unknown> | null | undefined;
  const offset = (x: unknown) => (typeof x === "number" && Number.isInteger(x) && x >= 0 ? x : 0);
  const tab: OpenFile = {
    id: v.id,
    path: typeof v.path === "string" ? v.path : null,
    content,
    lastSavedContent,
    hasUnsavedChanges: typeof v.hasUnsavedChanges === "boolean" ? v.hasUnsavedChanges : content !== lastSavedContent,
    selection: { start: offset(selection?.start), end: offset(selection?.end) },
    activeLine: offset(v.activeLine),
  };
  const version = v.diskVersion as Record<string, unknown> | null | undefined;
  if (version === null) tab.diskVersion = null;
  else if (typeof version?.size === "number" && typeof version.modified === "number" && typeof version.hash === "string")
    tab.diskVersion = { size: version.size, modified: version.modified, hash: version.hash };
  if (typeof v.encoding === "string") tab.encoding = v.encoding;
  if (v.lineEnding === "\r\n" || v.lineEnding === "\r") tab.lineEnding = v.lineEnding;
  if (v.bom === true) tab.bom = true;
  if (v.isSettings === true) tab.isSettings = true;
  if (v.isWelcome === true) tab.isWelcome = true;
  if (v.isGlobalSearch === true) tab.isGlobalSearch = true;
  if (!holdsText && !isSpecialTab(tab)) tab.loading = true;
  return format === null ? tab : withFormat(tab, format);
}

/** What the tab list stores of a record: everything but its texts and the states of this run (loading, restored). */
export function storedRecord(tab: OpenFile): Omit<OpenFile, "content" | "lastSavedContent" | "loading" | "restoredDraft"> {
  const { content: _content, lastSavedContent: _saved, loading: _loading, restoredDraft: _restored, ...rest } = tab;
  return rest;
}

export function readOpenFiles(storage: Reader): OpenFile[] {
  const value = readJson(storage, STORAGE_KEYS.openFiles);
  if (!Array.isArray(value)) return [];
  return value.map(toOpenFile).filter((tab): tab is OpenFile => tab !== null);
}

/** The whole stored state, with the defaults for every missing or unreadable key. */
export function readStoredState(storage: Reader): StoredState {
  const d = DEFAULT_USER_SETTINGS;
  const interval = readInteger(storage, STORAGE_KEYS.autoSaveInterval, d.autoSaveInterval);
  const openFiles = readOpenFiles(storage);
  const activeFileIndex = readInteger(storage, STORAGE_KEYS.activeFileIndex, 0);
  return {
    preferences: {
      theme: storage.getItem(STORAGE_KEYS.theme) ?? d.theme,
      fontSize: readInteger(storage, STORAGE_KEYS.fontSize, d.fontSize),
      previewVisible: readBoolean(storage, STORAGE_KEYS.previewVisible, d.previewVisible),
      tocVisible: readBoolean(storage, STORAGE_KEYS.tocVisible, d.tocVisible),
      statusBarVisible: readBoolean(storage, STORAGE_KEYS.statusBarVisible, d.statusBarVisible),
      autoSaveEnabled: readBoolean(storage, STORAGE_KEYS.autoSaveEnabled, d.autoSaveEnabled),
      // Below one second the timer would write on every tick of typing.
      autoSaveInterval: interval >= 1 ? interval : d.autoSaveInterval,
      showLineNumbers: readBoolean(storage, STORAGE_KEYS.showLineNumbers, d.showLineNumbers),
      showWelcomeOnStartup: readBoolean(storage, STORAGE_KEYS.showWelcomeOnStartup, d.showWelcomeOnStartup),
      loadRemoteImages: readBoolean(storage, STORAGE_KEYS.loadRemoteImages, d.loadRemoteImages),
      continueLists: readBoolean(storage, STORAGE_KEYS.continueLists, d.continueLists),
      wrapLongLines: readBoolean(storage, STORAGE_KEYS.wrapLongLines, d.wrapLongLines),
      syntaxHighlighting: readBoolean(storage, STORAGE_KEYS.syntaxHighlighting, d.syntaxHighlighting),
      spellCheck: readBoolean(storage, STORAGE_KEYS.spellCheck, d.spellCheck),
      spellingLanguages: readStrings(storage, STORAGE_KEYS.spellingLanguages),
      keybindings: readKeybindings(storage),
      tocWidth: readInteger(storage, STORAGE_KEYS.tocWidth, d.tocWidth),
      editorWidthPct: readDecimal(storage, STORAGE_KEYS.editorWidthPct, d.editorWidthPct),
      recentFiles: readRecentFiles(storage),
    },
    openFiles,
    activeFileIndex: activeFileIndex >= 0 && activeFileIndex < openFiles.length ? activeFileIndex : 0,
    currentFile: storage.getItem(STORAGE_KEYS.currentFile),
  };
}

export const STORE_FAILED = "Failed to store interface state:";

function isQuotaError(error: unknown): boolean {
  return error instanceof DOMException && (error.name === "QuotaExceededError" || error.code === 22);
}

export interface StateWriter {
  /** Stores `value` under `key`; false when the storage refused it (the previous value then stays). */
  write(key: StorageKey, value: string): boolean;
  remove(key: StorageKey): void;
}

/**
 * A writer over `storage`. The tab list holds no texts, but a storage filled
 * by other keys can still refuse it; the interface then keeps running on its
 * in-memory state, the last list that fitted stays stored, and
 * `onTabsNotKept` is called once so the user can be told.
 */
export function createStateWriter(storage: Pick<Storage, "setItem" | "removeItem">, onTabsNotKept: () => void): StateWriter {
  let told = false;
  return {
    write(key, value) {
      try {
        storage.setItem(key, value);
        return true;
      } catch (error) {
        console.error(STORE_FAILED, key, error);
        if (key === STORAGE_KEYS.openFiles && isQuotaError(error) && !told) {
          told = true;
          onTabsNotKept();
        }
        return false;
      }
    },
    remove(key) {
      storage.removeItem(key);
    },
  };
}

export const TABS_NOT_KEPT_TITLE = "Quillory - Storage Full";
export const TABS_NOT_KEPT_MESSAGE =
  "The unsaved text of your open tabs is too large to be kept until the next start. Save your documents to keep your changes.";
