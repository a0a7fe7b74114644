// The boundary between a rendered document and the interface: the document
// lives in a shadow root of its own, so a style sheet it carries (one inside
// SVG survives sanitizing) applies to the document alone. The interface's
// style sheets are copied into the root, since the document's own styles
// (typography, KaTeX, diagrams, alerts, containers) are part of them; theme
// colours reach it as inherited custom properties.

/** The classes of the element that holds a rendered document: its typography. */
export const CONTENT_CLASSES = [
  "prose",
  "prose-custom",
  "max-w-none",
  "prose-headings:font-bold",
  "prose-code:px-1",
  "prose-code:py-0.5",
  "prose-code:rounded",
  "prose-pre:border",
  "prose-blockquote:border-l-4",
  "prose-blockquote:border-accent",
  "prose-blockquote:bg-accent/5",
  "prose-blockquote:py-2",
  "prose-blockquote:px-5",
  "prose-img:rounded-md",
  "prose-img:border",
].join(" ");

/** The test id of the element that holds the document's shadow root. */
export const DOCUMENT_HOST_TEST_ID = "preview-document";

/**
 * Puts copies of the interface's style sheets in `root`. The engine shares a
 * parsed sheet between copies, so each costs little.
 */
export function copyStyleSheets(root: ShadowRoot): void {
  for (const sheet of document.querySelectorAll('link[rel="stylesheet"], style')) root.append(sheet.cloneNode(true));
}

/** Gives `host` its shadow root with the style sheets and an empty content element with `classes`. */
export function attachDocumentRoot(host: HTMLElement, classes: string): HTMLElement {
  const root = host.shadowRoot ?? host.attachShadow({ mode: "open" });
  copyStyleSheets(root);
  const content = document.createElement("div");
  content.className = classes;
  root.append(content);
  return content;
}

/** The content element of the document under `container` (the preview or its host), if shown. */
export function previewDocument(container: Element | null): HTMLElement | null {
  if (!container) return null;
  const host = container.matches(`[data-testid="${DOCUMENT_HOST_TEST_ID}"]`)
    ? container
    : container.querySelector(`[data-testid="${DOCUMENT_HOST_TEST_ID}"]`);
  return host?.shadowRoot?.querySelector<HTMLElement>(".prose-custom") ?? null;
}
