// The last step before a rendered document reaches the page. A Markdown file
// is outside input and this page can call commands that read and write any
// file, so whatever the document's raw HTML, the math step's re-read text or
// a diagram carries is cleaned here: no scripts, no event handlers, no
// script-bearing URLs, no frames. What the renderer, KaTeX and Mermaid
// produce stays: containers, abbreviations, task-list boxes, footnote links,
// MathML with its TeX annotation, and diagram SVG with HTML labels.

import createDOMPurify, { type Config } from "dompurify";

const purify = createDOMPurify(window);

const CONFIG: Config & { IN_PLACE: true } = {
  USE_PROFILES: { html: true, svg: true, svgFilters: true, mathMl: true },
  // KaTeX wraps its MathML in <semantics> with the TeX source as an
  // <annotation encoding="application/x-tex">; Mermaid draws labels as HTML
  // inside <foreignObject>.
  ADD_TAGS: ["semantics", "annotation", "foreignObject"],
  ADD_ATTR: ["encoding"],
  HTML_INTEGRATION_POINTS: { "annotation-xml": true, foreignobject: true },
  IN_PLACE: true,
};

// Set once: read afresh on every call, the configuration would cost more
// than cleaning a small block.
purify.setConfig(CONFIG);

// A link to a local file by its file: address is followed by the preview
// itself (a note opens in a tab, another file is shown in its folder),
// never by the page, so its address is kept like a relative one.
purify.addHook("uponSanitizeAttribute", (node, data) => {
  if (node.localName === "a" && data.attrName === "href" && /^file:/i.test(data.attrValue)) data.forceKeepAttr = true;
});

/**
 * Cleans the detached tree under `root` in place. Style sheets survive only
 * inside SVG (Mermaid scopes its own to the diagram's id); one in the
 * document itself would restyle the whole application.
 */
export function sanitizeTree(root: Element): void {
  for (const style of Array.from(root.querySelectorAll("style"))) {
    if (!style.closest("svg")) style.remove();
  }
  purify.sanitize(root);
}

/** `text` as HTML text or a double-quoted attribute value: it cannot open a tag, an entity or end the attribute. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"]/g, (c) => `&${{ "&": "amp", "<": "lt", ">": "gt", '"': "quot" }[c]};`);
}
