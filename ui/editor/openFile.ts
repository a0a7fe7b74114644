// The record of one tab: a Markdown document (file-backed or untitled) or one
// of the three special pages. The persisted tab list stores these records as
// they are, so the field names are part of the stored format.

export interface Selection {
  start: number;
  end: number;
}

export interface OpenFile {
  /** A file's path, "untitled-<ms>" for a new document, or the special kind. Not guaranteed unique. */
  id: string;
  path: string | null;
  /** The current text, unsaved edits included; always empty for special tabs. */
  content: string;
  lastSavedContent: string;
  hasUnsavedChanges: boolean;
  /** Offsets in UTF-16 code units, as the text area counts them. */
  selection: Selection;
  /** Zero-based line of the caret. */
  activeLine: number;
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

/** A document just read from `path`: its text is both the current and the saved text. */
export function createFileDocument(path: string, content: string, activeLine = 0): OpenFile {
  return {
    id: path,
    path,
    content,
    lastSavedContent: content,
    hasUnsavedChanges: false,
    selection: { start: 0, end: 0 },
    activeLine,
  };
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
