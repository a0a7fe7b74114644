// The tab list's changes as one pure reducer: every way the list and the
// active index change while editing (entering a tab, typing, moving the
// caret, saving, and what the disk says) is an action. A change that leaves
// the list as it was returns the same state object, so nothing renders
// again for it. Timers, focus and the editor itself are the hooks' business.

import type { DiskVersion } from "../platform/backend";
import { keepMine, markGone, settleWithDisk, takeDiskVersion, type DiskText } from "./diskSync";
import type { Caret } from "./caretPlacement";
import { applySave } from "./documentFiles";
import { isEditableDocument, isSpecialTab, type DiskNotice, type OpenFile, type Selection } from "./openFile";
import { lineStartOffset } from "./outline";
import { reorderRule, type TabsState } from "./tabModel";

export type TabsAction =
  /** A list from the file flows, taken as it is. */
  | { type: "replaced"; state: TabsState }
  /** A list whose active tab is entered with the caret where `caret` says. */
  | { type: "entered"; state: TabsState; caret: Caret }
  /** Another tab of the list becomes active. */
  | { type: "switched"; index: number; caret: Caret }
  /** A new tab goes at the end and becomes active. */
  | { type: "appended"; tab: OpenFile }
  | { type: "reordered"; list: OpenFile[] }
  /** The editor's text after the user's edit. */
  | { type: "edited"; text: string }
  | { type: "caretMoved"; line: number; selection: Selection }
  /** The selection made when a tab was entered. */
  | { type: "caretPlaced"; selection: Selection }
  | { type: "saved"; id: string; path: string; text: string; version: DiskVersion }
  | { type: "diskNoticed"; id: string; notice: DiskNotice }
  | { type: "diskGone"; path: string }
  /** The file `path` as read now, for every tab that shows it. */
  | { type: "diskSettled"; path: string; disk: DiskText }
  /** "Reload" on the active tab. */
  | { type: "reloadedFromDisk"; disk: DiskText }
  /** "Keep My Version" on the active tab. */
  | { type: "keptMine" };

export interface EditingState {
  editorText: string;
  currentPath: string | null;
  lastSavedText: string;
  isDirty: boolean;
  activeLine: number;
}

/** The editing state mirrored from the active record; a special tab or none edits nothing. */
export function editingOf(tab: OpenFile | undefined): EditingState {
  if (!tab || isSpecialTab(tab))
    return { editorText: "", currentPath: null, lastSavedText: "", isDirty: false, activeLine: 0 };
  return {
    editorText: tab.content,
    currentPath: tab.path,
    lastSavedText: tab.lastSavedContent,
    isDirty: tab.hasUnsavedChanges,
    activeLine: tab.activeLine,
  };
}

export const activeTab = (state: TabsState): OpenFile | undefined => state.openFiles[state.activeFileIndex];

/** Whether the file read again replaces the text `tab` shows (no unsaved changes meet it). */
export function reloadsFromDisk(tab: OpenFile | undefined, path: string, disk: DiskText): boolean {
  return tab !== undefined && showsFile(tab, path) && settleWithDisk(tab, disk).kind === "reload";
}

const showsFile = (tab: OpenFile, path: string) => !isSpecialTab(tab) && tab.path === path && !tab.loading;

function withActive(state: TabsState, update: (tab: OpenFile) => OpenFile): TabsState {
  const tab = activeTab(state);
  if (!tab) return state;
  const openFiles = [...state.openFiles];
  openFiles[state.activeFileIndex] = update(tab);
  return { openFiles, activeFileIndex: state.activeFileIndex };
}

/** Every document tab `match` picks, replaced by what `update` makes of it; the same state when none changed. */
function withDocuments(
  state: TabsState,
  match: (tab: OpenFile) => boolean,
  update: (tab: OpenFile) => OpenFile,
): TabsState {
  let changed = false;
  const openFiles = state.openFiles.map((tab) => {
    if (isSpecialTab(tab) || !match(tab)) return tab;
    const next = update(tab);
    changed ||= next !== tab;
    return next;
  });
  return changed ? { openFiles, activeFileIndex: state.activeFileIndex } : state;
}

function entered(state: TabsState, caret: Caret): TabsState {
  const tab = activeTab(state);
  if (!tab || isSpecialTab(tab) || typeof caret !== "object") return state;
  return withActive(state, (t) => ({ ...t, activeLine: Math.max(0, caret.line - 1) }));
}

export function tabsReducer(state: TabsState, action: TabsAction): TabsState {
  switch (action.type) {
    case "replaced":
      return action.state;
    case "entered":
      return entered(action.state, action.caret);
    case "switched": {
      const { index } = action;
      if (index < 0 || index >= state.openFiles.length || index === state.activeFileIndex) return state;
      return entered({ openFiles: state.openFiles, activeFileIndex: index }, action.caret);
    }
    case "appended": {
      const openFiles = [...state.openFiles, action.tab];
      return { openFiles, activeFileIndex: openFiles.length - 1 };
    }
    case "reordered":
      return reorderRule(state, action.list);
    case "edited": {
      const { text } = action;
      if (!isEditableDocument(activeTab(state))) return state;
      // Lengths first: comparing a long text character by character is the exception.
      const changed = (t: OpenFile) => text.length !== t.lastSavedContent.length || text !== t.lastSavedContent;
      // Typed in: a text restored from its draft is the user's again, and autosave may write it.
      return withActive(state, ({ restoredDraft: _restored, ...t }) => ({
        ...t,
        content: text,
        hasUnsavedChanges: changed(t),
      }));
    }
    case "caretMoved": {
      const { line, selection } = action;
      const tab = activeTab(state);
      if (!tab || isSpecialTab(tab)) return state;
      if (tab.activeLine === line && tab.selection.start === selection.start && tab.selection.end === selection.end)
        return state;
      return withActive(state, (t) => ({ ...t, activeLine: line, selection: { ...selection } }));
    }
    case "caretPlaced": {
      const { selection } = action;
      const tab = activeTab(state);
      if (!tab || isSpecialTab(tab) || (tab.selection.start === selection.start && tab.selection.end === selection.end))
        return state;
      return withActive(state, (t) => ({ ...t, selection: { ...selection } }));
    }
    case "saved":
      return {
        openFiles: applySave(state.openFiles, action.id, action.path, action.text, action.version),
        activeFileIndex: state.activeFileIndex,
      };
    case "diskNoticed":
      return withDocuments(
        state,
        (tab) => tab.id === action.id,
        (tab) => (tab.diskNotice === action.notice ? tab : { ...tab, diskNotice: action.notice }),
      );
    case "diskGone":
      return withDocuments(state, (tab) => tab.path === action.path && !tab.loading, markGone);
    case "diskSettled": {
      const { path, disk } = action;
      return withDocuments(
        state,
        (tab) => showsFile(tab, path),
        (tab) => {
          const outcome = settleWithDisk(tab, disk);
          if (outcome.kind !== "reload") return outcome.tab;
          // The caret stays at the start of its line in the new text.
          const caret = lineStartOffset(disk.content, tab.activeLine);
          return { ...outcome.tab, selection: { start: caret, end: caret } };
        },
      );
    }
    case "reloadedFromDisk": {
      const tab = activeTab(state);
      if (!tab || isSpecialTab(tab)) return state;
      return withActive(state, (t) => takeDiskVersion(t, action.disk));
    }
    case "keptMine": {
      const active = activeTab(state);
      return withDocuments(state, (tab) => tab === active, keepMine);
    }
  }
}
