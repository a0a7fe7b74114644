// Entering a tab: the action that makes it active, then its text in the
// editor at once, its preview once the text is painted, its outline, counts
// and breadcrumbs a task after that, and its caret where the entry says.

import { useCallback, useEffect, useRef, type RefObject } from "react";
import type { Caret } from "../documents/caretPlacement";
import { isSpecialTab, type Selection } from "../documents/openFile";
import type { TabsState } from "../documents/tabModel";
import { activeTab, editingOf, type TabsAction } from "../documents/tabsReducer";

export interface TabEntryHost {
  tabs(): TabsState;
  dispatch(action: TabsAction): TabsState;
  /** The caret, shared with the editor. */
  selectionRef: RefObject<Selection>;
  placeCaret(caret: Caret): void;
  renderNow(text: string): void;
  renderAfterPaint(text: string): void;
  /** The outline's and the counts' text, at once. */
  settleNow(text: string): void;
  /** The breadcrumbs at `line` of `text`. */
  showAt(text: string, line: number): void;
}

/** Returns `enter`: applies an action that enters a tab, then loads it into the editor, and into the preview once painted. */
export function useTabEntry({
  tabs,
  dispatch,
  selectionRef,
  placeCaret,
  renderNow,
  renderAfterPaint,
  settleNow,
  showAt,
}: TabEntryHost) {
  const painted = useRef<{ frame: number; timer?: ReturnType<typeof setTimeout> }>({ frame: 0 });
  useEffect(
    () => () => {
      cancelAnimationFrame(painted.current.frame);
      clearTimeout(painted.current.timer);
    },
    [],
  );

  // The restored active tab is shown, and its preview rendered, once at start.
  useEffect(() => {
    const editing = editingOf(activeTab(tabs()));
    renderNow(editing.editorText);
    showAt(editing.editorText, editing.activeLine);
  }, [tabs, renderNow, showAt]);

  return useCallback(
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
    [dispatch, tabs, settleNow, renderAfterPaint, showAt, placeCaret, selectionRef],
  );
}
