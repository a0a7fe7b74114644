// Moving between tabs: switching to one (the document left may be saved on
// the way, as autosave wants), the next and previous, a new document, a
// special page (its tab reused when open), and the order the user dragged.

import { useCallback } from "react";
import type { Caret } from "../documents/caretPlacement";
import {
  createSpecialTab,
  createUntitledDocument,
  isSpecialTab,
  type OpenFile,
  type SpecialKind,
} from "../documents/openFile";
import { indexOfSpecial, nextTabIndex, previousTabIndex, type TabsState } from "../documents/tabModel";
import { activeTab, type TabsAction } from "../documents/tabsReducer";

export interface TabNavigationHost {
  tabs(): TabsState;
  dispatch(action: TabsAction): TabsState;
  /** Applies an action that enters a tab, and loads that tab. */
  enter(action: TabsAction, caret: Caret): void;
  /** Called with the document being left when the user switches tabs. */
  onLeaveDocument(tab: OpenFile): void;
}

export function useTabNavigation({ tabs, dispatch, enter, onLeaveDocument }: TabNavigationHost) {
  const switchToTab = useCallback(
    (index: number, line?: number) => {
      const state = tabs();
      if (index < 0 || index >= state.openFiles.length || index === state.activeFileIndex) return;
      const leaving = activeTab(state);
      if (leaving && !isSpecialTab(leaving)) onLeaveDocument(leaving);
      const caret: Caret = line === undefined ? "selection" : { line };
      enter({ type: "switched", index, caret }, caret);
    },
    [tabs, enter, onLeaveDocument],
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

  return {
    switchToTab,
    newDocument,
    openSpecialTab,
    reorderTabs,
    previousTab: useCallback(() => stepTab(previousTabIndex), [stepTab]),
    nextTab: useCallback(() => stepTab(nextTabIndex), [stepTab]),
  };
}
