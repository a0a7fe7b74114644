// The diagram library runs in a frame of its own: a hidden, empty page beside
// the interface's. The library draws each diagram in its page's body, where
// it measures the labels, and takes it out again; done in the interface's
// page, beside a long preview, each of those steps made the engine restyle
// the whole preview, a second or more a diagram. The frame's page holds
// nothing else, so a drawing costs what the diagram does. The frame never
// navigates (it keeps the blank page a new frame starts with, which shares
// the interface's origin and its content policy), gets no bridge of its own
// (the host's relay goes into the top page only), runs nothing but the
// library, and carries the interface's style sheets and classes, so labels
// are measured in the fonts they are shown in.

import type { Mermaid } from "mermaid";
import mermaidScript from "mermaid/dist/mermaid.min.js?url";
import { followRemotePolicy } from "./remoteContent";

export const DIAGRAM_LIBRARY_FAILED = "The diagram library did not load";

/** Resolves once `element` has loaded; rejects if it fails to. */
function loaded(element: HTMLLinkElement | HTMLScriptElement): Promise<void> {
  return new Promise((resolve, reject) => {
    element.addEventListener("load", () => resolve(), { once: true });
    element.addEventListener("error", () => reject(new Error(DIAGRAM_LIBRARY_FAILED)), { once: true });
  });
}

/** Makes the hidden frame and loads the diagram library in it; answers the frame's library. */
export async function loadMermaidFrame(): Promise<Mermaid> {
  const frame = document.createElement("iframe");
  frame.setAttribute("aria-hidden", "true");
  frame.tabIndex = -1;
  frame.style.cssText =
    "position:fixed;left:-100000px;top:0;width:1600px;height:1200px;border:0;visibility:hidden;pointer-events:none";
  document.body.append(frame);
  const page = frame.contentDocument!;
  followRemotePolicy(page);
  page.documentElement.className = document.documentElement.className;
  page.body.className = document.body.className;
  const sheets: Promise<void>[] = [];
  for (const sheet of document.head.querySelectorAll<HTMLLinkElement | HTMLStyleElement>(
    'link[rel="stylesheet"], style',
  )) {
    const copy = page.importNode(sheet, true);
    if (copy instanceof HTMLLinkElement) sheets.push(loaded(copy).catch(() => undefined));
    page.head.append(copy);
  }
  const script = page.createElement("script");
  script.src = mermaidScript;
  const library = loaded(script);
  page.head.append(script);
  try {
    await Promise.all([library, ...sheets]);
    const mermaid = (frame.contentWindow as (Window & { mermaid?: Mermaid }) | null)?.mermaid;
    if (!mermaid) throw new Error(DIAGRAM_LIBRARY_FAILED);
    return mermaid;
  } catch (error) {
    frame.remove();
    throw error;
  }
}
