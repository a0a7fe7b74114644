// What the status bar shows: the headings that enclose the caret, and the
// line, word and character counts of the document.

import { cleanHeadingText } from "./outline";

const FENCE = "```";
const HEADING = /^(#{1,6})\s+(.+)$/;
/** The sample document's title is not a place worth showing. */
const SKIPPED_HEADING = "welcome to quillory";

/** Heading texts enclosing line `caretLine`, outermost first; headings inside fenced code do not count. */
export function computeBreadcrumbs(text: string, caretLine: number): string[] {
  const lines = text.split("\n");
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

export function documentCounts(markdown: string): DocumentCounts {
  const text = markdown.trim();
  if (text === "") return { lines: 1, words: 0, characters: 0 };
  let lines = 1;
  for (let nl = text.indexOf("\n"); nl >= 0; nl = text.indexOf("\n", nl + 1)) lines++;
  // The text is trimmed, so the words are the runs of white space plus one.
  const gaps = text.match(/\s+/g)?.length ?? 0;
  return { lines, words: gaps + 1, characters: text.length };
}
