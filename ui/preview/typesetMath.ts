// TeX formulas in the rendered document, typeset with KaTeX. Formulas are
// found in text nodes only, never inside code (spans, blocks, diagram
// sources), whose dollar signs and angle brackets are the code's own:
// "$$…$$" is a display formula, "$…$" (one line, no
// neighbouring dollar sign) an inline one. A text node that held a formula is
// replaced by a span whose HTML is the node's text with the formulas
// rendered; the text around them is read as HTML too, so this runs on a
// detached tree that is sanitized before it reaches the page. KaTeX's markup
// for a formula is kept by its source and mode, so a formula is typeset once
// however often its block is rendered again (edits, long documents finished
// in batches); what is kept is KaTeX's own output, still to be sanitized.

import type katexModule from "katex";
import { escapeHtml } from "./sanitize";

type Katex = typeof katexModule;

const DISPLAY = /\$\$\s*([\s\S]+?)\s*\$\$/g;
const INLINE = /(?<!\$)\$([^$\n]+?)\$(?!\$)/g;

/** Formulas whose markup is kept (a long paper's worth); past this the oldest are forgotten first. */
const KEPT_FORMULAS = 3000;
const kept = new Map<string, string>();

function typesetOnce(katex: Katex, tex: string, displayMode: boolean): string {
  try {
    return katex.renderToString(tex, { displayMode, throwOnError: false });
  } catch (error) {
    return `<span class="text-red-500">Math Error: ${escapeHtml(error instanceof Error ? error.message : String(error))}</span>`;
  }
}

/** KaTeX's markup for `tex`, or the error text when KaTeX itself fails. */
export function formulaMarkup(katex: Katex, tex: string, displayMode: boolean): string {
  const key = (displayMode ? "D" : "I") + tex;
  const known = kept.get(key);
  if (known !== undefined) return known;
  const html = typesetOnce(katex, tex, displayMode);
  if (kept.size === KEPT_FORMULAS) kept.delete(kept.keys().next().value!);
  kept.set(key, html);
  return html;
}

export function typesetText(katex: Katex, text: string): string {
  const display = text.replace(DISPLAY, (_, tex: string) => formulaMarkup(katex, tex, true));
  return display.replace(INLINE, (_, tex: string) => formulaMarkup(katex, tex.trim(), false));
}

/** Code spans and code blocks (fenced, indented, raw HTML), shown as written. */
const CODE = new Set(["code", "pre"]);

const isCode = (node: Node) => node.nodeType === Node.ELEMENT_NODE && CODE.has((node as Element).localName);

/** The text nodes of `root` holding a dollar sign, in document order, outside code. */
export function textNodesWithDollar(root: Node): Text[] {
  if (isCode(root)) return [];
  const doc = root.ownerDocument ?? (root as Document);
  const walker = doc.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, (node) =>
    isCode(node) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT,
  );
  const nodes: Text[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType === Node.TEXT_NODE && (node as Text).data.includes("$")) nodes.push(node as Text);
  }
  return nodes;
}

/** Typesets every formula under `root`. KaTeX is loaded the first time a document holds a dollar sign. */
export async function typesetMath(root: Element): Promise<void> {
  const nodes = textNodesWithDollar(root);
  if (nodes.length === 0) return;
  const { default: katex } = await import("katex");
  for (const node of nodes) {
    const html = typesetText(katex, node.data);
    if (html === node.data) continue;
    const span = root.ownerDocument.createElement("span");
    span.innerHTML = html;
    node.replaceWith(span);
  }
}
