// Turns the renderer's HTML into the nodes the preview shows. The HTML is cut
// into top-level blocks; a block the page already shows is kept as it is,
// and only new blocks are processed, in batches: parsed in a document that
// has no window (nothing in them loads or runs meanwhile), math typeset,
// diagrams drawn, sanitized. When a render brings many new blocks (a long
// document opened), their math and diagrams are left for later and done in
// place, the blocks in sight first (pendingBlocks). The work pauses for a
// frame every few milliseconds so typing never waits for a long document,
// and the page is updated in one synchronous step at the end.

import { detached } from "../documents/textDiff";
import { afterNextFrame } from "./afterNextFrame";
import { finishResources, takeImageAddresses, type ResourceOptions } from "./documentResources";
import { drawDiagrams } from "./drawDiagrams";
import { encloseDiagrams } from "./encloseDiagrams";
import { cutBlocks, splitBlocks } from "./htmlBlocks";
import { sanitizeTree } from "./sanitize";
import { typesetMath } from "./typesetMath";

/** One top-level block of the rendered document and the page nodes it became. */
export interface Block {
  html: string;
  nodes: Node[];
  /** Its math and diagrams are still to be done (finishBlocks). */
  pending?: boolean;
}

/** Longest stretch of processing between two frames. */
const SLICE_MS = 8;

/** Blocks in the first batch of a render, and the most in any batch. */
const FIRST_BATCH = 4;
const MAX_BATCH = 256;
/**
 * A render with more new blocks than this shows them first without their
 * math and diagrams, which are done afterwards, those in sight first: laying
 * out thousands of typeset formulas at once would hold the page for seconds.
 */
export const TYPESET_AT_ONCE = 64;

const hasLateWork = (html: string) => html.includes("$") || html.includes("language-mermaid");

let inert: Document | null = null;

function inertDocument(): Document {
  inert ??= document.implementation.createHTMLDocument("");
  return inert;
}

/** Elements whose next sibling has no top margin. */
const BREAKS = new Set(["H2", "H3", "H4", "HR"]);
/**
 * Marks the element after a break. The style sheet could say "h2 + *", but
 * a sibling combinator makes the engine restyle every block after a changed
 * one, which in a long document costs far more than this pass.
 */
export const FOLLOWS_BREAK = "data-follows-break";

/** Marks the children of `parent` that follow a break. */
export function markFollowers(parent: Element): void {
  let previous: Element | null = null;
  for (const child of parent.children) {
    child.toggleAttribute(FOLLOWS_BREAK, previous !== null && BREAKS.has(previous.tagName));
    previous = child;
  }
}

/**
 * Processes `pieces` together, each in a frame of its own so that none can
 * reach into another, and returns the page nodes of each. One pass of each
 * step over many blocks costs little more than over one, so a long
 * document is worked through in batches.
 */
async function processBatch(
  pieces: readonly string[],
  isCurrent: () => boolean,
  options: ResourceOptions,
  typeset: boolean,
): Promise<Node[][]> {
  const doc = inertDocument();
  const root = doc.createElement("div");
  const frames = pieces.map((piece) => {
    const frame = doc.createElement("div");
    frame.innerHTML = piece;
    root.append(frame);
    return frame;
  });
  let diagrams: Element[] = [];
  if (typeset) {
    await typesetMath(root);
    diagrams = await drawDiagrams(root, isCurrent);
  }
  const putImagesBack = takeImageAddresses(root, options);
  sanitizeTree(root);
  putImagesBack();
  finishResources(root, options);
  // Inside each block; the blocks' own top-level elements are marked once in the page.
  for (const frame of frames) for (const element of frame.querySelectorAll("*")) markFollowers(element);
  const nodes = frames.map((frame) => Array.from(frame.childNodes).map((node) => document.adoptNode(node)));
  encloseDiagrams(diagrams);
  return nodes;
}

/**
 * The blocks `html` starts and ends with that `shown` starts and ends with
 * too, found by comparing text, and the pieces between them, the only part
 * that is cut into blocks; `spare` are the shown blocks in neither end. The
 * common end is kept only when the pieces before it end at a cut; otherwise
 * everything after the common start is cut again.
 */
function sharedEnds(html: string, shown: readonly Block[]) {
  let start = 0;
  let first = 0;
  // Every shown block but the last ends at a cut, so what follows it is cut alone.
  while (first < shown.length - 1 && html.startsWith(shown[first].html, start)) {
    start += shown[first].html.length;
    first++;
  }
  let end = html.length;
  let last = shown.length;
  while (last > first && end - shown[last - 1].html.length >= start && html.endsWith(shown[last - 1].html, end)) {
    end -= shown[last - 1].html.length;
    last--;
  }
  const middle = cutBlocks(html.slice(start, end));
  if (!middle.endsAtCut) last = shown.length;
  return {
    head: shown.slice(0, first),
    pieces: middle.endsAtCut ? middle.blocks : splitBlocks(html.slice(start)),
    tail: shown.slice(last),
    spare: shown.slice(first, last),
  };
}

/**
 * The blocks for `html`, reusing those of `shown` (the page's current
 * blocks) whose HTML is unchanged; null when the job went stale
 * (`isCurrent` turned false) before it was done. `shown` must have been
 * rendered with the same `options`.
 */
export async function renderBlocks(
  html: string,
  shown: readonly Block[],
  isCurrent: () => boolean,
  options: ResourceOptions,
): Promise<Block[] | null> {
  const { head, pieces, tail, spare } = sharedEnds(html, shown);
  const reusable = new Map<string, Block[]>();
  for (const block of spare) {
    const same = reusable.get(block.html);
    if (same) same.push(block);
    else reusable.set(block.html, [block]);
  }
  const blocks: (Block | string)[] = pieces.map((piece) => reusable.get(piece)?.shift() ?? piece);
  const fresh = blocks.flatMap((block, at) => (typeof block === "string" ? [at] : []));
  const typeset = fresh.length <= TYPESET_AT_ONCE;
  let batch = FIRST_BATCH;
  for (let done = 0; done < fresh.length;) {
    const started = performance.now();
    const at = fresh.slice(done, done + batch);
    // Kept for the next render to compare with as detached copies, so the
    // whole HTML of this render does not stay alive behind them.
    const pieceHtml = at.map((i) => detached(blocks[i] as string));
    const nodes = await processBatch(pieceHtml, isCurrent, options, typeset);
    at.forEach((i, k) => {
      blocks[i] =
        typeset || !hasLateWork(pieceHtml[k])
          ? { html: pieceHtml[k], nodes: nodes[k] }
          : { html: pieceHtml[k], nodes: nodes[k], pending: true };
    });
    done += at.length;
    if (!isCurrent()) return null;
    // The next batch as large as fits in a slice at this batch's pace.
    const perBlock = Math.max(performance.now() - started, 0.01) / at.length;
    batch = Math.max(1, Math.min(MAX_BATCH, Math.floor(SLICE_MS / perBlock)));
    await afterNextFrame();
    if (!isCurrent()) return null;
  }
  const result = [...head, ...(blocks as Block[])];
  for (const block of tail) result.push(block);
  return result;
}

function markAround(nodes: readonly Node[]): void {
  const elements = nodes.filter((node): node is Element => node instanceof Element);
  const after = elements.at(-1)?.nextElementSibling;
  for (const element of after ? [...elements, after] : elements) {
    const previous = element.previousElementSibling;
    element.toggleAttribute(FOLLOWS_BREAK, previous !== null && BREAKS.has(previous.tagName));
  }
}

/**
 * Does the math and diagrams of the pending `blocks`, in place: a block the
 * page shows has its nodes replaced there. False when the job went stale
 * first (nothing is changed then).
 */
export async function finishBlocks(
  blocks: readonly Block[],
  isCurrent: () => boolean,
  options: ResourceOptions,
): Promise<boolean> {
  const nodes = await processBatch(
    blocks.map((block) => block.html),
    isCurrent,
    options,
    true,
  );
  if (!isCurrent()) return false;
  blocks.forEach((block, k) => {
    const first = block.nodes[0];
    const parent = first?.parentNode;
    if (parent) {
      for (const node of nodes[k]) parent.insertBefore(node, first);
      for (const node of block.nodes) parent.removeChild(node);
      markAround(nodes[k]);
    }
    block.nodes = nodes[k];
    block.pending = false;
  });
  return true;
}

/**
 * Makes `content` show `next`, moving only what changed: blocks that went
 * away are removed, new ones inserted, kept ones stay where they are.
 */
export function applyBlocks(content: Element, shown: readonly Block[], next: readonly Block[]): void {
  const kept = new Set(next);
  for (const block of shown) {
    if (!kept.has(block)) for (const node of block.nodes) node.parentNode?.removeChild(node);
  }
  let cursor = content.firstChild;
  for (const block of next) {
    for (const node of block.nodes) {
      if (node === cursor) cursor = cursor.nextSibling;
      else content.insertBefore(node, cursor);
    }
  }
  while (cursor) {
    const after: ChildNode | null = cursor.nextSibling;
    cursor.remove();
    cursor = after;
  }
  markFollowers(content);
}
