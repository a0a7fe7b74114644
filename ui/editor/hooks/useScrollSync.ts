// Keeps the editor and the preview at the same relative scroll position. The
// pane the user scrolls becomes the source; the other pane's scroll events
// are ignored until both panes have been still for 50 ms and two frames, so
// the programmatic scroll never echoes back, nor do the adjustments the other
// pane makes to it over the next frames (the editor measuring the lines it
// scrolled to). Both panes put in place at once (a heading chosen) follow
// neither: each shows the place, which proportional scrolling would not.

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
): { onEditorScroll: () => void; onPreviewScroll: () => void; holdBoth: () => void } {
  /** The pane the other follows; "both" while each stays where it was put. */
  const source = useRef<ScrollSource | "both" | null>(null);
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
        const [from, to] =
          pane === "editor" ? [editorRef.current, previewRef.current] : [previewRef.current, editorRef.current];
        if (from) syncScroll(from, to);
      }
      holdLead();
    },
    [editorRef, previewRef, holdLead],
  );

  /** Both panes are being scrolled to places of their own: neither follows the other until both are still. */
  const holdBoth = useCallback(() => {
    source.current = "both";
    holdLead();
  }, [holdLead]);

  const onEditorScroll = useCallback(() => onScroll("editor"), [onScroll]);
  const onPreviewScroll = useCallback(() => onScroll("preview"), [onScroll]);
  return { onEditorScroll, onPreviewScroll, holdBoth };
}
