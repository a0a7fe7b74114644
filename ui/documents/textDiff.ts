// The changed middle of two versions of a text: what the undo history stores
// instead of whole copies, and what tells the line layout which lines an
// edit touched. Documents run to megabytes while an edit is usually a few
// characters, so both ends are compared a block at a time (one native string
// comparison per block) before narrowing down character by character.

const BLOCK = 1024;

export function commonPrefixLength(a: string, b: string): number {
  const max = Math.min(a.length, b.length);
  let i = 0;
  while (i + BLOCK <= max && a.substring(i, i + BLOCK) === b.substring(i, i + BLOCK)) i += BLOCK;
  while (i < max && a.charCodeAt(i) === b.charCodeAt(i)) i++;
  return i;
}

/** The common suffix, never reaching into the first `floor` characters of either text. */
export function commonSuffixLength(a: string, b: string, floor = 0): number {
  const max = Math.min(a.length, b.length) - floor;
  let n = 0;
  while (
    n + BLOCK <= max &&
    a.substring(a.length - n - BLOCK, a.length - n) === b.substring(b.length - n - BLOCK, b.length - n)
  ) {
    n += BLOCK;
  }
  while (n < max && a.charCodeAt(a.length - n - 1) === b.charCodeAt(b.length - n - 1)) n++;
  return n;
}

/** Turns one text into another: replace `removed` characters at `start` by `inserted`. */
export interface TextPatch {
  start: number;
  removed: number;
  inserted: string;
}

/**
 * A copy that does not share storage with `s`. Engines keep a substring as a
 * view into its parent, which would keep a whole old version of a document
 * alive behind a patch of a few characters.
 */
export function detached(s: string): string {
  return (s + " ").slice(0, -1);
}

export function diffText(from: string, to: string): TextPatch {
  const start = commonPrefixLength(from, to);
  const end = commonSuffixLength(from, to, start);
  return { start, removed: from.length - start - end, inserted: detached(to.substring(start, to.length - end)) };
}

export function applyPatch(text: string, patch: TextPatch): string {
  return text.slice(0, patch.start) + patch.inserted + text.slice(patch.start + patch.removed);
}
