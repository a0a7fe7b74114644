// Opening, saving and closing documents. Each flow waits on dialogs and
// backend commands; whenever it resumes it asks the host for the tab list
// as it is at that moment and finds its tabs by id, never by an index or a
// list taken before the wait. The host (the application component) owns the
// state and the editor; these functions only decide.

import type { DialogFilter } from "../platform/services";
import { isFileChangedOnDisk, type VersionedText } from "../platform/diskFiles";
import { displayFileName } from "./fileName";
import { createFileDocument, isSpecialTab, type DiskNotice, type DiskVersion, type OpenFile } from "./openFile";
import { closeTabRule, closeTabsRule, tabsToClose, type CloseMode, type TabsState } from "./tabModel";

export const DOCUMENT_EXTENSIONS = ["md", "mkd", "mdwn", "mdown", "mdtxt", "mdtext", "markdown", "text", "txt"] as const;
export const DOCUMENT_FILTER: DialogFilter = { name: "Markdown & Text", extensions: [...DOCUMENT_EXTENSIONS] };
export const DEFAULT_FILE_NAME = "Untitled.md";

export const UNSUPPORTED_FILE_TITLE = "Unsupported File";
export const UNSUPPORTED_FILE_MESSAGE = `Unsupported file type. Supported: ${DOCUMENT_EXTENSIONS.map((e) => `.${e}`).join(", ")}`;
export const UNSAVED_CHANGES_TITLE = "Quillory - Unsaved Changes";
export const FILE_CHANGED_TITLE = "Quillory - File Changed";

export function fileChangedMessage(name: string): string {
  return `"${name}" was changed by another program. Overwrite it with your version?`;
}

export function unsavedChangesMessage(name: string): string {
  return `File "${name}" has unsaved changes. Save before closing?`;
}

export const OPEN_FAILED = "Failed to open files:";
export const SAVE_FAILED = "Failed to save file:";
export const ASK_FAILED = "Failed to ask about unsaved changes:";

export function isSupportedDocument(path: string): boolean {
  const lower = path.toLowerCase();
  return DOCUMENT_EXTENSIONS.some((ext) => lower.endsWith(`.${ext}`));
}

/** Where the caret goes when a tab is entered. */
export type Caret =
  /** 1-based line: caret at its start, view centred on it. */
  | { line: number }
  /** Offset 0, scrolled to the top. */
  | "start"
  /** The record's own selection, as switching tabs does. */
  | "selection";

export interface FlowHost {
  dialog: {
    open(options: { multiple?: boolean; directory?: boolean; filters?: DialogFilter[] }): Promise<string[] | string | null>;
    save(options: { filters?: DialogFilter[]; defaultPath?: string }): Promise<string | null>;
    ask(message: string, options: { title?: string; kind?: "info" | "warning" | "error" }): Promise<boolean>;
    message(message: string, options: { title?: string; kind?: "info" | "warning" | "error" }): Promise<unknown>;
  };
  paths: {
    documentDir(): Promise<string>;
    homeDir(): Promise<string>;
    join(...parts: string[]): Promise<string>;
  };
  readFile(path: string): Promise<VersionedText>;
  /** Writes unless the file is no longer `expected` (null: whatever it is); resolves to the version written. */
  writeFile(path: string, content: string, expected: DiskVersion | null): Promise<DiskVersion>;
  /** The question before replacing a file another program changed: true for "Overwrite". */
  confirmOverwrite(name: string): Promise<boolean>;
  /** Shows the bar about the file on disk above the document `id`. */
  noteDisk(id: string, notice: DiskNotice): void;
  /** The tab list and active index as they are now. */
  tabs(): TabsState;
  /** The text the editor holds now and the active document's path (`editorText`, `currentPath`). */
  editing(): { text: string; path: string | null };
  /**
   * Replaces the list and the active index. With `enter`, the active tab is
   * loaded into the editing state as switching does (without the autosave of
   * the tab being left), its preview rendered at once, and the caret placed
   * as `enter` says once the editor has the focus. Without it the editor
   * keeps the document it shows, which must be the active one.
   */
  commit(state: TabsState, enter?: Caret): void;
  /** After a save of the document `id`: its record and, if it is active, the editing state. */
  saved(id: string, path: string, text: string, version: DiskVersion): void;
  addRecentFile(path: string): void;
}

/**
 * Opens `path`, or the files chosen in the open dialog without one. A file
 * already open only has its tab activated. `line` (1-based) places the caret
 * when exactly one path is opened.
 */
export async function openDocuments(host: FlowHost, path?: string, line?: number): Promise<void> {
  let paths: string[];
  if (path !== undefined) {
    paths = [path];
  } else {
    const chosen = await host.dialog.open({ multiple: true, directory: false, filters: [DOCUMENT_FILTER] });
    if (chosen === null) return;
    paths = Array.isArray(chosen) ? chosen : [chosen];
  }
  if (paths.length === 0) return;
  const withLine = line !== undefined && paths.length === 1;

  const read = new Map<string, VersionedText>();
  try {
    for (const p of paths) {
      if (read.has(p) || host.tabs().openFiles.some((tab) => tab.path === p)) continue;
      read.set(p, await host.readFile(p));
      host.addRecentFile(p);
    }
  } catch (error) {
    console.error(OPEN_FAILED, error);
    return;
  }

  // Merge into the list as it is now: edits made while reading are kept.
  const openFiles = [...host.tabs().openFiles];
  let candidate = -1;
  for (const p of paths) {
    const existing = openFiles.findIndex((tab) => tab.path === p);
    if (existing >= 0) {
      candidate = existing;
      continue;
    }
    const file = read.get(p);
    if (file === undefined) continue;
    openFiles.push(createFileDocument(p, file.content, withLine ? line - 1 : 0, file.version, file.encoding));
    candidate = openFiles.length - 1;
  }
  if (candidate < 0) return;
  host.commit({ openFiles, activeFileIndex: candidate }, withLine ? { line } : "start");
}

/** Builds the save dialog's default: "Untitled.md" in the documents folder, else the home folder, else none. */
export async function chooseDefaultSavePath(paths: FlowHost["paths"]): Promise<string | undefined> {
  for (const dir of [paths.documentDir, paths.homeDir]) {
    try {
      return await paths.join(await dir(), DEFAULT_FILE_NAME);
    } catch {
      // This folder cannot be determined; try the next.
    }
  }
  return undefined;
}

export interface DocumentToSave {
  id: string;
  path: string | null;
  text: string;
}

/**
 * Writes `doc.text`, asking for a path when the document has none. Resolves
 * to the path written (the document's id from then on), or null when the
 * dialog was cancelled or the write failed; the document then keeps its
 * unsaved changes.
 *
 * A file that another program changed since the tab last read or wrote it
 * is never replaced unasked: a save by the user asks first, an automatic
 * one leaves the file alone and shows the bar instead.
 */
export async function saveDocument(host: FlowHost, doc: DocumentToSave, automatic = false): Promise<string | null> {
  try {
    let path = doc.path;
    if (!path) {
      if (automatic) return null;
      path = await host.dialog.save({ filters: [DOCUMENT_FILTER], defaultPath: await chooseDefaultSavePath(host.paths) });
      if (!path) return null;
    }
    const tab = host.tabs().openFiles.find((t) => t.id === doc.id && t.path === path);
    if (automatic && tab?.diskNotice) return null;
    let expected = tab?.diskVersion ?? null;
    if (tab?.diskNotice === "changed") {
      if (!(await host.confirmOverwrite(displayFileName(path)))) return null;
      expected = null;
    }
    let version: DiskVersion;
    try {
      version = await host.writeFile(path, doc.text, expected);
    } catch (error) {
      if (!isFileChangedOnDisk(error) || !tab) throw error;
      host.noteDisk(doc.id, "changed");
      if (automatic || !(await host.confirmOverwrite(displayFileName(path)))) return null;
      version = await host.writeFile(path, doc.text, null);
    }
    host.saved(doc.id, path, doc.text, version);
    host.addRecentFile(path);
    return path;
  } catch (error) {
    console.error(SAVE_FAILED, error);
    return null;
  }
}

/** Saves the active document with the text the editor holds; a special tab has nothing to save. */
export async function saveActiveDocument(host: FlowHost, automatic = false): Promise<string | null> {
  const { openFiles, activeFileIndex } = host.tabs();
  const tab = openFiles[activeFileIndex];
  if (!tab || isSpecialTab(tab)) return null;
  const { text, path } = host.editing();
  return saveDocument(host, { id: tab.id, path, text }, automatic);
}

/**
 * The list after the document `id` was written to `path` with `text`: its
 * record takes the path as path and id and the text as saved text, and stays
 * unsaved only when its content has moved on since the save began.
 */
export function applySave(
  openFiles: readonly OpenFile[],
  id: string,
  path: string,
  text: string,
  diskVersion: DiskVersion,
): OpenFile[] {
  const index = openFiles.findIndex((tab) => tab.id === id);
  if (index < 0) return [...openFiles];
  const list = [...openFiles];
  const { diskNotice: _shown, ...tab } = list[index];
  list[index] = { ...tab, id: path, path, lastSavedContent: text, hasUnsavedChanges: tab.content !== text, diskVersion };
  return list;
}

function findById(id: string): (tab: OpenFile) => boolean {
  return (tab) => tab.id === id;
}

/** Shows the tab `id` in the editor (for its question or its save); false when it no longer exists. */
function show(host: FlowHost, id: string): boolean {
  const { openFiles, activeFileIndex } = host.tabs();
  const index = openFiles.findIndex(findById(id));
  if (index < 0) return false;
  if (index !== activeFileIndex) host.commit({ openFiles, activeFileIndex: index }, "selection");
  return true;
}

/**
 * A tab that may be closed, found again by id. `discard` is true when the
 * user answered no to saving it; any other tab is closed only while it has
 * no unsaved changes, so a tab is never dropped with text nobody was asked
 * about (ids are not unique: saving an untitled document to a path another
 * tab holds gives both that id).
 */
interface Closable {
  id: string;
  discard: boolean;
}

/**
 * The unsaved-changes question for the tab `id` and, on yes, its save.
 * Resolves to the tab to close, or null when it must stay open: a cancelled
 * save dialog or a failed save keeps the text the user asked to keep.
 */
async function settleUnsaved(host: FlowHost, id: string): Promise<Closable | null> {
  const tab = host.tabs().openFiles.find(findById(id));
  if (!tab) return null;
  if (!tab.hasUnsavedChanges) return { id, discard: false };
  let yes: boolean;
  try {
    yes = await host.dialog.ask(unsavedChangesMessage(displayFileName(tab.path)), {
      title: UNSAVED_CHANGES_TITLE,
      kind: "warning",
    });
  } catch (error) {
    console.error(ASK_FAILED, error);
    return null;
  }
  if (!yes) return { id, discard: true };
  if (!show(host, id)) return null;
  const shown = host.tabs().openFiles.find(findById(id));
  if (!shown) return null;
  const path = await saveDocument(host, { id, path: shown.path, text: shown.content });
  return path === null ? null : { id: path, discard: false };
}

/** The records of `closables` in `openFiles`, each tab taken at most once. */
function resolve(openFiles: readonly OpenFile[], closables: readonly Closable[]): Set<OpenFile> {
  const found = new Set<OpenFile>();
  for (const { id, discard } of closables) {
    const tab = openFiles.find((t) => t.id === id && !found.has(t) && (discard || !t.hasUnsavedChanges));
    if (tab) found.add(tab);
  }
  return found;
}

/** Applies `state`, reloading the editor only when its active tab is not the document shown now. */
function commitAfterClose(host: FlowHost, state: TabsState): void {
  const before = host.tabs();
  const shown = before.openFiles[before.activeFileIndex];
  const next = state.openFiles[state.activeFileIndex];
  host.commit(state, next === shown ? undefined : "selection");
}

/** Closes the tab at `index`, asking first when it has unsaved changes. */
export async function closeTabAt(host: FlowHost, index: number): Promise<void> {
  const start = host.tabs();
  const tab = start.openFiles[index];
  if (!tab) return;
  const activeId = start.openFiles[start.activeFileIndex]?.id ?? null;

  const closable = await settleUnsaved(host, tab.id);

  const { openFiles } = host.tabs();
  const previousActive = activeId === null ? -1 : openFiles.findIndex(findById(activeId));
  const [closing] = closable === null ? [] : resolve(openFiles, [closable]);
  if (closing === undefined) {
    // Kept open: return to the tab the user was on.
    if (previousActive >= 0) commitAfterClose(host, { openFiles, activeFileIndex: previousActive });
    return;
  }
  const closingIndex = openFiles.indexOf(closing);
  commitAfterClose(host, closeTabRule(openFiles, closingIndex, previousActive >= 0 ? previousActive : closingIndex));
}

/** Closes every tab ("all"), those left or right of `index`, or all but it, asking for each unsaved one in turn. */
export async function closeTabs(host: FlowHost, mode: CloseMode, index: number): Promise<void> {
  const start = host.tabs();
  const targets = tabsToClose(start.openFiles, mode, index).map((tab) => tab.id);
  if (targets.length === 0) return;
  const activeId = start.openFiles[start.activeFileIndex]?.id ?? null;

  const closables: Closable[] = [];
  for (const id of targets) {
    const tab = host.tabs().openFiles.find(findById(id));
    if (!tab) continue;
    if (tab.hasUnsavedChanges && !show(host, id)) continue;
    const closable = await settleUnsaved(host, id);
    if (closable !== null) closables.push(closable);
  }

  const { openFiles } = host.tabs();
  commitAfterClose(host, closeTabsRule(openFiles, resolve(openFiles, closables), activeId, start.activeFileIndex));
}

/** The first dropped path, opened when it is a document, refused with a message otherwise. */
export async function openDroppedPaths(host: FlowHost, paths: readonly string[]): Promise<void> {
  const [first] = paths;
  if (first === undefined) return;
  if (isSupportedDocument(first)) {
    await openDocuments(host, first);
    return;
  }
  await host.dialog.message(UNSUPPORTED_FILE_MESSAGE, { title: UNSUPPORTED_FILE_TITLE, kind: "error" });
}
