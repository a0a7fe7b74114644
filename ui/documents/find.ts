// Find in file: counting the occurrences of a term, the pieces the editor
// highlights, the marker positions and the scroll position of the current
// occurrence. Counting allows overlap and highlighting does not, so a
// current occurrence that starts inside another highlight has no highlight
// of its own. With one of the bar's toggles on (case, whole word, regular
// expression) the term becomes a pattern whose matches, left to right
// without overlap, are both what is counted and what is highlighted.

/**
 * Lower-cases without changing the length, so offsets found in the folded
 * text are offsets in the original. A few characters grow when lower-cased
 * (U+0130 becomes "i" plus a combining dot); those keep their own case.
 */
export function foldCase(s: string): string {
  const lower = s.toLowerCase();
  if (lower.length === s.length) return lower;
  let out = "";
  for (const ch of s) {
    const l = ch.toLowerCase();
    out += l.length === ch.length ? l : ch;
  }
  return out;
}

// Each change of the editor text is folded twice (occurrences and markers);
// the last result is kept for the second.
let lastFold = { text: "", folded: "" };

function foldText(text: string): string {
  if (text !== lastFold.text) lastFold = { text, folded: foldCase(text) };
  return lastFold.folded;
}

/** Offsets of every occurrence of `term` in `text`, ignoring case, overlapping ones included. */
export function findOccurrences(text: string, term: string): number[] {
  if (term === "") return [];
  const haystack = foldText(text);
  const needle = foldCase(term);
  const offsets: number[] = [];
  for (let p = haystack.indexOf(needle); p >= 0; p = haystack.indexOf(needle, p + 1)) offsets.push(p);
  return offsets;
}

export function escapeRegExp(s: string): string {
  return s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

/**
 * Start offsets of the highlighted pieces: the term's literal occurrences,
 * ignoring case, taken left to right without overlap. Each piece is
 * `term.length` code units long.
 */
export function highlightOffsets(text: string, term: string): number[] {
  if (term === "") return [];
  const pattern = new RegExp(escapeRegExp(term), "gi");
  const folded = foldCase(term);
  const offsets: number[] = [];
  for (const m of text.matchAll(pattern)) {
    if (foldCase(m[0]) === folded) offsets.push(m.index);
  }
  return offsets;
}

export const nextMatchIndex = (index: number, count: number): number => (count === 0 ? index : (index + 1) % count);

export const prevMatchIndex = (index: number, count: number): number =>
  count === 0 ? index : (index - 1 + count) % count;

export function matchCountLabel(count: number): string {
  return `${count} ${count === 1 ? "match" : "matches"}`;
}

/** Positions, in percent of the strip's height, of the lines containing `term`. */
export function markerPositions(text: string, term: string): number[] {
  if (term === "" || term.includes("\n")) return [];
  const haystack = foldText(text);
  const needle = foldCase(term);
  let lineCount = 1;
  for (let p = text.indexOf("\n"); p >= 0; p = text.indexOf("\n", p + 1)) lineCount++;

  const positions: number[] = [];
  let line = 0;
  let scanned = 0;
  for (let hit = haystack.indexOf(needle); hit >= 0;) {
    for (let nl = text.indexOf("\n", scanned); nl >= 0 && nl < hit; nl = text.indexOf("\n", nl + 1)) {
      line++;
    }
    positions.push((line / lineCount) * 100);
    // One marker per line: continue from the start of the next line.
    const lineEnd = text.indexOf("\n", hit);
    if (lineEnd < 0) break;
    line++;
    scanned = lineEnd + 1;
    hit = haystack.indexOf(needle, scanned);
  }
  return positions;
}

/** Editor scroll position that puts the line of `offset` in the middle of the editor. */
export function matchScrollTop(text: string, offset: number, fontSize: number, editorHeight: number): number {
  let line = 0;
  for (let p = text.indexOf("\n"); p >= 0 && p < offset; p = text.indexOf("\n", p + 1)) line++;
  return Math.max(0, line * fontSize * 1.6 - editorHeight / 2);
}

/** The bar's toggles; all off is the plain, case-ignoring find. */
export interface FindOptions {
  matchCase: boolean;
  wholeWord: boolean;
  regex: boolean;
}

export const PLAIN_FIND: Readonly<FindOptions> = Object.freeze({ matchCase: false, wholeWord: false, regex: false });

export const INVALID_REGEX = "Invalid regular expression";

export function isPlainFind(options: FindOptions): boolean {
  return !options.matchCase && !options.wholeWord && !options.regex;
}

/** One match: [from, to) in UTF-16 code units. */
export interface Match {
  from: number;
  to: number;
}

export type FindResult = { ok: true; matches: Match[] } | { ok: false; reason: typeof INVALID_REGEX };

/** Letters, digits and the underscore of every script end a word; anything else does not. */
const WORD_CHAR = String.raw`[\p{L}\p{N}\p{M}_]`;

/**
 * The term as a global pattern for `options`, or null for an invalid
 * regular expression. `^` and `$` match at line breaks.
 */
export function findPattern(term: string, options: FindOptions): RegExp | null {
  let source = options.regex ? term : escapeRegExp(term);
  if (options.wholeWord) source = `(?<!${WORD_CHAR})(?:${source})(?!${WORD_CHAR})`;
  try {
    return new RegExp(source, options.matchCase ? "gmu" : "gimu");
  } catch {
    return null;
  }
}

/**
 * Every match of `term` in `text` under `options`. All toggles off gives
 * the overlapping, case-ignoring occurrences of `findOccurrences`; otherwise
 * the pattern's non-empty matches, left to right without overlap (an empty
 * match, as `^` gives, has nothing to show or replace).
 */
export function findMatches(text: string, term: string, options: FindOptions): FindResult {
  if (term === "") return { ok: true, matches: [] };
  if (isPlainFind(options)) {
    return { ok: true, matches: findOccurrences(text, term).map((from) => ({ from, to: from + term.length })) };
  }
  const pattern = findPattern(term, options);
  if (pattern === null) return { ok: false, reason: INVALID_REGEX };
  const matches: Match[] = [];
  for (const m of text.matchAll(pattern)) {
    if (m[0] !== "") matches.push({ from: m.index, to: m.index + m[0].length });
  }
  return { ok: true, matches };
}

/** Positions, in percent of the strip's height, of the lines holding a match start (sorted offsets). */
export function markerPositionsOfOffsets(text: string, offsets: readonly number[]): number[] {
  if (offsets.length === 0) return [];
  let lineCount = 1;
  for (let p = text.indexOf("\n"); p >= 0; p = text.indexOf("\n", p + 1)) lineCount++;
  const positions: number[] = [];
  let line = 0;
  let scanned = 0;
  for (const offset of offsets) {
    for (let nl = text.indexOf("\n", scanned); nl >= 0 && nl < offset; nl = text.indexOf("\n", nl + 1)) {
      line++;
      scanned = nl + 1;
    }
    const position = (line / lineCount) * 100;
    if (positions[positions.length - 1] !== position) positions.push(position);
  }
  return positions;
}
