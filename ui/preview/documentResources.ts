// Where a rendered block's pictures come from, and which of its elements lay
// out their text by its own direction. Local pictures are read through the
// host's picture scheme. With remote images turned off the network is
// refused to the page underneath (remoteContent.ts); here remote pictures
// give way to their alt text, and the plain ways of asking for one
// (srcset, posters, media sources, SVG image links, CSS url() and @import)
// are taken out, so the page shows text rather than refused loads.

import { imageAddress, isRemote } from "./documentAddresses";

export interface ResourceOptions {
  documentPath: string | null;
  /** Whether pictures and other content may be loaded from the network. */
  remoteImages: boolean;
  /** Changes with every render, so a picture changed on disk is read again. */
  stamp: number;
}

/** The class of the text that stands in for a picture that is not loaded. */
export const BLOCKED_IMAGE_CLASS = "blocked-image";

/** Blocks whose text direction follows their first strong character (Arabic, Hebrew). */
const DIRECTIONAL = "p, li, td, th, h1, h2, h3, h4, h5, h6, dt, dd, blockquote, figcaption, summary";

const REMOTE_CSS = /url\(\s*['"]?\s*(https?:)?\/\/|@import/i;
const FETCHING_ATTRIBUTES = ["src", "poster", "background", "href", "xlink:href"];

function hasRemoteCandidate(srcset: string): boolean {
  return srcset.split(",").some((candidate) => isRemote(candidate.trim().split(/\s+/)[0] ?? ""));
}

/**
 * Takes the addresses of the pictures under `root` off them before the tree
 * is sanitized (the sanitizer would drop "file:" and the host's scheme), and
 * returns how to put them back afterwards, resolved.
 */
export function takeImageAddresses(root: Element, options: ResourceOptions): () => void {
  const addresses = new Map<Element, string>();
  for (const img of root.querySelectorAll("img[src]")) {
    const address = imageAddress(img.getAttribute("src") ?? "", options.documentPath, options.stamp);
    if (address === null || !isRemote(address)) img.removeAttribute("src");
    if (address !== null && !isRemote(address)) addresses.set(img, address);
  }
  return () => {
    for (const [img, address] of addresses) if (root.contains(img)) img.setAttribute("src", address);
  };
}

function blockRemoteContent(root: Element): void {
  for (const element of Array.from(root.querySelectorAll("*"))) {
    for (const name of FETCHING_ATTRIBUTES) {
      // A link's own address is followed only when clicked.
      if (name === "href" && element.localName === "a") continue;
      const value = element.getAttribute(name);
      if (value !== null && isRemote(value)) element.removeAttribute(name);
    }
    const srcset = element.getAttribute("srcset");
    if (srcset !== null && hasRemoteCandidate(srcset)) element.removeAttribute("srcset");
    const style = element.getAttribute("style");
    if (style !== null && REMOTE_CSS.test(style)) element.removeAttribute("style");
    if (element.localName === "style" && REMOTE_CSS.test(element.textContent ?? "")) element.remove();
  }
}

/** A picture with nothing to load (blocked, or a relative address in an untitled document) shows its alt text. */
function showAltTexts(root: Element): void {
  for (const img of Array.from(root.querySelectorAll("img:not([src]):not([srcset])"))) {
    const alt = img.getAttribute("alt") ?? "";
    const stand = img.ownerDocument.createElement("span");
    stand.className = BLOCKED_IMAGE_CLASS;
    stand.textContent = alt;
    const title = img.getAttribute("title");
    if (title !== null) stand.title = title;
    img.replaceWith(stand);
  }
}

/** Finishes a sanitized block: remote content as the setting says, and text directions. */
export function finishResources(root: Element, options: ResourceOptions): void {
  if (!options.remoteImages) blockRemoteContent(root);
  showAltTexts(root);
  for (const element of root.querySelectorAll(DIRECTIONAL)) {
    if (!element.hasAttribute("dir")) element.setAttribute("dir", "auto");
  }
}
