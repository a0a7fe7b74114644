// The pure side of opening, saving and closing documents: which files are
// documents, what a save writes and how the tab list takes it, and which
// tabs a close may drop. The flows that wait on dialogs and the disk, and
// call these, are in fileFlows.ts.

import type { DialogFilter, DiskVersion } from "../platform/backend";
import type { TextFormat } from "./lineEndings";
import { formatOf, type OpenFile } from "./openFile";

export const DOCUMENT_EXTENSIONS = [
  "md",
  "mkd",
  "mdwn",
  "mdown",
  "mdtxt",
  "mdtext",
  "markdown",
  "text",
  "txt",
] as const;
export const DOCUMENT_FILTER: DialogFilter = { name: "Markdown & Text", extensions: [...DOCUMENT_EXTENSIONS] };
export const DEFAULT_FILE_NAME = "Untitled.md";

export function isSupportedDocument(path: string): boolean {
  const lower = path.toLowerCase();
  return DOCUMENT_EXTENSIONS.some((ext) => lower.endsWith(`.${ext}`));
}

/** The folder that holds `path`; "/" for a path at the root. */
export function parentFolder(path: string): string {
  const cut = path.lastIndexOf("/");
  return cut <= 0 ? "/" : path.slice(0, cut);
}

export interface DocumentToSave {
  id: string;
  path: string | null;
  /** The editor's text (line feeds only). */
  text: string;
  /** How the file writes it: its line break and byte order mark. */
  format: TextFormat;
}

/** What saving the document `tab` with the text `text` writes and how. */
export function documentToSave(tab: OpenFile, text: string, path: string | null = tab.path): DocumentToSave {
  return { id: tab.id, path, text, format: formatOf(tab) };
}

/** Who asked for a save: autosave failures are shown once per file. */
export type SaveOrigin = "user" | "autosave";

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
  list[index] = {
    ...tab,
    id: path,
    path,
    lastSavedContent: text,
    hasUnsavedChanges: tab.content !== text,
    diskVersion,
  };
  return list;
}

/** Finds a tab by its id. */
export function findById(id: string): (tab: OpenFile) => boolean {
  return (tab) => tab.id === id;
}

/**
 * A tab that may be closed, found again by id. `discard` is true when the
 * user answered no to saving it; any other tab is closed only while it has
 * no unsaved changes, so a tab is never dropped with text nobody was asked
 * about (ids are not unique: saving an untitled document to a path another
 * tab holds gives both that id).
 */
export interface Closable {
  id: string;
  discard: boolean;
}

/** The records of `closables` in `openFiles`, each tab taken at most once. */
export function closingRecords(openFiles: readonly OpenFile[], closables: readonly Closable[]): Set<OpenFile> {
  const found = new Set<OpenFile>();
  for (const { id, discard } of closables) {
    const tab = openFiles.find((t) => t.id === id && !found.has(t) && (discard || !t.hasUnsavedChanges));
    if (tab) found.add(tab);
  }
  return found;
}
