// The open tabs and the active document's editing state, wired together:
// the tab list lives in the tab store (its changes are the tab reducer's
// actions); entering a tab also brings its text to the preview, the outline,
// the breadcrumbs and the caret, each kept by a hook of its own. The editing
// state (text, path, saved text, unsaved flag, caret line) is read from the
// active record, so the record and the editor can never disagree.

import { useCallback, useEffect, useMemo, useRef } from "react";
import type { DiskVersion, VersionedText } from "../platform/backend";
import type { EditorHandle } from "../editor/codemirror/editorHandle";
import { editorFormOf } from "../documents/diskSync";
import type { Caret } from "../documents/caretPlacement";
import { createSpecialTab, createUntitledDocument, isSpecialTab, type DiskNotice, type OpenFile, type Selection, type SpecialKind } from "../documents/openFile";
import { lineStartOffset } from "../documents/outline";
import { indexOfSpecial, nextTabIndex, previousTabIndex, type TabsState } from "../documents/tabModel";
import { activeTab, editingOf, reloadsFromDisk, type TabsAction } from "../documents/tabsReducer";
import { useBreadcrumbs } from "../editor/hooks/useBreadcrumbs";
import { useCaretPlacement } from "../editor/hooks/useCaretPlacement";
import { useDebouncedText } from "../editor/hooks/useDebouncedText";
import { usePreviewRender } from "../preview/usePreviewRender";
import { useTabsStore } from "./useTabsStore";

export interface WorkbenchOptions {
  /** The editor's font size as shown, for centring a line. */
  fontSize(): number;
  /** Called with the document being left when the user switches tabs (autosave). */
  onLeaveDocument(tab: OpenFile): void;
}

export function useWorkbench(initial: TabsState, options: WorkbenchOptions) {
  const { state: tabsState, current: tabs, dispatch, dispatchSoon } = useTabsStore(initial);
  const optionsRef = useRef(options);
  useEffect(() => {
    optionsRef.current = options;
  });
  const editorRef = useRef<EditorHandle | null>(null);
  const selectionRef = useRef<Selection>(activeTab(initial)?.selection ?? { start: 0, end: 0 });
  const textNow = useCallback(() => editingOf(activeTab(tabs())).editorText, [tabs]);
  const { previewHtml, previewPath, previewDocumentId, previewPaused, renderNow, renderSoon, renderAfterPaint, renderAnyway, recentPreviews, keepOnly } = usePreviewRender(
    () => editingOf(activeTab(tabs())).currentPath,
    () => activeTab(tabs())?.id,
  );
  const { debouncedText, settleNow, settleSoon } = useDebouncedText(editingOf(activeTab(initial)).editorText);
  const { breadcrumbs, showAt, followCaret } = useBreadcrumbs(textNow);
  const fontSize = useCallback(() => optionsRef.current.fontSize(), []);
  const placeCaret = useCaretPlacement({ editorRef, selectionRef, tabs, dispatch, fontSize });
  const painted = useRef<{ frame: number; timer?: ReturnType<typeof setTimeout> }>({ frame: 0 });
  useEffect(
    () => () => {
      cancelAnimationFrame(painted.current.frame);
      clearTimeout(painted.current.timer);
    },
    [],
  );

  /** Applies an action that enters a tab, then loads it into the editor, and into the preview once painted. */
  const enter = useCallback(
    (action: TabsAction, caret: Caret) => {
      const next = dispatch(action);
      const tab = activeTab(next);
      const editing = editingOf(tab);
      // The outline, counts and breadcrumbs of a long document are worked
      // out once the entered text is on screen, from the text as it is then.
      cancelAnimationFrame(painted.current.frame);
      clearTimeout(painted.current.timer);
      painted.current.frame = requestAnimationFrame(() => {
        painted.current.timer = setTimeout(() => {
          const now = editingOf(activeTab(tabs()));
          settleNow(now.editorText);
          showAt(now.editorText, now.activeLine);
        }, 0);
      });
      renderAfterPaint(editing.editorText);
      if (tab && !isSpecialTab(tab)) {
        selectionRef.current = { ...tab.selection };
        placeCaret(caret);
      }
    },
    [dispatch, tabs, settleNow, renderAfterPaint, showAt, placeCaret],
  );

  // The restored active tab is shown, and its preview rendered, once at start.
  useEffect(() => {
    const editing = editingOf(activeTab(tabs()));
    renderNow(editing.editorText);
    showAt(editing.editorText, editing.activeLine);
  }, [tabs, renderNow, showAt]);

  const switchToTab = useCallback(
    (index: number, line?: number) => {
      const state = tabs();
      if (index < 0 || index >= state.openFiles.length || index === state.activeFileIndex) return;
      const leaving = activeTab(state);
      if (leaving && !isSpecialTab(leaving)) optionsRef.current.onLeaveDocument(leaving);
      const caret: Caret = line === undefined ? "selection" : { line };
      enter({ type: "switched", index, caret }, caret);
    },
    [tabs, enter],
  );

  const newDocument = useCallback(() => enter({ type: "appended", tab: createUntitledDocument() }, "start"), [enter]);

  const openSpecialTab = useCallback(
    (kind: SpecialKind) => {
      const existing = indexOfSpecial(tabs().openFiles, kind);
      if (existing >= 0) switchToTab(existing);
      else enter({ type: "appended", tab: createSpecialTab(kind) }, "start");
    },
    [tabs, enter, switchToTab],
  );

  const reorderTabs = useCallback((list: OpenFile[]) => void dispatch({ type: "reordered", list }), [dispatch]);

  const stepTab = useCallback(
    (step: typeof previousTabIndex) => {
      const { activeFileIndex, openFiles } = tabs();
      const index = step(activeFileIndex, openFiles.length);
      if (index !== null) switchToTab(index);
    },
    [tabs, switchToTab],
  );

  /**
   * Typing: the text goes into the active record at once, and is rendered
   * in a task after the key's; preview and counts follow after their pauses.
   */
  const onEditorChange = useCallback(
    (text: string) => {
      const before = tabs();
      if (dispatchSoon({ type: "edited", text }) === before) return;
      renderSoon(text);
      // A render that yields, so a preview answer arriving meanwhile is not held up.
      settleSoon(text);
    },
    [tabs, dispatchSoon, renderSoon, settleSoon],
  );

  const onCursorChange = useCallback(
    (line: number) => {
      const tab = activeTab(tabs());
      if (!tab || isSpecialTab(tab)) return;
      dispatchSoon({ type: "caretMoved", line, selection: selectionRef.current });
      followCaret(line);
    },
    [tabs, dispatchSoon, followCaret],
  );

  /** The outline's jump: caret to the start of `line` (zero-based), without focusing or scrolling the editor. */
  const moveCaretToLine = useCallback(
    (line: number) => {
      const tab = activeTab(tabs());
      if (!tab || isSpecialTab(tab)) return;
      const offset = lineStartOffset(tab.content, line);
      selectionRef.current = { start: offset, end: offset };
      editorRef.current?.setSelectionRange(offset, offset);
      onCursorChange(line);
    },
    [tabs, onCursorChange],
  );

  /** For the file flows: replace the list, entering its active tab when `caret` is given. */
  const commit = useCallback(
    (state: TabsState, caret?: Caret) => {
      if (caret === undefined) dispatch({ type: "replaced", state });
      else enter({ type: "entered", state, caret }, caret);
    },
    [dispatch, enter],
  );

  const saved = useCallback(
    (id: string, path: string, text: string, version: DiskVersion) => void dispatch({ type: "saved", id, path, text, version }),
    [dispatch],
  );

  const noteDisk = useCallback((id: string, notice: DiskNotice) => void dispatch({ type: "diskNoticed", id, notice }), [dispatch]);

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
    [tabs, dispatch, renderSoon, settleNow],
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
    [tabs, dispatch],
  );

  const keepMyVersion = useCallback(() => void dispatch({ type: "keptMine" }), [dispatch]);

  const editingNow = useCallback(() => {
    const editing = editingOf(activeTab(tabs()));
    return { text: editing.editorText, path: editing.currentPath };
  }, [tabs]);

  const active = activeTab(tabsState);
  const editing = useMemo(() => editingOf(active), [active]);
  const openDocumentIds = useMemo(() => tabsState.openFiles.map((tab) => tab.id), [tabsState.openFiles]);
  useEffect(() => keepOnly(openDocumentIds), [keepOnly, openDocumentIds]);

  return {
    openFiles: tabsState.openFiles,
    openDocumentIds,
    activeFileIndex: tabsState.activeFileIndex,
    active,
    editing,
    debouncedText,
    previewHtml,
    previewPath,
    previewDocumentId,
    previewPaused,
    recentPreviews,
    renderPreviewAnyway: useCallback(() => renderAnyway(textNow()), [renderAnyway, textNow]),
    breadcrumbs,
    editorRef,
    selectionRef,
    switchToTab,
    newDocument,
    openSpecialTab,
    reorderTabs,
    previousTab: useCallback(() => stepTab(previousTabIndex), [stepTab]),
    nextTab: useCallback(() => stepTab(nextTabIndex), [stepTab]),
    onEditorChange,
    onCursorChange,
    moveCaretToLine,
    reloadFromDisk,
    keepMyVersion,
    /** What the disk watch needs. */
    disk: useMemo(() => ({ gone: diskGone, settle: diskSettle }), [diskGone, diskSettle]),
    /** What the file flows need (`DocumentState` without the recent list). */
    documents: useMemo(
      () => ({ tabs, editing: editingNow, commit, saved, noteDisk }),
      [tabs, editingNow, commit, saved, noteDisk],
    ),
  };
}

export type Workbench = ReturnType<typeof useWorkbench>;
