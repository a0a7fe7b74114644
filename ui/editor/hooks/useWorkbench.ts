// The open tabs and the active document's editing state. The list and the
// active index are the one source of truth; the editing state (text, path,
// saved text, unsaved flag, caret line) is read from the active record, so
// the record and the editor can never disagree. Operations read the list
// through a ref that is updated the moment they change it, so flows that
// resume after a wait, and two operations in one tick, see the latest list.

import { startTransition, useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { VersionedText, DiskVersion } from "../../platform/backend";
import { applySave, type Caret } from "../model/fileFlows";
import { editorFormOf, keepMine, markGone, settleWithDisk, takeDiskVersion } from "../model/diskSync";
import { createSpecialTab, createUntitledDocument, isEditableDocument, isSpecialTab, type DiskNotice, type OpenFile, type Selection, type SpecialKind } from "../model/openFile";
import { lineStartOffset } from "../model/outline";
import { computeBreadcrumbs } from "../model/statusInfo";
import { indexOfSpecial, nextTabIndex, previousTabIndex, reorderRule, type TabsState } from "../model/tabModel";
import type { EditorHandle } from "../codemirror/editorHandle";
import { usePreviewRender } from "./usePreviewRender";

export const FOCUS_AFTER_ENTER_MS = 50;
export const DEBOUNCED_TEXT_DELAY_MS = 300;
export const BREADCRUMBS_DELAY_MS = 150;
/** The editor's line height, as a multiple of its font size. */
const LINE_HEIGHT = 1.6;

export interface EditingState {
  editorText: string;
  currentPath: string | null;
  lastSavedText: string;
  isDirty: boolean;
  activeLine: number;
}

export interface WorkbenchOptions {
  /** The editor's font size as shown, for centring a line. */
  fontSize(): number;
  /** Called with the document being left when the user switches tabs (autosave). */
  onLeaveDocument(tab: OpenFile): void;
}

function editingOf(tab: OpenFile | undefined): EditingState {
  if (!tab || isSpecialTab(tab)) return { editorText: "", currentPath: null, lastSavedText: "", isDirty: false, activeLine: 0 };
  return {
    editorText: tab.content,
    currentPath: tab.path,
    lastSavedText: tab.lastSavedContent,
    isDirty: tab.hasUnsavedChanges,
    activeLine: tab.activeLine,
  };
}

function withRecord(state: TabsState, update: (tab: OpenFile) => OpenFile): TabsState {
  const tab = state.openFiles[state.activeFileIndex];
  if (!tab) return state;
  const openFiles = [...state.openFiles];
  openFiles[state.activeFileIndex] = update(tab);
  return { openFiles, activeFileIndex: state.activeFileIndex };
}

export function useWorkbench(initial: TabsState, options: WorkbenchOptions) {
  const [tabsState, setTabsState] = useState(initial);
  const tabsRef = useRef(initial);
  const optionsRef = useRef(options);
  useEffect(() => {
    optionsRef.current = options;
  });
  const editorRef = useRef<EditorHandle | null>(null);
  const selectionRef = useRef<Selection>(initial.openFiles[initial.activeFileIndex]?.selection ?? { start: 0, end: 0 });
  const { previewHtml, previewPath, renderNow, renderSoon, renderAfterPaint } = usePreviewRender(
    () => editingOf(tabsRef.current.openFiles[tabsRef.current.activeFileIndex]).currentPath,
  );
  const [debouncedText, setDebouncedText] = useState(() => editingOf(initial.openFiles[initial.activeFileIndex]).editorText);
  const [breadcrumbs, setBreadcrumbs] = useState<string[]>([]);
  const timers = useRef<Record<"debounce" | "breadcrumbs" | "focus", ReturnType<typeof setTimeout> | undefined>>({
    debounce: undefined,
    breadcrumbs: undefined,
    focus: undefined,
  });

  useEffect(() => {
    const all = timers.current;
    return () => Object.values(all).forEach(clearTimeout);
  }, []);

  const setTabs = useCallback((next: TabsState) => {
    tabsRef.current = next;
    setTabsState(next);
  }, []);

  const scheduleBreadcrumbs = useCallback((line: number) => {
    clearTimeout(timers.current.breadcrumbs);
    timers.current.breadcrumbs = setTimeout(() => {
      const { editorText } = editingOf(tabsRef.current.openFiles[tabsRef.current.activeFileIndex]);
      setBreadcrumbs(computeBreadcrumbs(editorText, line));
    }, BREADCRUMBS_DELAY_MS);
  }, []);

  /** Places the caret once the editor has the focus, as `caret` says, and stores it in the record. */
  const placeCaret = useCallback(
    (caret: Caret) => {
      clearTimeout(timers.current.focus);
      const entered = tabsRef.current.openFiles[tabsRef.current.activeFileIndex];
      timers.current.focus = setTimeout(() => {
        const area = editorRef.current;
        const state = tabsRef.current;
        const tab = state.openFiles[state.activeFileIndex];
        if (!area || !tab || isSpecialTab(tab)) return;
        // Keys typed in the meantime already placed the caret: moving it now
        // would put the next ones before them.
        if (tab.content !== entered?.content) {
          area.focus();
          return;
        }
        let offset = 0;
        if (caret === "selection") offset = Math.min(tab.selection.start, tab.content.length);
        else if (caret !== "start") offset = lineStartOffset(tab.content, caret.line - 1);
        area.focus();
        area.setSelectionRange(offset, offset);
        if (caret === "start") area.scrollTop = 0;
        if (typeof caret === "object") {
          const lineHeight = optionsRef.current.fontSize() * LINE_HEIGHT;
          const visible = area.clientHeight / lineHeight;
          area.scrollTop = Math.max(0, (caret.line - visible / 2) * lineHeight);
        }
        selectionRef.current = { start: offset, end: offset };
        // Most often the stored caret is already there; a new record would
        // render the whole workbench again for nothing.
        if (tab.selection.start !== offset || tab.selection.end !== offset) {
          setTabs(withRecord(tabsRef.current, (t) => ({ ...t, selection: { start: offset, end: offset } })));
        }
      }, FOCUS_AFTER_ENTER_MS);
    },
    [setTabs],
  );

  /** Makes `state` current and loads its active tab into the editor, and into the preview once painted. */
  const enter = useCallback(
    (state: TabsState, caret: Caret) => {
      let next = state;
      const tab = state.openFiles[state.activeFileIndex];
      if (tab && !isSpecialTab(tab) && typeof caret === "object") {
        next = withRecord(state, (t) => ({ ...t, activeLine: Math.max(0, caret.line - 1) }));
      }
      setTabs(next);
      const editing = editingOf(next.openFiles[next.activeFileIndex]);
      clearTimeout(timers.current.debounce);
      // The outline and counts of a long document are worked out after the
      // entered text is on screen.
      startTransition(() => setDebouncedText(editing.editorText));
      renderAfterPaint(editing.editorText);
      setBreadcrumbs(computeBreadcrumbs(editing.editorText, editing.activeLine));
      if (tab && !isSpecialTab(tab)) {
        selectionRef.current = { ...tab.selection };
        placeCaret(caret);
      }
    },
    [setTabs, renderAfterPaint, placeCaret],
  );

  // The restored active tab is shown, and its preview rendered, once at start.
  useEffect(() => {
    const state = tabsRef.current;
    const editing = editingOf(state.openFiles[state.activeFileIndex]);
    renderNow(editing.editorText);
    setBreadcrumbs(computeBreadcrumbs(editing.editorText, editing.activeLine));
  }, [renderNow]);

  const switchToTab = useCallback(
    (index: number, line?: number) => {
      const state = tabsRef.current;
      if (index < 0 || index >= state.openFiles.length || index === state.activeFileIndex) return;
      const leaving = state.openFiles[state.activeFileIndex];
      if (leaving && !isSpecialTab(leaving)) optionsRef.current.onLeaveDocument(leaving);
      enter({ openFiles: tabsRef.current.openFiles, activeFileIndex: index }, line === undefined ? "selection" : { line });
    },
    [enter],
  );

  const newDocument = useCallback(() => {
    const openFiles = [...tabsRef.current.openFiles, createUntitledDocument()];
    enter({ openFiles, activeFileIndex: openFiles.length - 1 }, "start");
  }, [enter]);

  const openSpecialTab = useCallback(
    (kind: SpecialKind) => {
      const existing = indexOfSpecial(tabsRef.current.openFiles, kind);
      if (existing >= 0) {
        switchToTab(existing);
        return;
      }
      const openFiles = [...tabsRef.current.openFiles, createSpecialTab(kind)];
      enter({ openFiles, activeFileIndex: openFiles.length - 1 }, "start");
    },
    [enter, switchToTab],
  );

  const reorderTabs = useCallback((list: OpenFile[]) => setTabs(reorderRule(tabsRef.current, list)), [setTabs]);

  const stepTab = useCallback(
    (step: typeof previousTabIndex) => {
      const { activeFileIndex, openFiles } = tabsRef.current;
      const index = step(activeFileIndex, openFiles.length);
      if (index !== null) switchToTab(index);
    },
    [switchToTab],
  );

  /** Typing: the text goes into the active record at once; preview and counts follow after their pauses. */
  const onEditorChange = useCallback(
    (text: string) => {
      const state = tabsRef.current;
      const tab = state.openFiles[state.activeFileIndex];
      if (!isEditableDocument(tab)) return;
      // Lengths first: comparing a long text character by character is the exception.
      const changed = (t: OpenFile) => text.length !== t.lastSavedContent.length || text !== t.lastSavedContent;
      setTabs(withRecord(state, (t) => ({ ...t, content: text, hasUnsavedChanges: changed(t) })));
      renderSoon(text);
      clearTimeout(timers.current.debounce);
      // A render that yields, so a preview answer arriving meanwhile is not held up.
      timers.current.debounce = setTimeout(() => startTransition(() => setDebouncedText(text)), DEBOUNCED_TEXT_DELAY_MS);
    },
    [setTabs, renderSoon],
  );

  const onCursorChange = useCallback(
    (line: number) => {
      const state = tabsRef.current;
      const tab = state.openFiles[state.activeFileIndex];
      if (!tab || isSpecialTab(tab)) return;
      const selection = selectionRef.current;
      if (tab.activeLine !== line || tab.selection.start !== selection.start || tab.selection.end !== selection.end) {
        setTabs(withRecord(state, (t) => ({ ...t, activeLine: line, selection: { ...selection } })));
      }
      scheduleBreadcrumbs(line);
    },
    [setTabs, scheduleBreadcrumbs],
  );

  /** The outline's jump: caret to the start of `line` (zero-based), without focusing or scrolling the editor. */
  const moveCaretToLine = useCallback(
    (line: number) => {
      const tab = tabsRef.current.openFiles[tabsRef.current.activeFileIndex];
      if (!tab || isSpecialTab(tab)) return;
      const offset = lineStartOffset(tab.content, line);
      selectionRef.current = { start: offset, end: offset };
      editorRef.current?.setSelectionRange(offset, offset);
      onCursorChange(line);
    },
    [onCursorChange],
  );

  /** For the file flows: replace the list, entering its active tab when `caret` is given. */
  const commit = useCallback(
    (state: TabsState, caret?: Caret) => {
      if (caret === undefined) setTabs(state);
      else enter(state, caret);
    },
    [setTabs, enter],
  );

  const saved = useCallback(
    (id: string, path: string, text: string, version: DiskVersion) => {
      const state = tabsRef.current;
      setTabs({ openFiles: applySave(state.openFiles, id, path, text, version), activeFileIndex: state.activeFileIndex });
    },
    [setTabs],
  );

  /** Replaces every document tab of `path` (or the one `id`) by what `update` makes of it. */
  const updateTabs = useCallback(
    (match: (tab: OpenFile) => boolean, update: (tab: OpenFile, index: number) => OpenFile) => {
      const state = tabsRef.current;
      let changed = false;
      const openFiles = state.openFiles.map((tab, index) => {
        if (isSpecialTab(tab) || !match(tab)) return tab;
        const next = update(tab, index);
        changed ||= next !== tab;
        return next;
      });
      if (changed) setTabs({ openFiles, activeFileIndex: state.activeFileIndex });
    },
    [setTabs],
  );

  const noteDisk = useCallback(
    (id: string, notice: DiskNotice) =>
      updateTabs((tab) => tab.id === id, (tab) => (tab.diskNotice === notice ? tab : { ...tab, diskNotice: notice })),
    [updateTabs],
  );

  const diskGone = useCallback((path: string) => updateTabs((tab) => tab.path === path && !tab.loading, markGone), [updateTabs]);

  /**
   * The file as read now. A tab without unsaved changes takes the new text
   * with its caret on the same line; the active one keeps its scroll
   * position too.
   */
  const diskSettle = useCallback(
    (path: string, file: VersionedText) => {
      const disk = editorFormOf(file);
      let shownReload = false;
      updateTabs(
        (tab) => tab.path === path && !tab.loading,
        (tab, index) => {
          const outcome = settleWithDisk(tab, disk);
          if (outcome.kind !== "reload") return outcome.tab;
          const caret = lineStartOffset(disk.content, tab.activeLine);
          if (index === tabsRef.current.activeFileIndex) {
            shownReload = true;
            selectionRef.current = { start: caret, end: caret };
          }
          return { ...outcome.tab, selection: { start: caret, end: caret } };
        },
      );
      if (!shownReload) return;
      const area = editorRef.current;
      const top = area?.scrollTop ?? 0;
      requestAnimationFrame(() => {
        if (area) area.scrollTop = top;
      });
      renderSoon(disk.content);
      clearTimeout(timers.current.debounce);
      startTransition(() => setDebouncedText(disk.content));
    },
    [updateTabs, renderSoon],
  );

  /** "Reload" on the active tab: the disk text replaces the user's as one edit, so one undo brings it back. */
  const reloadFromDisk = useCallback(
    (file: VersionedText) => {
      const disk = editorFormOf(file);
      const state = tabsRef.current;
      const tab = state.openFiles[state.activeFileIndex];
      if (!tab || isSpecialTab(tab)) return;
      setTabs(withRecord(state, (t) => takeDiskVersion(t, disk)));
      editorRef.current?.replaceAsEdit(disk.content);
    },
    [setTabs],
  );

  const keepMyVersion = useCallback(
    () => updateTabs((tab) => tab === tabsRef.current.openFiles[tabsRef.current.activeFileIndex], keepMine),
    [updateTabs],
  );

  const tabs = useCallback(() => tabsRef.current, []);
  const editingNow = useCallback(() => {
    const editing = editingOf(tabsRef.current.openFiles[tabsRef.current.activeFileIndex]);
    return { text: editing.editorText, path: editing.currentPath };
  }, []);

  const active = tabsState.openFiles[tabsState.activeFileIndex];
  const editing = useMemo(() => editingOf(active), [active]);

  return {
    openFiles: tabsState.openFiles,
    activeFileIndex: tabsState.activeFileIndex,
    active,
    editing,
    debouncedText,
    previewHtml,
    previewPath,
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
