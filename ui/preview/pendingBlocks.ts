// The math and diagrams that a long document's render left for later
// (renderPreview): done a small batch at a time, with a frame drawn between
// batches, for the blocks in or near sight, nearest first, and for others as
// scrolling brings them near. A diagram is drawn in a batch of its own, since
// one alone takes as long as many formulas. Doing them all in the background
// would not save the page from laying out every typeset formula, which for
// thousands of them makes every frame slow.

import { afterNextFrame } from "./afterNextFrame";
import type { Block } from "./renderPreview";

export interface Span {
  top: number;
  bottom: number;
}

/** Longest stretch of work per batch; the next batch is sized by the last one's pace. */
const SLICE_MS = 12;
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

/** Whether `block` holds a diagram, which is drawn in a batch of its own. */
export const holdsDiagram = (block: Block): boolean => block.html.includes("language-mermaid");

/** How far `span` is from `sight`: 0 when they overlap. */
function distance(span: Span, sight: Span): number {
  return Math.max(0, sight.top - span.bottom, span.top - sight.bottom);
}

/**
 * Takes out of `pending` (in document order) up to `size` blocks near
 * `sight`, the part of the page on screen: those within a screen's height of
 * it, nearest first. A block for which `alone` holds is taken only as a batch
 * of its own. Spans are read once per block considered.
 */
export function takeBatch(
  pending: Block[],
  sight: Span,
  size: number,
  spanOf: (block: Block) => Span | null = blockSpan,
  alone: (block: Block) => boolean = holdsDiagram,
): Block[] {
  const height = sight.bottom - sight.top;
  const near = { top: sight.top - height, bottom: sight.bottom + height };
  // Bisection for the first block whose bottom is below the near part's top.
  let low = 0;
  let high = pending.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    const span = spanOf(pending[middle]);
    if (span !== null && span.bottom < near.top) low = middle + 1;
    else high = middle;
  }
  const candidates: { block: Block; away: number }[] = [];
  for (let at = low; at < pending.length; at++) {
    const span = spanOf(pending[at]);
    if (span === null || span.top > near.bottom) break;
    candidates.push({ block: pending[at], away: distance(span, sight) });
  }
  // Sorting is stable: at equal distance, document order.
  candidates.sort((a, b) => a.away - b.away);
  const batch: Block[] = [];
  for (const { block } of candidates) {
    if (batch.length === size) break;
    if (alone(block)) {
      if (batch.length === 0) batch.push(block);
      break;
    }
    batch.push(block);
  }
  const taken = new Set(batch);
  let kept = low;
  for (let at = low; at < pending.length; at++) if (!taken.has(pending[at])) pending[kept++] = pending[at];
  pending.length = kept;
  return batch;
}

/**
 * Finishes the pending blocks of `blocks` near the visible part of
 * `scroller` with `finish`, a batch per frame, and again after each scroll.
 * `finish` answers false once its work is stale; the returned function stops
 * the rest.
 */
export function finishPending(
  blocks: readonly Block[],
  scroller: Element,
  finish: (batch: Block[]) => Promise<boolean>,
  spanOf: (block: Block) => Span | null = blockSpan,
): () => void {
  const pending = blocks.filter((block) => block.pending);
  let alive = pending.length > 0;
  let running = false;
  let size = 4;
  const run = async () => {
    running = true;
    while (alive && pending.length > 0) {
      await afterNextFrame();
      if (!alive) break;
      const box = scroller.getBoundingClientRect();
      const started = performance.now();
      const batch = takeBatch(pending, { top: box.top, bottom: box.bottom }, size, spanOf);
      if (batch.length === 0) break;
      if (!(await finish(batch))) {
        alive = false;
        break;
      }
      // A diagram's pace says nothing about the formulas'.
      if (batch.length > 1 || !holdsDiagram(batch[0])) {
        const perBlock = Math.max(performance.now() - started, 0.01) / batch.length;
        size = Math.max(1, Math.min(MAX_BATCH, Math.floor(SLICE_MS / perBlock)));
      }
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
