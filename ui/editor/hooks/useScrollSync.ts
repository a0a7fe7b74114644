// Keeps the editor and the preview at the same relative scroll position. The
// pane the user scrolls becomes the source; the other pane's scroll events
// are ignored until both panes have been still for 50 ms and two frames, so
// the programmatic scroll never echoes back, nor do the adjustments the other
// pane makes to it over the next frames (the editor measuring the lines it
// scrolled to).

import { useCallback, useEffect, useRef, type RefObject } from "react";

export const SCROLL_SOURCE_RELEASE_MS = 50;

export type ScrollSource = "editor" | "preview";

/** What synchronisation reads and sets of a pane. */
export type Scrollable = Pick<HTMLElement, "scrollTop" | "scrollHeight" | "clientHeight">;

export function syncScroll(from: Scrollable, to: Scrollable | null): void {
  const ratio = from.scrollTop / (from.scrollHeight - from.clientHeight);
  if (to && Number.isFinite(ratio)) to.scrollTop = ratio * (to.scrollHeight - to.clientHeight);
}

export function useScrollSync(
  editorRef: RefObject<Scrollable | null>,
  previewRef: RefObject<Scrollable | null>,
): { onEditorScroll: () => void; onPreviewScroll: () => void; leadFrom: (pane: ScrollSource) => void } {
  const source = useRef<ScrollSource | null>(null);
  const release = useRef<ReturnType<typeof setTimeout>>(undefined);
  const holds = useRef(0);

  useEffect(() => () => clearTimeout(release.current), []);

  /**
   * Keeps the source the leader until both panes have been still for a
   * while and two frames have passed, in which the other pane makes its
   * adjustments to the sync: on a busy machine a frame can take longer than
   * the pause.
   */
  const holdLead = useCallback(() => {
    const hold = ++holds.current;
    clearTimeout(release.current);
    release.current = setTimeout(
      () =>
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            if (holds.current === hold) source.current = null;
          }),
        ),
      SCROLL_SOURCE_RELEASE_MS,
    );
  }, []);

  const onScroll = useCallback(
    (pane: ScrollSource) => {
      source.current ??= pane;
      if (source.current === pane) {
        const [from, to] = pane === "editor" ? [editorRef.current, previewRef.current] : [previewRef.current, editorRef.current];
        if (from) syncScroll(from, to);
      }
      holdLead();
    },
    [editorRef, previewRef, holdLead],
  );

  /** Makes `pane` the source now: it was scrolled to a place of its own (a followed link's heading), which the other pane follows. */
  const leadFrom = useCallback(
    (pane: ScrollSource) => {
      source.current = pane;
      holdLead();
    },
    [holdLead],
  );

  const onEditorScroll = useCallback(() => onScroll("editor"), [onScroll]);
  const onPreviewScroll = useCallback(() => onScroll("preview"), [onScroll]);
  return { onEditorScroll, onPreviewScroll, leadFrom };
}
