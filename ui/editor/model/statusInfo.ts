// What the status bar shows: the headings that enclose the caret, and the
// line, word and character counts of the document.

import { cleanHeadingText } from "./outline";

const FENCE = "```";
const HEADING = /^(#{1,6})\s+(.+)$/;
/** The sample document's title is not a place worth showing. */
const SKIPPED_HEADING = "welcome to quillory";

/** Heading texts enclosing line `caretLine`, outermost first; headings inside fenced code do not count. */
export function computeBreadcrumbs(text: string, caretLine: number): string[] {
  // Only the lines up to the caret matter.
  const lines = text.split("\n", Math.max(0, caretLine) + 1);
  const last = Math.min(caretLine, lines.length - 1);
  let inside = false;
  for (let i = 0; i <= last; i++) if (lines[i].trim().startsWith(FENCE)) inside = !inside;

  const crumbs: string[] = [];
  let level = 7;
  for (let i = last; i >= 0; i--) {
    const line = lines[i].trim();
    if (line === "") continue;
    if (line.startsWith(FENCE)) {
      inside = !inside;
      continue;
    }
    if (inside) continue;
    const match = HEADING.exec(line);
    if (!match) continue;
    const depth = match[1].length;
    if (depth < level) {
      const title = cleanHeadingText(match[2]);
      if (title.toLowerCase() !== SKIPPED_HEADING) {
        crumbs.push(title);
        level = depth;
      }
    }
    if (level === 1) break;
  }
  return crumbs.reverse();
}

export interface DocumentCounts {
  lines: number;
  words: number;
  characters: number;
}

/** Whether `code` is one of the characters `\s` matches. */
function isWhiteSpace(code: number): boolean {
  if (code <= 0x20) return code === 0x20 || (code >= 0x09 && code <= 0x0d);
  if (code < 0xa0) return false;
  return (
    code === 0xa0 ||
    code === 0x1680 ||
    (code >= 0x2000 && code <= 0x200a) ||
    code === 0x2028 ||
    code === 0x2029 ||
    code === 0x202f ||
    code === 0x205f ||
    code === 0x3000 ||
    code === 0xfeff
  );
}

/**
 * Counted in one pass over the characters: a long document has a hundred
 * thousand words, and collecting them as strings first costs more than
 * counting them.
 */
export function documentCounts(markdown: string): DocumentCounts {
  const text = markdown.trim();
  if (text === "") return { lines: 1, words: 0, characters: 0 };
  let lines = 1;
  // The text is trimmed, so the words are the runs of white space plus one.
  let gaps = 0;
  let inGap = false;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code === 0x0a) lines++;
    const space = isWhiteSpace(code);
    if (space && !inGap) gaps++;
    inGap = space;
  }
  return { lines, words: gaps + 1, characters: text.length };
}
