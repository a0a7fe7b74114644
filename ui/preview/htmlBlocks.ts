// Cuts the renderer's HTML into its top-level blocks, so the preview can keep
// the blocks that did not change between two renders and process only the
// new ones. A cut is made only at a line feed outside every element; HTML
// whose elements do not close (raw HTML in a document) simply stays one piece
// from there on, so cutting never changes how the page is built.

/** Elements that never have content, so never raise the nesting depth. */
const VOID = new Set([
  "area",
  "base",
  "br",
  "col",
  "embed",
  "hr",
  "img",
  "input",
  "link",
  "meta",
  "source",
  "track",
  "wbr",
]);
/** Elements whose content is text up to their closing tag, whatever it holds. */
const RAW_TEXT = new Set([
  "script",
  "style",
  "textarea",
  "title",
  "xmp",
  "iframe",
  "noembed",
  "noframes",
  "noscript",
  "plaintext",
]);

const TAG_NAME = /<\/?([a-zA-Z][^\s/>]*)/y;
const TEXT_RUN = /[^<\n]*/y;

/** Index just past the tag that starts at `start` (quoted attribute values may hold ">"). */
function tagEnd(html: string, start: number): number {
  let quote = "";
  for (let i = start + 1; i < html.length; i++) {
    const c = html[i];
    if (quote) {
      if (c === quote) quote = "";
    } else if (c === '"' || c === "'") {
      quote = c;
    } else if (c === ">") {
      return i + 1;
    }
  }
  return html.length;
}

export function splitBlocks(html: string): string[] {
  return cutBlocks(html).blocks;
}

/**
 * The blocks of `html`, and whether its end is a cut: then whatever follows
 * it starts a block of its own, cut as if `html` were not there.
 */
export function cutBlocks(html: string): { blocks: string[]; endsAtCut: boolean } {
  const blocks: string[] = [];
  let depth = 0;
  let blockStart = 0;
  let i = 0;
  while (i < html.length) {
    const c = html[i];
    if (c === "\n") {
      i++;
      if (depth === 0) {
        blocks.push(html.slice(blockStart, i));
        blockStart = i;
      }
      continue;
    }
    if (c !== "<") {
      TEXT_RUN.lastIndex = i;
      TEXT_RUN.exec(html);
      i = TEXT_RUN.lastIndex;
      continue;
    }
    if (html.startsWith("<!--", i)) {
      const close = html.indexOf("-->", i + 4);
      i = close < 0 ? html.length : close + 3;
      continue;
    }
    TAG_NAME.lastIndex = i;
    const name = TAG_NAME.exec(html)?.[1]?.toLowerCase();
    if (name === undefined) {
      // A declaration or processing instruction is skipped whole; any other "<" is text.
      i = html[i + 1] === "!" || html[i + 1] === "?" ? tagEnd(html, i) : i + 1;
      continue;
    }
    const end = tagEnd(html, i);
    if (html[i + 1] === "/") {
      depth = Math.max(0, depth - 1);
    } else if (RAW_TEXT.has(name)) {
      const closing = new RegExp(`</${name}`, "gi");
      closing.lastIndex = end;
      const close = closing.exec(html);
      i = close ? tagEnd(html, close.index) : html.length;
      continue;
    } else if (!VOID.has(name) && html[end - 2] !== "/") {
      depth++;
    }
    i = end;
  }
  const endsAtCut = blockStart === html.length;
  if (!endsAtCut) blocks.push(html.slice(blockStart));
  return { blocks, endsAtCut };
}
