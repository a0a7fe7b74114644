// A drawn diagram carries a style sheet of its own (scoped to its id). A
// style sheet added to or removed from the preview's document makes the
// engine restyle every element of that document, which for a long document
// full of typeset math takes about a second, once for every diagram shown
// and again for every diagram edited. So the drawing of each diagram lives
// in a shadow root of its own frame, where its sheet restyles the drawing
// alone. The root holds the interface's style sheets ahead of the drawing,
// as the document's root does, and the drawing sits in an element that
// matches the document's content element without making a box or changing
// a property of its own, so the drawing looks as it would without the
// enclosure. The sheets' base rules for a shadow root's host would reach the
// frame itself (its line height and font): the frame takes those from its
// parent, as it did before.

import { CONTENT_CLASSES, copyStyleSheets } from "./documentRoot";

/** The wrapper takes every property from the frame and makes no box. */
export const ENCLOSURE_STYLE = "all: inherit; display: contents";

/** Undoes what the interface's sheets set on any shadow root's host. */
export const HOST_AS_BEFORE =
  ":host { -webkit-text-size-adjust: inherit; tab-size: inherit; line-height: inherit; font-family: inherit; " +
  "font-feature-settings: inherit; font-variation-settings: inherit; -webkit-tap-highlight-color: inherit }";

/**
 * Moves the drawing inside each of `frames` (sanitized, in the page's
 * document) into a shadow root of the frame. A frame already enclosed is
 * left as it is.
 */
export function encloseDiagrams(frames: readonly Element[]): void {
  for (const frame of frames) {
    if (frame.shadowRoot) continue;
    const root = frame.attachShadow({ mode: "open" });
    copyStyleSheets(root);
    const host = frame.ownerDocument.createElement("style");
    host.textContent = HOST_AS_BEFORE;
    root.append(host);
    const wrapper = frame.ownerDocument.createElement("div");
    wrapper.className = CONTENT_CLASSES;
    wrapper.setAttribute("style", ENCLOSURE_STYLE);
    wrapper.append(...Array.from(frame.childNodes));
    root.append(wrapper);
  }
}
