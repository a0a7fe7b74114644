// The tab list and the active index as React state, changed only through
// the tab reducer. The latest state is also held in a ref that is updated
// the moment an action is applied, so flows that resume after a wait, and
// two actions in one tick, see the list as it is. What changes on every key
// (the text, the caret) is rendered in a task of its own after the key's,
// once for all the keys handled before it: the key's own handling, and the
// editor showing its text, do not wait for the window's render.

import { useCallback, useRef, useState } from "react";
import { tabsReducer, type TabsAction } from "../documents/tabsReducer";
import type { TabsState } from "../documents/tabModel";

export interface TabsStore {
  /** The state of the last render. */
  state: TabsState;
  /** The state as it is now, with every action applied so far. */
  current(): TabsState;
  /** Applies `action` and returns the state it left. */
  dispatch(action: TabsAction): TabsState;
  /** The same, with the render that shows it in a task of its own. */
  dispatchSoon(action: TabsAction): TabsState;
}

export function useTabsStore(initial: TabsState): TabsStore {
  const [state, setState] = useState(initial);
  const latest = useRef(initial);
  const current = useCallback(() => latest.current, []);
  const dispatch = useCallback((action: TabsAction) => {
    const next = tabsReducer(latest.current, action);
    if (next !== latest.current) {
      latest.current = next;
      setState(next);
    }
    return next;
  }, []);
  const renderPending = useRef(false);
  const dispatchSoon = useCallback((action: TabsAction) => {
    const next = tabsReducer(latest.current, action);
    if (next !== latest.current) {
      latest.current = next;
      if (!renderPending.current) {
        renderPending.current = true;
        setTimeout(() => {
          renderPending.current = false;
          setState(latest.current);
        }, 0);
      }
    }
    return next;
  }, []);
  return { state, current, dispatch, dispatchSoon };
}
