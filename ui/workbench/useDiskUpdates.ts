// What the file flows and the disk watch change in the tabs: a save's
// result, the bar about a file on disk, a file gone or changed, and the
// user's answer on the bar ("Reload", or keeping their version).

import { useCallback, useMemo, type RefObject } from "react";
import type { DiskVersion, VersionedText } from "../platform/backend";
import type { EditorHandle } from "../editor/codemirror/editorHandle";
import { editorFormOf } from "../documents/diskSync";
import { isSpecialTab, type DiskNotice, type Selection } from "../documents/openFile";
import type { TabsState } from "../documents/tabModel";
import { activeTab, reloadsFromDisk, type TabsAction } from "../documents/tabsReducer";

export interface DiskUpdatesHost {
  tabs(): TabsState;
  dispatch(action: TabsAction): TabsState;
  editorRef: RefObject<EditorHandle | null>;
  selectionRef: RefObject<Selection>;
  renderSoon(text: string): void;
  settleNow(text: string): void;
}

export function useDiskUpdates({ tabs, dispatch, editorRef, selectionRef, renderSoon, settleNow }: DiskUpdatesHost) {
  const saved = useCallback(
    (id: string, path: string, text: string, version: DiskVersion) =>
      void dispatch({ type: "saved", id, path, text, version }),
    [dispatch],
  );

  const noteDisk = useCallback(
    (id: string, notice: DiskNotice) => void dispatch({ type: "diskNoticed", id, notice }),
    [dispatch],
  );

  const diskGone = useCallback((path: string) => void dispatch({ type: "diskGone", path }), [dispatch]);

  /**
   * The file as read now. A tab without unsaved changes takes the new text
   * with its caret on the same line; the active one keeps its scroll
   * position too.
   */
  const diskSettle = useCallback(
    (path: string, file: VersionedText) => {
      const disk = editorFormOf(file);
      const shownReload = reloadsFromDisk(activeTab(tabs()), path, disk);
      const next = dispatch({ type: "diskSettled", path, disk });
      if (!shownReload) return;
      const reloaded = activeTab(next);
      if (reloaded) selectionRef.current = { ...reloaded.selection };
      renderSoon(disk.content);
      settleNow(disk.content);
    },
    [tabs, dispatch, selectionRef, renderSoon, settleNow],
  );

  /** "Reload" on the active tab: the disk text replaces the user's as one edit, so one undo brings it back. */
  const reloadFromDisk = useCallback(
    (file: VersionedText) => {
      const tab = activeTab(tabs());
      if (!tab || isSpecialTab(tab)) return;
      const disk = editorFormOf(file);
      dispatch({ type: "reloadedFromDisk", disk });
      editorRef.current?.replaceAsEdit(disk.content);
    },
    [tabs, dispatch, editorRef],
  );

  const keepMyVersion = useCallback(() => void dispatch({ type: "keptMine" }), [dispatch]);

  return {
    saved,
    noteDisk,
    reloadFromDisk,
    keepMyVersion,
    /** What the disk watch needs. */
    disk: useMemo(() => ({ gone: diskGone, settle: diskSettle }), [diskGone, diskSettle]),
  };
}
