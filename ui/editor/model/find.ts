// Find in file: counting the occurrences of a term, the pieces the editor
// highlights, the marker positions and the scroll position of the current
// occurrence. Counting allows overlap and highlighting does not, so a
// current occurrence that starts inside another highlight has no highlight
// of its own.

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

function escapeRegExp(s: string): string {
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

export const nextMatchIndex = (index: number, count: number): number =>
  count === 0 ? index : (index + 1) % count;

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
  for (let hit = haystack.indexOf(needle); hit >= 0; ) {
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
