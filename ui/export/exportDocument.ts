// A document as one self-contained HTML file: rendered by the same renderer,
// math typesetter, diagram drawer and sanitizer as the preview, with its
// local pictures and KaTeX's fonts embedded as data addresses and the
// document styles in a light theme, so it reads the same in any browser with
// no network. The file carries no script and forbids any by its policy.

import { displayFileName } from "../documents/fileName";
import { finishResources } from "../preview/documentResources";
import { localPath } from "../preview/documentAddresses";
import { drawDiagrams } from "../preview/drawDiagrams";
import { assignHeadingIds } from "../preview/headingIds";
import { CONTENT_CLASSES } from "../preview/documentRoot";
import { markFollowers } from "../preview/renderPreview";
import { escapeHtml, sanitizeTree } from "../preview/sanitize";
import { typesetMath } from "../preview/typesetMath";
import { PALETTE_PROPERTIES, themeById, type ThemeColors } from "../styles/themes";
import { PRINT_STYLES } from "./printStyles";

/** What a document's export needs from outside: the renderer and the host's picture reader. */
export interface ExportServices {
  /** The renderer's HTML for a Markdown text. */
  render(markdown: string): Promise<string>;
  /** The picture at an absolute path as a data: address; rejects for anything that is not a picture. */
  readPicture(path: string): Promise<string>;
  /** The document styles, with their fonts already embedded. */
  styles: string;
  /** The language the file declares. */
  lang: string;
  /** Whether pictures from the web stay; without, they give way to their alt text and nothing is fetched. */
  remoteImages: boolean;
  /** Called with the share of the work done, from 0 to 1. */
  onProgress?(done: number): void;
}

/** Longest stretch of work between two returns to the event loop. */
const SLICE_MS = 8;

/** The theme exported documents are shown in, whatever the window's theme. */
export const EXPORT_THEME_ID = "light";

/**
 * The policy the file carries: pictures and fonts from data addresses
 * (pictures from the web too when `remoteImages`), styles inline, nothing else.
 */
export function exportPolicy(remoteImages: boolean): string {
  return `default-src 'none'; img-src data:${remoteImages ? " https: http:" : ""}; style-src 'unsafe-inline'; font-src data:`;
}

/** The file's title: the first heading's text, else the file's name. */
export function exportTitle(root: ParentNode, path: string | null): string {
  const heading = root.querySelector("h1, h2, h3, h4, h5, h6");
  const text = heading?.textContent?.replace(/\s+/g, " ").trim();
  return text || displayFileName(path);
}

function paletteRule(colors: ThemeColors): string {
  const declarations = Object.entries(PALETTE_PROPERTIES).map(
    ([role, property]) => `${property}: ${colors[role as keyof ThemeColors]};`,
  );
  return `:root { ${declarations.join(" ")} color-scheme: light; }`;
}

/** Where a picture's address points on disk; null for data and web addresses. */
function picturePath(src: string, documentPath: string | null): string | null {
  if (/^\s*(data|blob|https?):/i.test(src) || src.trim().startsWith("//")) return null;
  return localPath(src, documentPath)?.path ?? null;
}

/**
 * Replaces the local pictures under `root` with their data addresses. Their
 * addresses are taken off before sanitizing (the sanitizer keeps a data:
 * picture but would rewrite some local forms); a picture that cannot be
 * read loses its address and shows its alt text.
 */
function takePictures(root: Element, documentPath: string | null): Map<Element, string | null> {
  const local = new Map<Element, string | null>();
  for (const img of root.querySelectorAll("img[src]")) {
    const src = img.getAttribute("src") ?? "";
    if (/^\s*data:/i.test(src)) continue;
    const path = picturePath(src, documentPath);
    if (path === null && !/^\s*(https?:)?\/\//i.test(src)) {
      local.set(img, null);
      img.removeAttribute("src");
    } else if (path !== null) {
      local.set(img, path);
      img.removeAttribute("src");
    }
  }
  return local;
}

async function embedPictures(root: Element, pictures: Map<Element, string | null>, services: ExportServices) {
  const read = new Map<string, Promise<string | null>>();
  for (const [img, path] of pictures) {
    if (path === null || !root.contains(img)) continue;
    if (!read.has(path))
      read.set(
        path,
        services.readPicture(path).catch(() => null),
      );
    const address = await read.get(path)!;
    if (address !== null && /^data:image\//.test(address)) img.setAttribute("src", address);
  }
}

/** The whole file for the Markdown `markdown` of the document at `path` (null when untitled). */
export async function exportHtml(markdown: string, path: string | null, services: ExportServices): Promise<string> {
  const progress = services.onProgress ?? (() => undefined);
  progress(0);
  const html = await services.render(markdown);
  progress(0.2);
  const doc = document.implementation.createHTMLDocument("");
  const root = doc.createElement("div");
  root.innerHTML = html;
  // Block by block, as the preview does, returning to the event loop every
  // few milliseconds so a long document never holds up the window.
  const blocks = Array.from(root.children);
  let sliceStart = performance.now();
  for (const [index, block] of blocks.entries()) {
    await typesetMath(block);
    await drawDiagrams(block, () => true, "light");
    progress(0.2 + (0.6 * (index + 1)) / blocks.length);
    if (performance.now() - sliceStart > SLICE_MS) {
      await new Promise<void>((resolve) => setTimeout(resolve, 0));
      sliceStart = performance.now();
    }
  }
  const pictures = takePictures(root, path);
  sanitizeTree(root);
  await embedPictures(root, pictures, services);
  progress(0.9);
  finishResources(root, { documentPath: path, remoteImages: services.remoteImages, stamp: 0 });
  for (const element of [root, ...root.querySelectorAll("*")]) markFollowers(element);
  assignHeadingIds(root);
  const title = exportTitle(root, path);
  const styles = [services.styles, paletteRule(themeById(EXPORT_THEME_ID).colors), PRINT_STYLES].join("\n");
  progress(1);
  return [
    "<!DOCTYPE html>",
    `<html lang="${escapeHtml(services.lang)}">`,
    "<head>",
    '<meta charset="utf-8">',
    `<meta http-equiv="Content-Security-Policy" content="${exportPolicy(services.remoteImages)}">`,
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    `<title>${escapeHtml(title)}</title>`,
    `<style>\n${styles.replace(/<\/style/gi, "<\\/style")}\n</style>`,
    "</head>",
    "<body>",
    `<main class="${CONTENT_CLASSES} exported-document">`,
    root.innerHTML,
    "</main>",
    "</body>",
    "</html>",
    "",
  ].join("\n");
}
