// Reordering tabs by dragging. A press becomes a drag only after the pointer
// has moved 5 pixels sideways, so a small wobble is still a click. While
// dragging, the slot under the pointer is the first tab whose middle lies to
// its right; on release the tab moves there.

import { useCallback, useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type RefObject } from "react";
import type { OpenFile } from "../../documents/openFile";
import { moveTab } from "../../documents/tabModel";

export const DRAG_THRESHOLD_PX = 5;

export interface DragState {
  dragged: number;
  /** Slot index: 0 before the first tab … tab count after the last. */
  target: number;
}

export function targetSlot(midpoints: readonly number[], pointerX: number): number {
  const index = midpoints.findIndex((mid) => mid > pointerX);
  return index < 0 ? midpoints.length : index;
}

export function useTabDrag(
  openFiles: readonly OpenFile[],
  tabRefs: RefObject<(HTMLElement | null)[]>,
  onReorderTabs: (list: OpenFile[]) => void,
) {
  const [drag, setDrag] = useState<DragState | null>(null);
  const suppressClicks = useRef(false);
  const cleanup = useRef<(() => void) | null>(null);
  const latest = useRef({ openFiles, onReorderTabs });
  useEffect(() => {
    latest.current = { openFiles, onReorderTabs };
  });
  useEffect(() => () => cleanup.current?.(), []);

  const onMouseDown = useCallback(
    (index: number, event: ReactMouseEvent) => {
      if (event.button !== 0 || latest.current.openFiles.length <= 1) return;
      const startX = event.clientX;
      let state: DragState | null = null;

      const midpoints = () =>
        latest.current.openFiles.map((_, i) => {
          const rect = tabRefs.current[i]?.getBoundingClientRect();
          return rect ? rect.left + rect.width / 2 : 0;
        });

      const onMove = (move: MouseEvent) => {
        if (!state) {
          if (Math.abs(move.clientX - startX) < DRAG_THRESHOLD_PX) return;
          document.body.style.cursor = "grabbing";
          suppressClicks.current = true;
          state = { dragged: index, target: index };
        }
        state = { dragged: index, target: targetSlot(midpoints(), move.clientX) };
        setDrag(state);
      };
      const onUp = () => {
        finish();
        if (!state) return;
        const moved = moveTab(latest.current.openFiles, state.dragged, state.target);
        if (moved) latest.current.onReorderTabs(moved);
        requestAnimationFrame(() => {
          suppressClicks.current = false;
        });
      };
      const finish = () => {
        document.removeEventListener("mousemove", onMove);
        document.removeEventListener("mouseup", onUp);
        document.body.style.cursor = "";
        cleanup.current = null;
        setDrag(null);
      };
      cleanup.current?.();
      cleanup.current = finish;
      document.addEventListener("mousemove", onMove);
      document.addEventListener("mouseup", onUp);
    },
    [tabRefs],
  );

  const clicksSuppressed = useCallback(() => suppressClicks.current, []);
  return { drag, onMouseDown, clicksSuppressed };
}
