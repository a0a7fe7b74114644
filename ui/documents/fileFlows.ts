// Opening, saving and closing documents. Each flow waits on dialogs and
// backend commands; whenever it resumes it asks the host for the tab list
// as it is at that moment and finds its tabs by id, never by an index or a
// list taken before the wait. The host (the application component) owns the
// state and the editor; these functions only decide, with the pure steps
// of documentFiles.ts.

import type { DialogFilter, DiskVersion, VersionedText } from "../platform/backend";
import { isFileChangedOnDisk, isNotFound } from "../platform/diskFiles";
import type { Caret } from "./caretPlacement";
import {
  DOCUMENT_FILTER,
  DEFAULT_FILE_NAME,
  closingRecords,
  documentToSave,
  findById,
  isSupportedDocument,
  parentFolder,
  type Closable,
  type DocumentToSave,
  type SaveOrigin,
} from "./documentFiles";
import { displayFileName } from "./fileName";
import {
  CANNOT_OPEN_FILE_TITLE,
  SAVE_FAILED_TITLE,
  UNSAVED_CHANGES_BUTTONS,
  UNSAVED_CHANGES_TITLE,
  UNSUPPORTED_FILE_MESSAGE,
  UNSUPPORTED_FILE_TITLE,
  cannotOpenFileMessage,
  saveFailedMessage,
  unsavedChangesMessage,
} from "./fileMessages";
import { encodeText } from "./lineEndings";
import { createFileDocument, isEditableDocument, isSpecialTab, type DiskNotice } from "./openFile";
import { headingLine } from "./outline";
import { isPicturePath } from "./pictureFlows";
import { closeTabRule, closeTabsRule, tabsToClose, type CloseMode, type TabsState } from "./tabModel";

export const OPEN_FAILED = "Failed to open files:";
export const SAVE_FAILED = "Failed to save file:";
export const ASK_FAILED = "Failed to ask about unsaved changes:";
export const MESSAGE_FAILED = "Failed to show a message:";

export interface FlowHost {
  dialog: {
    open(options: {
      multiple?: boolean;
      directory?: boolean;
      filters?: DialogFilter[];
    }): Promise<string[] | string | null>;
    save(options: { filters?: DialogFilter[]; defaultPath?: string }): Promise<string | null>;
    choose<B extends string>(
      message: string,
      options: { title?: string; kind?: "info" | "warning" | "error"; buttons: readonly B[] },
    ): Promise<B | null>;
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
  /** Whether `path` names a folder that can be listed. */
  folderExists(path: string): Promise<boolean>;
  /**
   * Paths whose failed autosave the user has been told about: autosave
   * failures are shown once per file, until a save of it succeeds.
   */
  autosaveFailuresShown: Set<string>;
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

/** Shows an error message; a message that cannot be shown is logged. */
async function showError(host: FlowHost, message: string, title: string): Promise<void> {
  try {
    await host.dialog.message(message, { title, kind: "error" });
  } catch (error) {
    console.error(MESSAGE_FAILED, error);
  }
}

export interface OpenOptions {
  /** 1-based line for the caret when exactly one path is opened. */
  line?: number;
  /**
   * A path that does not exist yet, in a folder that does, opens as a new
   * empty document with that path; its first save creates the file.
   */
  missingIsNew?: boolean;
}

/**
 * Opens `path`, or the files chosen in the open dialog without one. A file
 * already open only has its tab activated. When a file cannot be read the
 * batch is abandoned and the user is told which file and why.
 */
export async function openDocuments(host: FlowHost, path?: string, options: OpenOptions = {}): Promise<void> {
  const { line } = options;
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

  const read = new Map<string, VersionedText | null>();
  for (const p of paths) {
    if (read.has(p) || host.tabs().openFiles.some((tab) => tab.path === p)) continue;
    try {
      read.set(p, await host.readFile(p));
    } catch (error) {
      if (options.missingIsNew && isNotFound(error)) {
        if (await host.folderExists(parentFolder(p))) {
          read.set(p, null);
          continue;
        }
      }
      console.error(OPEN_FAILED, error);
      await showError(host, cannotOpenFileMessage(p, error), CANNOT_OPEN_FILE_TITLE);
      return;
    }
    host.addRecentFile(p);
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
    // A file still to be created has no version: its first save writes whatever is there.
    openFiles.push(createFileDocument(p, file?.content ?? "", withLine ? line - 1 : 0, file?.version, file?.encoding));
    candidate = openFiles.length - 1;
  }
  if (candidate < 0) return;
  host.commit({ openFiles, activeFileIndex: candidate }, withLine ? { line } : "start");
}

/**
 * Opens the document a link in the preview leads to, or switches to its tab,
 * with the caret on the heading `anchor` names when it has one. A file that
 * cannot be read is reported to the user. True when it is shown.
 */
export async function openLinkedDocument(host: FlowHost, path: string, anchor?: string): Promise<boolean> {
  let text = host.tabs().openFiles.find((tab) => tab.path === path)?.content;
  if (text === undefined) {
    try {
      text = (await host.readFile(path)).content;
    } catch (error) {
      await host.dialog.message(cannotOpenFileMessage(path, error), { title: CANNOT_OPEN_FILE_TITLE, kind: "error" });
      return false;
    }
  }
  const line = anchor ? headingLine(text, anchor) : null;
  await openDocuments(host, path, line === null ? {} : { line: line + 1 });
  return true;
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

/**
 * Writes `doc.text` in the file's format, asking for a path when the
 * document has none. Resolves to the path written (the document's id from
 * then on), or null when the dialog was cancelled or the write failed; the
 * document then keeps its unsaved changes, and a failed write is shown.
 *
 * A file that another program changed since the tab last read or wrote it
 * is never replaced unasked: a save by the user asks first, an automatic
 * one leaves the file alone and shows the bar instead. Nor does an
 * automatic save write a text restored from its draft before the user has
 * typed in it.
 */
export async function saveDocument(
  host: FlowHost,
  doc: DocumentToSave,
  origin: SaveOrigin = "user",
): Promise<string | null> {
  const automatic = origin === "autosave";
  let path = doc.path;
  try {
    if (!path) {
      if (automatic) return null;
      path = await host.dialog.save({
        filters: [DOCUMENT_FILTER],
        defaultPath: await chooseDefaultSavePath(host.paths),
      });
      if (!path) return null;
    }
  } catch (error) {
    console.error(SAVE_FAILED, error);
    return null;
  }
  const bytes = encodeText(doc.text, doc.format);
  let version: DiskVersion;
  try {
    // Save As writes to a new path: the tab's version is that of its old file.
    const tab = host.tabs().openFiles.find((t) => t.id === doc.id && t.path === path);
    if (automatic && (tab?.diskNotice || tab?.restoredDraft)) return null;
    let expected = tab?.diskVersion ?? null;
    if (tab?.diskNotice === "changed") {
      if (!(await host.confirmOverwrite(displayFileName(path)))) return null;
      expected = null;
    }
    try {
      version = await host.writeFile(path, bytes, expected);
    } catch (error) {
      if (!isFileChangedOnDisk(error) || !tab) throw error;
      host.noteDisk(doc.id, "changed");
      if (automatic || !(await host.confirmOverwrite(displayFileName(path)))) return null;
      version = await host.writeFile(path, bytes, null);
    }
  } catch (error) {
    console.error(SAVE_FAILED, error);
    const shown = host.autosaveFailuresShown;
    if (origin === "user" || !shown.has(path)) {
      if (origin === "autosave") shown.add(path);
      await showError(host, saveFailedMessage(path, error), SAVE_FAILED_TITLE);
    }
    return null;
  }
  host.autosaveFailuresShown.delete(path);
  host.saved(doc.id, path, doc.text, version);
  host.addRecentFile(path);
  return path;
}

/** Saves the active document with the text the editor holds; a special tab has nothing to save. */
export async function saveActiveDocument(host: FlowHost, origin: SaveOrigin = "user"): Promise<string | null> {
  const { openFiles, activeFileIndex } = host.tabs();
  const tab = openFiles[activeFileIndex];
  if (!isEditableDocument(tab)) return null;
  const { text, path } = host.editing();
  return saveDocument(host, documentToSave(tab, text, path), origin);
}

/**
 * Saves the active document, named or not, under a path chosen in the save
 * dialog (offering its own path); the tab then belongs to the new path.
 */
export async function saveActiveDocumentAs(host: FlowHost): Promise<string | null> {
  const { openFiles, activeFileIndex } = host.tabs();
  const tab = openFiles[activeFileIndex];
  if (!isEditableDocument(tab)) return null;
  let chosen: string | null;
  try {
    const defaultPath = tab.path ?? (await chooseDefaultSavePath(host.paths));
    chosen = await host.dialog.save({ filters: [DOCUMENT_FILTER], defaultPath });
  } catch (error) {
    console.error(SAVE_FAILED, error);
    return null;
  }
  if (!chosen) return null;
  const { text } = host.editing();
  return saveDocument(host, documentToSave(tab, text, chosen));
}

/** Shows the tab `id` in the editor (for its question or its save); false when it no longer exists. */
function show(host: FlowHost, id: string): boolean {
  const { openFiles, activeFileIndex } = host.tabs();
  const index = openFiles.findIndex(findById(id));
  if (index < 0) return false;
  if (index !== activeFileIndex) host.commit({ openFiles, activeFileIndex: index }, "selection");
  return true;
}

/** What the close question settled for one tab: close it, keep it open, or stop the whole close. */
type Settled = Closable | "keep" | "cancel";

/**
 * The unsaved-changes question for the tab `id` and, on "Save", its save.
 * A cancelled save dialog or a failed save keeps the tab with the text the
 * user asked to keep; "Cancel", Escape or closing the question stops the
 * close.
 */
async function settleUnsaved(host: FlowHost, id: string): Promise<Settled> {
  const tab = host.tabs().openFiles.find(findById(id));
  if (!tab) return "keep";
  if (!tab.hasUnsavedChanges) return { id, discard: false };
  // Its unsaved text is still being read back: nothing to save or discard yet.
  if (tab.loading) return "keep";
  let answer: (typeof UNSAVED_CHANGES_BUTTONS)[number] | null;
  try {
    answer = await host.dialog.choose(unsavedChangesMessage(displayFileName(tab.path)), {
      title: UNSAVED_CHANGES_TITLE,
      kind: "warning",
      buttons: UNSAVED_CHANGES_BUTTONS,
    });
  } catch (error) {
    console.error(ASK_FAILED, error);
    return "cancel";
  }
  if (answer === "Don't Save") return { id, discard: true };
  if (answer !== "Save") return "cancel";
  if (!show(host, id)) return "keep";
  const shown = host.tabs().openFiles.find(findById(id));
  if (!shown) return "keep";
  const path = await saveDocument(host, documentToSave(shown, shown.content));
  return path === null ? "keep" : { id: path, discard: false };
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

  const settled = await settleUnsaved(host, tab.id);

  const { openFiles } = host.tabs();
  const previousActive = activeId === null ? -1 : openFiles.findIndex(findById(activeId));
  const [closing] = typeof settled === "string" ? [] : closingRecords(openFiles, [settled]);
  if (closing === undefined) {
    // Kept open: return to the tab the user was on.
    if (previousActive >= 0) commitAfterClose(host, { openFiles, activeFileIndex: previousActive });
    return;
  }
  const closingIndex = openFiles.indexOf(closing);
  commitAfterClose(host, closeTabRule(openFiles, closingIndex, previousActive >= 0 ? previousActive : closingIndex));
}

/**
 * Closes every tab ("all"), those left or right of `index`, or all but it,
 * asking for each unsaved one in turn. "Cancel" on any question stops the
 * whole close: no tab is closed, and the tab the user was on is shown again.
 */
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
    const settled = await settleUnsaved(host, id);
    if (settled === "cancel") {
      const { openFiles } = host.tabs();
      const previousActive = activeId === null ? -1 : openFiles.findIndex(findById(activeId));
      if (previousActive >= 0) commitAfterClose(host, { openFiles, activeFileIndex: previousActive });
      return;
    }
    if (settled !== "keep") closables.push(settled);
  }

  const { openFiles } = host.tabs();
  commitAfterClose(
    host,
    closeTabsRule(openFiles, closingRecords(openFiles, closables), activeId, start.activeFileIndex),
  );
}

/** The first dropped path, opened when it is a document, refused with a message otherwise. */
export async function openDroppedPaths(
  host: FlowHost,
  paths: readonly string[],
  addPictures: (paths: readonly string[]) => Promise<void> = async () => undefined,
): Promise<void> {
  const [first] = paths;
  if (first === undefined) return;
  // Pictures dropped on a document go into it; a Markdown file opens.
  const pictures = paths.filter(isPicturePath);
  const active = host.tabs().openFiles[host.tabs().activeFileIndex];
  if (!isSupportedDocument(first) && pictures.length > 0 && active && !isSpecialTab(active)) {
    await addPictures(pictures);
    return;
  }
  if (isSupportedDocument(first)) {
    await openDocuments(host, first);
    return;
  }
  await host.dialog.message(UNSUPPORTED_FILE_MESSAGE, { title: UNSUPPORTED_FILE_TITLE, kind: "error" });
}
