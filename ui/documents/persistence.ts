// The interface's state in the webview's local storage: the keys, how each
// stored string is read back (with the defaults a missing or unreadable
// value gives), and a writer that survives a full storage. Reading is
// synchronous so the first screen already has the last state.

import { PREFERENCE_STORAGE_KEYS, type StoredPreferences } from "../preferences/userSettings";
import { readStoredPreferences } from "../preferences/storedPreferences";
import { decodeText, type TextFormat } from "./lineEndings";
import { isSpecialTab, withFormat, type OpenFile } from "./openFile";

/** A text still holding a carriage return or a byte order mark, as a file may. */
const hasFileForm = (text: string) => text.includes("\r") || text.startsWith("\uFEFF");

/** The preferences' keys come from the settings table. */
export const STORAGE_KEYS = {
  openFiles: "quillory-open-files",
  activeFileIndex: "quillory-active-file-index",
  currentFile: "quillory-current-file",
  ...PREFERENCE_STORAGE_KEYS,
} as const;

export type StorageKey = (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS];

export interface StoredState {
  preferences: StoredPreferences;
  openFiles: OpenFile[];
  activeFileIndex: number;
  /** The single file to reopen when no tabs were stored. */
  currentFile: string | null;
}

type Reader = Pick<Storage, "getItem">;

/** Leading decimal digits, as "12px" gives 12; a value without any gives the fallback. */
export function readInteger(storage: Reader, key: StorageKey, fallback: number): number {
  const raw = storage.getItem(key);
  const value = raw === null ? NaN : Number.parseInt(raw, 10);
  return Number.isNaN(value) ? fallback : value;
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
  else if (
    typeof version?.size === "number" &&
    typeof version.modified === "number" &&
    typeof version.hash === "string"
  )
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
export function storedRecord(
  tab: OpenFile,
): Omit<OpenFile, "content" | "lastSavedContent" | "loading" | "restoredDraft"> {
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
  const openFiles = readOpenFiles(storage);
  const activeFileIndex = readInteger(storage, STORAGE_KEYS.activeFileIndex, 0);
  return {
    preferences: readStoredPreferences(storage),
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
 * A writer over `storage`. The tab list carries the full text of every open
 * document and can outgrow the storage; when that write is refused the
 * interface keeps running on its in-memory state, the last list that fitted
 * stays stored, and `onTabsNotKept` is called once so the user can be told.
 */
export function createStateWriter(
  storage: Pick<Storage, "setItem" | "removeItem">,
  onTabsNotKept: () => void,
): StateWriter {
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
