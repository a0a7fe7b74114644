// Turns the renderer's HTML into the nodes the preview shows. The HTML is cut
// into top-level blocks; a block the page already shows is kept as it is,
// and only new blocks are processed: parsed in a document that has no
// window (nothing in them loads or runs meanwhile), math typeset, diagrams
// drawn, sanitized. The work yields to the event loop every few milliseconds
// so typing never waits for a long document, and the page is updated in one
// synchronous step at the end.

import { detached } from "../editor/textDiff";
import { drawDiagrams } from "./drawDiagrams";
import { splitBlocks } from "./htmlBlocks";
import { sanitizeTree } from "./sanitize";
import { typesetMath } from "./typesetMath";

/** One top-level block of the rendered document and the page nodes it became. */
export interface Block {
  html: string;
  nodes: Node[];
}

/** Longest stretch of processing between two returns to the event loop. */
const SLICE_MS = 8;

let inert: Document | null = null;

function inertDocument(): Document {
  inert ??= document.implementation.createHTMLDocument("");
  return inert;
}

const yieldToEventLoop = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** Elements whose next sibling has no top margin. */
const BREAKS = new Set(["H2", "H3", "H4", "HR"]);
/**
 * Marks the element after a break. The style sheet could say "h2 + *", but
 * a sibling combinator makes the engine restyle every block after a changed
 * one, which in a long document costs far more than this pass.
 */
export const FOLLOWS_BREAK = "data-follows-break";

function markFollowers(parent: Element): void {
  let previous: Element | null = null;
  for (const child of parent.children) {
    child.toggleAttribute(FOLLOWS_BREAK, previous !== null && BREAKS.has(previous.tagName));
    previous = child;
  }
}

async function processBlock(html: string, isCurrent: () => boolean): Promise<Node[]> {
  const root = inertDocument().createElement("div");
  root.innerHTML = html;
  await typesetMath(root);
  await drawDiagrams(root, isCurrent);
  sanitizeTree(root);
  // Inside the block; the block's own top-level elements are marked once in the page.
  for (const element of root.querySelectorAll("*")) markFollowers(element);
  return Array.from(root.childNodes).map((node) => document.adoptNode(node));
}

/**
 * The blocks for `html`, reusing those of `shown` (the page's current
 * blocks) whose HTML is unchanged; null when the job went stale
 * (`isCurrent` turned false) before it was done.
 */
export async function renderBlocks(
  html: string,
  shown: readonly Block[],
  isCurrent: () => boolean,
): Promise<Block[] | null> {
  const reusable = new Map<string, Block[]>();
  for (const block of shown) {
    const same = reusable.get(block.html);
    if (same) same.push(block);
    else reusable.set(block.html, [block]);
  }
  const blocks: Block[] = [];
  let sliceStart = performance.now();
  for (const piece of splitBlocks(html)) {
    const kept = reusable.get(piece)?.shift();
    if (kept) {
      blocks.push(kept);
      continue;
    }
    // Kept for the next render to compare with; a detached copy, so the
    // whole HTML of this render does not stay alive behind it.
    blocks.push({ html: detached(piece), nodes: await processBlock(piece, isCurrent) });
    if (!isCurrent()) return null;
    if (performance.now() - sliceStart > SLICE_MS) {
      await yieldToEventLoop();
      if (!isCurrent()) return null;
      sliceStart = performance.now();
    }
  }
  return blocks;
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
