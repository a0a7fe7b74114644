// The math and diagrams that a long document's render left for later
// (renderPreview): done a batch at a time between other work for the blocks
// in or near sight, and for others as scrolling brings them near. Doing them
// all in the background would not save the page from laying out every
// typeset formula, which for thousands of them makes every frame slow.

import type { Block } from "./renderPreview";

export interface Span {
  top: number;
  bottom: number;
}

/** Longest stretch of work per batch; the next batch is sized by the last one's pace. */
const SLICE_MS = 8;
const MAX_BATCH = 64;

/** Where `block` is on screen, or null when it shows nothing. */
export function blockSpan(block: Block): Span | null {
  const first = block.nodes[0];
  const last = block.nodes.at(-1);
  if (!first?.isConnected || !last) return null;
  const range = first.ownerDocument!.createRange();
  range.setStartBefore(first);
  range.setEndAfter(last);
  const rect = range.getBoundingClientRect();
  return { top: rect.top, bottom: rect.bottom };
}

/** Takes up to `size` blocks reaching into `view` out of `pending` (in document order). */
export function takeBatch(pending: Block[], view: Span, size: number, spanOf: (block: Block) => Span | null = blockSpan): Block[] {
  // Bisection for the first block whose bottom is below the view's top.
  let low = 0;
  let high = pending.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    const span = spanOf(pending[middle]);
    if (span !== null && span.bottom < view.top) low = middle + 1;
    else high = middle;
  }
  let end = low;
  while (end < pending.length && end - low < size) {
    const span = spanOf(pending[end]);
    if (span === null || span.top > view.bottom) break;
    end++;
  }
  return pending.splice(low, end - low);
}

/**
 * Finishes the pending blocks of `blocks` near the visible part of
 * `scroller` with `finish`, yielding to the event loop between batches, and
 * again after each scroll. `finish` answers false once its work is stale;
 * the returned function stops the rest.
 */
export function finishPending(
  blocks: readonly Block[],
  scroller: Element,
  finish: (batch: Block[]) => Promise<boolean>,
): () => void {
  const pending = blocks.filter((block) => block.pending);
  let alive = pending.length > 0;
  let running = false;
  let size = 4;
  const run = async () => {
    running = true;
    while (alive && pending.length > 0) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (!alive) break;
      const box = scroller.getBoundingClientRect();
      // A screen's height above and below counts as near.
      const view = { top: box.top - box.height, bottom: box.bottom + box.height };
      const started = performance.now();
      const batch = takeBatch(pending, view, size);
      if (batch.length === 0) break;
      if (!(await finish(batch))) {
        alive = false;
        break;
      }
      const perBlock = Math.max(performance.now() - started, 0.01) / batch.length;
      size = Math.max(1, Math.min(MAX_BATCH, Math.floor(SLICE_MS / perBlock)));
    }
    running = false;
  };
  const onScroll = () => {
    if (alive && !running) void run();
  };
  if (alive) {
    scroller.addEventListener("scroll", onScroll, { passive: true });
    void run();
  }
  return () => {
    alive = false;
    scroller.removeEventListener("scroll", onScroll);
  };
}
