// Puts the caret where a tab is entered, 50 ms after the switch so the
// editor holds the entered text and can take the focus: at the start, on
// the record's own selection, or at a line centred in the view. The
// selection goes into the record too.

import { useCallback, useEffect, useRef, type RefObject } from "react";
import type { EditorHandle } from "../codemirror/editorHandle";
import { centredScrollTop, enteredSelection } from "../../documents/caretPlacement";
import type { Caret } from "../../documents/caretPlacement";
import { isSpecialTab, type Selection } from "../../documents/openFile";
import { activeTab, type TabsAction } from "../../documents/tabsReducer";
import type { TabsState } from "../../documents/tabModel";

export const FOCUS_AFTER_ENTER_MS = 50;

/**
 * Calls `then` once a caret placed now is in place and the editor has
 * scrolled to it: after the placement's delay, and two frames, the first for
 * the editor to lay out and scroll, the second for that scroll's event to be
 * handled. Whatever moves the view after entering a tab (a followed link's
 * anchor) waits for this, so the placement does not scroll it back.
 */
export function afterCaretPlaced(then: () => void): void {
  setTimeout(() => requestAnimationFrame(() => requestAnimationFrame(then)), FOCUS_AFTER_ENTER_MS);
}

export interface CaretPlacementHost {
  editorRef: RefObject<EditorHandle | null>;
  /** The editor's selection as last reported; set to the placed caret. */
  selectionRef: RefObject<Selection>;
  tabs(): TabsState;
  dispatch(action: TabsAction): unknown;
  /** The editor's font size as shown, for centring a line. */
  fontSize(): number;
}

export function useCaretPlacement({ editorRef, selectionRef, tabs, dispatch, fontSize }: CaretPlacementHost) {
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  return useCallback(
    (caret: Caret) => {
      clearTimeout(timer.current);
      const entered = activeTab(tabs());
      const place = () => {
        const area = editorRef.current;
        const tab = activeTab(tabs());
        if (!tab || isSpecialTab(tab)) return;
        if (!area) {
          // The editor appears with the render that shows the tab, which a
          // busy window (at start, leaving a special page) may not have
          // reached yet: try again while that tab is still the one entered.
          if (tab.id === entered?.id) timer.current = setTimeout(place, FOCUS_AFTER_ENTER_MS);
          return;
        }
        // Keys typed in the meantime already placed the caret: moving it now
        // would put the next ones before them.
        if (tab.content !== entered?.content) {
          area.focus();
          return;
        }
        const selection = enteredSelection(tab, caret);
        area.focus();
        // An editor that came back with this selection keeps its scroll position too.
        if (area.selectionStart !== selection.start || area.selectionEnd !== selection.end) {
          area.setSelectionRange(selection.start, selection.end);
        }
        if (caret === "start") area.scrollTop = 0;
        if (typeof caret === "object") area.scrollTop = centredScrollTop(caret.line, fontSize(), area.clientHeight);
        selectionRef.current = selection;
        // Most often the stored caret is already there; the reducer then
        // keeps the list as it is and nothing renders again.
        dispatch({ type: "caretPlaced", selection });
      };
      timer.current = setTimeout(place, FOCUS_AFTER_ENTER_MS);
    },
    [editorRef, selectionRef, tabs, dispatch, fontSize],
  );
}
