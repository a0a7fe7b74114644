// The boundary between a rendered document and the interface: the document
// lives in a shadow root of its own, so a style sheet it carries (one inside
// SVG survives sanitizing) applies to the document alone. The interface's
// style sheets are copied into the root, since the document's own styles
// (typography, KaTeX, diagrams, alerts, containers) are part of them; theme
// colours reach it as inherited custom properties.

/** The test id of the element that holds the document's shadow root. */
export const DOCUMENT_HOST_TEST_ID = "preview-document";

/** Gives `host` its shadow root with the style sheets and an empty content element with `classes`. */
export function attachDocumentRoot(host: HTMLElement, classes: string): HTMLElement {
  const root = host.shadowRoot ?? host.attachShadow({ mode: "open" });
  for (const sheet of document.querySelectorAll('link[rel="stylesheet"], style')) root.append(sheet.cloneNode(true));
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
