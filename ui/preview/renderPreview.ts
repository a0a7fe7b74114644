// Turns the renderer's HTML into the nodes the preview shows: typeset math,
// drawn diagrams, then sanitized. All of it happens in a document that has no
// window, so nothing in the HTML loads or runs while it is processed; the
// caller moves the finished nodes into the page in one step.

import { drawDiagrams } from "./drawDiagrams";
import { sanitizeTree } from "./sanitize";
import { typesetMath } from "./typesetMath";

let inert: Document | null = null;

function inertDocument(): Document {
  inert ??= document.implementation.createHTMLDocument("");
  return inert;
}

/**
 * The finished content for `html`, or null when the job went stale
 * (`isCurrent` turned false) before it was done.
 */
export async function renderPreview(html: string, isCurrent: () => boolean): Promise<DocumentFragment | null> {
  const root = inertDocument().createElement("div");
  root.innerHTML = html;
  await typesetMath(root);
  if (!isCurrent()) return null;
  await drawDiagrams(root, isCurrent);
  if (!isCurrent()) return null;
  sanitizeTree(root);
  const fragment = document.createDocumentFragment();
  while (root.firstChild) fragment.append(root.firstChild);
  return fragment;
}
