// The document outline: headings of levels 1 to 3 taken from the Markdown
// text; the ids the preview gives headings, and where a line of the text is
// in the preview, for jumping to a heading or a line in both panes.

import { firstNonBlank } from "./textScan";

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
const HASH = 0x23;

/** Heading text without the link, emphasis and code marks. */
export function cleanHeadingText(text: string): string {
  return text.replace(/[[\]*_`]/g, "");
}

/** The headings of levels 1 to 3 outside fenced code. Lines are read in place; only headings are copied. */
export function extractOutline(markdown: string): OutlineEntry[] {
  const entries: OutlineEntry[] = [];
  let inFence = false;
  for (let lineIndex = 0, start = 0; start <= markdown.length; lineIndex++) {
    let end = markdown.indexOf("\n", start);
    if (end < 0) end = markdown.length;
    if (markdown.startsWith(FENCE, firstNonBlank(markdown, start, end))) {
      inFence = !inFence;
    } else if (!inFence && markdown.charCodeAt(start) === HASH) {
      const match = OUTLINE_HEADING.exec(markdown.slice(start, end));
      if (match) {
        entries.push({
          id: `${HEADING_ID_PREFIX}${entries.length}`,
          text: cleanHeadingText(match[2]),
          level: match[1].length as 1 | 2 | 3,
          lineIndex,
        });
      }
    }
    start = end + 1;
  }
  return entries;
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

/** Zero-based line that holds `offset`. */
export function lineAtOffset(text: string, offset: number): number {
  let line = 0;
  for (let at = text.indexOf("\n"); at >= 0 && at < offset; at = text.indexOf("\n", at + 1)) line++;
  return line;
}

/**
 * The id a heading without one of its own is given from its text: lower
 * case, spaces to hyphens, punctuation dropped.
 */
export function headingSlug(text: string): string {
  return text
    .trim()
    .toLowerCase()
    .replace(/[^\p{L}\p{M}\p{N}\p{Pc} -]/gu, "")
    .replace(/ /g, "-");
}

// Every pattern here runs in time linear in the line: a document's lines can be
// long and built to make a backtracking pattern take seconds.
const ATX_OPENING = /^ {0,3}#{1,6}(?=[ \t]|$)/;
const UNDERLINE = /^ {0,3}(?:=+|-+)[ \t]*$/;
const NOT_A_TITLE = /^\s*(?:$|[-*+>|#]|\d+[.)]\s|```|~~~)/;
const LINK = /!?\[([^[\]]*)\]\([^()]*\)/g;

/** The text of an ATX heading line without its closing "#" run, or undefined for another line. */
function atxHeadingText(line: string): string | undefined {
  const opening = ATX_OPENING.exec(line);
  if (!opening) return undefined;
  const text = line.slice(opening[0].length).trim();
  let end = text.length;
  while (end > 0 && text[end - 1] === "#") end--;
  return end === 0 || text[end - 1] === " " || text[end - 1] === "\t" ? text.slice(0, end).trimEnd() : text;
}

/** A trailing attribute block "{…}": where it starts and the id it gives, if any. */
function attributeBlock(text: string): { at: number; id: string | undefined } | null {
  if (!text.endsWith("}")) return null;
  const open = text.lastIndexOf("{");
  if (open < 0 || text.indexOf("}", open) !== text.length - 1) return null;
  const id = text
    .slice(open + 1, -1)
    .split(/[ \t]+/)
    .find((word) => word.length > 1 && word.startsWith("#"));
  return { at: open, id: id?.slice(1) };
}

/** A heading's text as the preview shows it: links by their text, marks dropped. */
function shownHeadingText(text: string): string {
  return cleanHeadingText(text.replace(LINK, "$1"));
}

/** A heading of the document: its zero-based line and the id the preview gives it. */
export interface HeadingMark {
  line: number;
  id: string;
}

/**
 * Every heading of `markdown` (ATX and underlined, outside fenced code), in
 * order, with the id the preview gives it: its own "{#id}", or the id made
 * from its text, counting repeats as the preview does.
 */
function* headingMarks(markdown: string): Generator<HeadingMark> {
  const lines = markdown
    .replace(/^\uFEFF/, "")
    .split("\n")
    .map((line) => line.replace(/\r$/, ""));
  const seen = new Map<string, number>();
  let fence: string | null = null;
  for (let index = 0; index < lines.length; index++) {
    const line = lines[index];
    const marker = /^ {0,3}(`{3,}|~{3,})/.exec(line)?.[1];
    if (fence !== null) {
      if (marker && marker[0] === fence[0] && marker.length >= fence.length && line.trim() === marker) fence = null;
      continue;
    }
    if (marker) {
      fence = marker;
      continue;
    }
    let text = atxHeadingText(line);
    if (text === undefined && UNDERLINE.test(lines[index + 1] ?? "") && !NOT_A_TITLE.test(line)) text = line.trim();
    if (text === undefined) continue;
    const attributes = attributeBlock(text);
    if (attributes?.id !== undefined) {
      yield { line: index, id: attributes.id };
      continue;
    }
    const slug = headingSlug(shownHeadingText(attributes ? text.slice(0, attributes.at).trimEnd() : text));
    const count = seen.get(slug) ?? 0;
    seen.set(slug, count + 1);
    yield { line: index, id: count === 0 ? slug : `${slug}-${count}` };
  }
}

/** The zero-based line of the heading the preview gives the id `id`, or null when no heading has it. */
export function headingLine(markdown: string, id: string): number | null {
  for (const mark of headingMarks(markdown)) if (mark.id === id) return mark.line;
  return null;
}

/**
 * Where a line of the document is in its preview, which knows nothing of
 * lines: between the headings around it, which the preview can find by id.
 */
export interface PreviewPlace {
  /** Zero-based line. */
  line: number;
  /** The document's number of lines, where the preview's end is. */
  lines: number;
  /** The heading on the line or the nearest above it; null for the document's start. */
  above: HeadingMark | null;
  /** The nearest heading below the line; null for the document's end. */
  below: HeadingMark | null;
}

export function previewPlace(markdown: string, line: number): PreviewPlace {
  let above: HeadingMark | null = null;
  let below: HeadingMark | null = null;
  for (const mark of headingMarks(markdown)) {
    if (mark.line > line) {
      below = mark;
      break;
    }
    above = mark;
  }
  let lines = 1;
  for (let at = markdown.indexOf("\n"); at >= 0; at = markdown.indexOf("\n", at + 1)) lines++;
  return { line, lines, above, below };
}
