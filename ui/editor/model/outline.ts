// The document outline: headings of levels 1 to 3 taken from the Markdown
// text, and the positions needed to jump to one of them.

export interface OutlineEntry {
  /** "heading-" and the entry's zero-based position in the outline. */
  id: string;
  text: string;
  level: 1 | 2 | 3;
  /** Zero-based line of the heading. */
  lineIndex: number;
}

const HEADING_ID_PREFIX = "heading-";
const FENCE = "```";
// Not trimmed first: an indented line is not an outline heading.
const OUTLINE_HEADING = /^(#{1,3})\s+(.+)$/;

/** Heading text without the link, emphasis and code marks. */
export function cleanHeadingText(text: string): string {
  return text.replace(/[[\]*_`]/g, "");
}

export function extractOutline(markdown: string): OutlineEntry[] {
  const entries: OutlineEntry[] = [];
  let inFence = false;
  markdown.split("\n").forEach((line, lineIndex) => {
    if (line.trim().startsWith(FENCE)) {
      inFence = !inFence;
      return;
    }
    if (inFence) return;
    const match = OUTLINE_HEADING.exec(line);
    if (!match) return;
    entries.push({
      id: `${HEADING_ID_PREFIX}${entries.length}`,
      text: cleanHeadingText(match[2]),
      level: match[1].length as 1 | 2 | 3,
      lineIndex,
    });
  });
  return entries;
}

/** The entry's position among the outline entries, or null for a foreign id. */
export function outlinePosition(id: string): number | null {
  if (!id.startsWith(HEADING_ID_PREFIX)) return null;
  const n = Number(id.slice(HEADING_ID_PREFIX.length));
  return Number.isInteger(n) && n >= 0 ? n : null;
}

/** Offset of the start of `lineIndex`, clamped to the end of the text. */
export function lineStartOffset(text: string, lineIndex: number): number {
  let offset = 0;
  for (let line = 0; line < lineIndex; line++) {
    const newline = text.indexOf("\n", offset);
    if (newline < 0) return text.length;
    offset = newline + 1;
  }
  return offset;
}

/**
 * Scrolls the preview to its n-th h1, h2 or h3. The renderer may make
 * headings from syntax the outline does not list (underlined titles), so the
 * correspondence is by position only.
 */
export function scrollPreviewToHeading(preview: ParentNode, position: number): void {
  const headings = preview.querySelectorAll("h1, h2, h3");
  headings[position]?.scrollIntoView({ behavior: "smooth", block: "start" });
}
