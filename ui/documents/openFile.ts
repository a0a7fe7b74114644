// The record of one tab: a Markdown document (file-backed or untitled) or one
// of the three special pages. The persisted tab list stores these records as
// they are, so the field names are part of the stored format.

import type { DiskVersion } from "../platform/backend";
import { decodeText, type TextFormat } from "./lineEndings";

export interface Selection {
  start: number;
  end: number;
}

/** What the bar above the editor says about the tab's file on disk. */
export type DiskNotice = "changed" | "deleted";

export interface OpenFile {
  /** A file's path, "untitled-<ms>" for a new document, or the special kind. Not guaranteed unique. */
  id: string;
  path: string | null;
  /** The current text, unsaved edits included, with line feeds only; always empty for special tabs. */
  content: string;
  /** The text as last read or written, in the same form as `content`. */
  lastSavedContent: string;
  hasUnsavedChanges: boolean;
  /** Offsets in UTF-16 code units, as the text area counts them. */
  selection: Selection;
  /** Zero-based line of the caret. */
  activeLine: number;
  /**
   * The file's version when this tab last read or wrote it; a save refuses
   * to replace any other. Null when the next save writes whatever is on disk
   * (the user kept their version, or the file went away); absent for
   * untitled documents and records stored before versions were kept.
   */
  diskVersion?: DiskVersion | null;
  /** Set while the bar above the editor tells of a change on disk. */
  diskNotice?: DiskNotice;
  /**
   * The encoding the file was read in and is saved in, when not UTF-8 (ICU's
   * name, for example "windows-1252" or "UTF-16LE"); absent for UTF-8.
   */
  encoding?: string;
  /** The file's line break when it is not a line feed (absent: line feeds). */
  lineEnding?: "\r\n" | "\r";
  /** Present when the file starts with a byte order mark, which `content` leaves out. */
  bom?: true;
  /**
   * Present while a tab restored at start waits for its text (its draft or
   * its file): it is neither edited nor saved meanwhile. Never stored.
   */
  loading?: true;
  /**
   * Present on a document whose text came back from its draft at start,
   * until the user edits it: autosave leaves its file alone meanwhile, so
   * that a text nobody has typed in since is never written over the file
   * unasked. Never stored.
   */
  restoredDraft?: true;
  isSettings?: boolean;
  isWelcome?: boolean;
  isGlobalSearch?: boolean;
}

/** The special kinds double as the ids of their tabs. */
export type SpecialKind = "settings" | "welcome" | "global-search";

const FLAG: Record<SpecialKind, "isSettings" | "isWelcome" | "isGlobalSearch"> = {
  settings: "isSettings",
  welcome: "isWelcome",
  "global-search": "isGlobalSearch",
};

export const UNTITLED_ID_PREFIX = "untitled-";

export function specialKindOf(tab: OpenFile): SpecialKind | null {
  if (tab.isSettings) return "settings";
  if (tab.isWelcome) return "welcome";
  if (tab.isGlobalSearch) return "global-search";
  return null;
}

export function isSpecialTab(tab: OpenFile): boolean {
  return specialKindOf(tab) !== null;
}

/** A document whose text may be edited and saved: not a special tab, not still loading. */
export function isEditableDocument(tab: OpenFile | undefined): tab is OpenFile {
  return tab !== undefined && !isSpecialTab(tab) && tab.loading !== true;
}

export function createUntitledDocument(nowMs: number = Date.now()): OpenFile {
  return {
    id: `${UNTITLED_ID_PREFIX}${nowMs}`,
    path: null,
    content: "",
    lastSavedContent: "",
    hasUnsavedChanges: false,
    selection: { start: 0, end: 0 },
    activeLine: 0,
  };
}

/** How the document's file writes its text. */
export function formatOf(tab: Pick<OpenFile, "lineEnding" | "bom">): TextFormat {
  return { lineEnding: tab.lineEnding ?? "\n", bom: tab.bom === true };
}

/** `tab` with the format fields of `format` (absent when plain). */
export function withFormat<T extends OpenFile>(tab: T, format: TextFormat): T {
  const next = { ...tab };
  delete next.lineEnding;
  delete next.bom;
  if (format.lineEnding !== "\n") next.lineEnding = format.lineEnding;
  if (format.bom) next.bom = true;
  return next;
}

/**
 * A document just read from `path`, given the file's text as read: the
 * editor's form of it is both the current and the saved text, and the
 * record keeps the file's line break and byte order mark.
 */
export function createFileDocument(
  path: string,
  fileText: string,
  activeLine = 0,
  diskVersion?: DiskVersion,
  encoding?: string,
): OpenFile {
  const { text, format } = decodeText(fileText);
  const tab: OpenFile = {
    id: path,
    path,
    content: text,
    lastSavedContent: text,
    hasUnsavedChanges: false,
    selection: { start: 0, end: 0 },
    activeLine,
    ...(diskVersion ? { diskVersion } : {}),
    ...(encoding ? { encoding } : {}),
  };
  return withFormat(tab, format);
}

export function sameDiskContent(a: DiskVersion | null | undefined, b: DiskVersion | null | undefined): boolean {
  return !!a && !!b && a.size === b.size && a.hash === b.hash;
}

export function createSpecialTab(kind: SpecialKind): OpenFile {
  return {
    id: kind,
    path: null,
    content: "",
    lastSavedContent: "",
    hasUnsavedChanges: false,
    selection: { start: 0, end: 0 },
    activeLine: 0,
    [FLAG[kind]]: true,
  };
}
