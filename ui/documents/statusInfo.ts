// What the status bar shows: the headings that enclose the caret, and the
// line, word and character counts of the document.

import { cleanHeadingText } from "./outline";
import { firstNonBlank, isWhiteSpace } from "./textScan";

const FENCE = "```";
const HEADING = /^(#{1,6})\s+(.+)$/;
/** The sample document's title is not a place worth showing. */
const SKIPPED_HEADING = "welcome to quillory";
const HASH = 0x23;

/** A heading that encloses the caret: its text and its zero-based line. */
export interface Breadcrumb {
  title: string;
  line: number;
}

/**
 * The headings enclosing line `caretLine`, outermost first; headings inside
 * fenced code do not count. The lines are read in place, not cut out of the
 * text: in a long document the caret may have a million lines above it, and
 * only headings and fences are ever copied.
 */
export function computeBreadcrumbs(text: string, caretLine: number): Breadcrumb[] {
  if (caretLine < 0) return [];
  // Whether the caret's line is inside a fence: the fences up to it, counted.
  let inside = false;
  let start = 0;
  let end: number;
  let line = 0;
  for (; ; line++) {
    end = text.indexOf("\n", start);
    if (end < 0) end = text.length;
    if (text.startsWith(FENCE, firstNonBlank(text, start, end))) inside = !inside;
    if (line >= caretLine || end === text.length) break;
    start = end + 1;
  }

  const crumbs: Breadcrumb[] = [];
  let level = 7;
  // From the caret's line up, each line's start found from its end.
  for (; ; line--) {
    start = end === 0 ? 0 : text.lastIndexOf("\n", end - 1) + 1;
    const at = firstNonBlank(text, start, end);
    if (at < end) {
      if (text.startsWith(FENCE, at)) {
        inside = !inside;
      } else if (!inside && text.charCodeAt(at) === HASH) {
        const match = HEADING.exec(text.slice(at, end).trim());
        if (match && match[1].length < level) {
          const title = cleanHeadingText(match[2]);
          if (title.toLowerCase() !== SKIPPED_HEADING) {
            crumbs.push({ title, line });
            level = match[1].length;
          }
        }
        if (level === 1) break;
      }
    }
    if (start === 0) break;
    end = start - 1;
  }
  return crumbs.reverse();
}

export interface DocumentCounts {
  lines: number;
  words: number;
  characters: number;
}

/** What counting has seen of a text so far; a long text is counted a slice at a time. */
export interface Tally {
  /** Where the first and the last character that is not white space are; -1 before the first. */
  first: number;
  last: number;
  words: number;
  /** Line breaks after the first character that is not white space, and those of them after the last. */
  breaks: number;
  breaksSinceLast: number;
  inWord: boolean;
}

export function newTally(): Tally {
  return { first: -1, last: -1, words: 0, breaks: 0, breaksSinceLast: 0, inWord: false };
}

/**
 * Counts the characters of `text` from `from` to `to` into `tally`, in one
 * pass: a long document has a hundred thousand words, and collecting them
 * as strings first costs more than counting them. White space at either end
 * of the text counts for nothing, as if it were trimmed.
 */
export function tallySlice(tally: Tally, text: string, from: number, to: number): void {
  for (let i = from; i < to; i++) {
    const code = text.charCodeAt(i);
    if (isWhiteSpace(code)) {
      if (code === 0x0a && tally.first >= 0) {
        tally.breaks++;
        tally.breaksSinceLast++;
      }
      tally.inWord = false;
    } else {
      if (tally.first < 0) tally.first = i;
      tally.last = i;
      tally.breaksSinceLast = 0;
      if (!tally.inWord) tally.words++;
      tally.inWord = true;
    }
  }
}

export function countsOf(tally: Tally): DocumentCounts {
  if (tally.first < 0) return { lines: 1, words: 0, characters: 0 };
  return {
    lines: 1 + tally.breaks - tally.breaksSinceLast,
    words: tally.words,
    characters: tally.last - tally.first + 1,
  };
}

export function documentCounts(markdown: string): DocumentCounts {
  const tally = newTally();
  tallySlice(tally, markdown, 0, markdown.length);
  return countsOf(tally);
}
