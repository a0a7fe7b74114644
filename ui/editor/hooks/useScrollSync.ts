// Keeps the editor and the preview at the same relative scroll position. The
// pane the user scrolls becomes the source; the other pane's scroll events
// are ignored until both panes have been still for 50 ms, so the programmatic
// scroll never echoes back, nor do the adjustments the other pane makes to it
// over the next frames (the editor measuring the lines it scrolled to).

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
): { onEditorScroll: () => void; onPreviewScroll: () => void } {
  const source = useRef<ScrollSource | null>(null);
  const release = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(() => () => clearTimeout(release.current), []);

  const onScroll = useCallback(
    (pane: ScrollSource) => {
      source.current ??= pane;
      if (source.current === pane) {
        const [from, to] = pane === "editor" ? [editorRef.current, previewRef.current] : [previewRef.current, editorRef.current];
        if (from) syncScroll(from, to);
      }
      clearTimeout(release.current);
      release.current = setTimeout(() => {
        source.current = null;
      }, SCROLL_SOURCE_RELEASE_MS);
    },
    [editorRef, previewRef],
  );

  const onEditorScroll = useCallback(() => onScroll("editor"), [onScroll]);
  const onPreviewScroll = useCallback(() => onScroll("preview"), [onScroll]);
  return { onEditorScroll, onPreviewScroll };
}
