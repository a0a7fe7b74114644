// The open tabs and the active document's editing state, wired together:
// the tab list lives in the tab store (its changes are the tab reducer's
// actions); entering a tab also brings its text to the preview, the outline,
// the breadcrumbs and the caret, each kept by a hook of its own. The editing
// state (text, path, saved text, unsaved flag, caret line) is read from the
// active record, so the record and the editor can never disagree.

import { useCallback, useEffect, useMemo, useRef } from "react";
import type { EditorHandle } from "../editor/codemirror/editorHandle";
import type { Caret } from "../documents/caretPlacement";
import { isSpecialTab, type OpenFile, type Selection } from "../documents/openFile";
import { lineAtOffset, lineStartOffset } from "../documents/outline";
import type { TabsState } from "../documents/tabModel";
import { activeTab, editingOf } from "../documents/tabsReducer";
import { useBreadcrumbs } from "../editor/hooks/useBreadcrumbs";
import { useCaretPlacement } from "../editor/hooks/useCaretPlacement";
import { useDebouncedText } from "../editor/hooks/useDebouncedText";
import { usePreviewRender } from "../preview/usePreviewRender";
import { useDiskUpdates } from "./useDiskUpdates";
import { useTabEntry } from "./useTabEntry";
import { useTabNavigation } from "./useTabNavigation";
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
  const onLeaveDocument = useCallback((tab: OpenFile) => optionsRef.current.onLeaveDocument(tab), []);
  const editorRef = useRef<EditorHandle | null>(null);
  const selectionRef = useRef<Selection>(activeTab(initial)?.selection ?? { start: 0, end: 0 });
  const textNow = useCallback(() => editingOf(activeTab(tabs())).editorText, [tabs]);
  const {
    previewHtml,
    previewPath,
    previewDocumentId,
    previewPaused,
    renderNow,
    renderSoon,
    renderAfterPaint,
    renderAnyway,
    recentPreviews,
    keepOnly,
  } = usePreviewRender(
    () => editingOf(activeTab(tabs())).currentPath,
    () => activeTab(tabs())?.id,
  );
  const { debouncedText, settleNow, settleSoon } = useDebouncedText(editingOf(activeTab(initial)).editorText);
  const { breadcrumbs, showAt, followCaret } = useBreadcrumbs(textNow);
  const fontSize = useCallback(() => optionsRef.current.fontSize(), []);
  const placeCaret = useCaretPlacement({ editorRef, selectionRef, tabs, dispatch, fontSize });
  const enter = useTabEntry({
    tabs,
    dispatch,
    selectionRef,
    placeCaret,
    renderNow,
    renderAfterPaint,
    settleNow,
    showAt,
  });
  const { saved, noteDisk, reloadFromDisk, keepMyVersion, disk } = useDiskUpdates({
    tabs,
    dispatch,
    editorRef,
    selectionRef,
    renderSoon,
    settleNow,
  });
  const navigation = useTabNavigation({ tabs, dispatch, enter, onLeaveDocument });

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

  /**
   * A line of the active document chosen from outside the editor (an
   * outline entry, a breadcrumb, a link to a heading): the caret goes to the
   * start of zero-based `line`, and the editor takes the focus, so that the
   * next key lands there, and shows the line at the top of its view.
   * Returns the document's text, or null when no document is active.
   */
  const revealLine = useCallback(
    (line: number): string | null => {
      const tab = activeTab(tabs());
      if (!tab || isSpecialTab(tab)) return null;
      const offset = lineStartOffset(tab.content, line);
      selectionRef.current = { start: offset, end: offset };
      editorRef.current?.revealCaret(offset, "start");
      onCursorChange(line);
      return tab.content;
    },
    [tabs, onCursorChange],
  );

  /** The active document's path and text and the zero-based line of its caret; null when no document is active. */
  const caretLine = useCallback(() => {
    const tab = activeTab(tabs());
    if (!tab || isSpecialTab(tab)) return null;
    return { path: tab.path, text: tab.content, line: lineAtOffset(tab.content, selectionRef.current.start) };
  }, [tabs]);

  /** For the file flows: replace the list, entering its active tab when `caret` is given. */
  const commit = useCallback(
    (state: TabsState, caret?: Caret) => {
      if (caret === undefined) dispatch({ type: "replaced", state });
      else enter({ type: "entered", state, caret }, caret);
    },
    [dispatch, enter],
  );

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
    ...navigation,
    onEditorChange,
    onCursorChange,
    revealLine,
    caretLine,
    reloadFromDisk,
    keepMyVersion,
    /** What the disk watch needs. */
    disk,
    /** What the file flows need (`DocumentState` without the recent list). */
    documents: useMemo(
      () => ({ tabs, editing: editingNow, commit, saved, noteDisk }),
      [tabs, editingNow, commit, saved, noteDisk],
    ),
  };
}

export type Workbench = ReturnType<typeof useWorkbench>;
