// Scrolls the preview to where a line of the document is shown. The preview
// knows its headings by id, not the lines they came from: a heading's own
// line brings that heading to the top of the pane; any other line is put
// between the headings around it, in proportion to its distance from each,
// and shown in the middle of the pane.

import type { PreviewPlace } from "../documents/outline";

/** Room left above a heading brought to the top. */
export const HEADING_MARGIN_PX = 8;

/** Scrolls `scroller`, which shows `content`, so that `place` is in sight. */
export function scrollToPlace(scroller: HTMLElement, content: Element, place: PreviewPlace): void {
  const root = content.getRootNode() as Document | ShadowRoot;
  const frame = scroller.getBoundingClientRect();
  const topOf = (id: string | undefined): number | null => {
    const heading = id === undefined ? null : root.getElementById(id);
    if (!heading || !content.contains(heading)) return null;
    return heading.getBoundingClientRect().top - frame.top + scroller.scrollTop;
  };
  const aboveTop = topOf(place.above?.id);
  if (aboveTop !== null && place.above?.line === place.line) {
    scroller.scrollTop = Math.max(0, aboveTop - HEADING_MARGIN_PX);
    return;
  }
  const belowTop = topOf(place.below?.id);
  const [fromLine, fromTop] = aboveTop !== null && place.above ? [place.above.line, aboveTop] : [0, 0];
  const [toLine, toTop] =
    belowTop !== null && place.below ? [place.below.line, belowTop] : [place.lines, scroller.scrollHeight];
  const top =
    toLine > fromLine ? fromTop + ((place.line - fromLine) / (toLine - fromLine)) * (toTop - fromTop) : fromTop;
  scroller.scrollTop = Math.max(0, top - scroller.clientHeight / 2);
}
