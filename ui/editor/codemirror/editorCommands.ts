// The editor's own text commands as pure functions of (text, selection):
// indenting with Tab and Shift+Tab, and wrapping the selection in Markdown
// marks or, when it is already wrapped, taking them away. Each returns the
// new text and the selection to apply, or null when nothing changes.

import type { Selection } from "../../documents/openFile";

export interface EditResult {
  text: string;
  selection: Selection;
}

const INDENT = "    ";

interface Line {
  start: number;
  text: string;
}

/** The lines whose [start, start + length] holds `start` or `end`, or lies inside [start, end]. */
function touchedLines(text: string, { start, end }: Selection): Line[] {
  const touched: Line[] = [];
  for (let lineStart = 0; lineStart <= end; ) {
    const newline = text.indexOf("\n", lineStart);
    const lineEnd = newline < 0 ? text.length : newline;
    const holds = (p: number) => lineStart <= p && p <= lineEnd;
    if (holds(start) || holds(end) || (start <= lineStart && lineEnd <= end)) {
      touched.push({ start: lineStart, text: text.slice(lineStart, lineEnd) });
    }
    if (newline < 0) break;
    lineStart = newline + 1;
  }
  return touched;
}

function outdentedLine(line: string): string {
  if (line.startsWith(INDENT)) return line.slice(INDENT.length);
  if (line.startsWith("\t")) return line.slice(1);
  return line;
}

export function indentSelection(text: string, selection: Selection, outdent: boolean): EditResult | null {
  const { start, end } = selection;
  const lines = touchedLines(text, selection);
  if (lines.length > 1) {
    const first = lines[0].start;
    const last = lines[lines.length - 1];
    const block = text.slice(first, last.start + last.text.length);
    const changed = block
      .split("\n")
      .map((line) => (outdent ? outdentedLine(line) : INDENT + line))
      .join("\n");
    return {
      text: text.slice(0, first) + changed + text.slice(first + block.length),
      selection: { start, end: end + changed.length - block.length },
    };
  }
  if (outdent) {
    const lineStart = lines[0]?.start ?? 0;
    if (!text.slice(lineStart, end).startsWith(INDENT)) return null;
    return {
      text: text.slice(0, lineStart) + text.slice(lineStart + INDENT.length),
      selection: { start: Math.max(lineStart, start - INDENT.length), end: Math.max(lineStart, end - INDENT.length) },
    };
  }
  const caret = start + INDENT.length;
  return { text: text.slice(0, start) + INDENT + text.slice(end), selection: { start: caret, end: caret } };
}

export type FormatKey = "b" | "i" | "e" | "k";

const MARKS: Record<FormatKey, [string, string]> = {
  b: ["**", "**"],
  i: ["*", "*"],
  e: ["`", "`"],
  k: ["[", "](url)"],
};

export function isFormatKey(key: string): key is FormatKey {
  return key in MARKS;
}

export function wrapSelection(text: string, { start, end }: Selection, key: FormatKey): EditResult {
  const [open, close] = MARKS[key];
  const selected = text.slice(start, end);
  const result = text.slice(0, start) + open + selected + close + text.slice(end);
  if (selected === "") return { text: result, selection: { start: start + open.length, end: start + open.length } };
  if (key === "k") {
    const url = start + open.length + selected.length + 2;
    return { text: result, selection: { start: url, end: url + 3 } };
  }
  const after = start + open.length + selected.length + close.length;
  return { text: result, selection: { start: after, end: after } };
}

/**
 * Whether a run of `length` mark characters at one end of a span is `mark`
 * itself: a single "*" is italic only where it does not belong to a double
 * one ("**bold**" is not italic), unless tripled ("***both***").
 */
function standsAlone(length: number, mark: string): boolean {
  if (mark === "*") return length === 1 || length === 3;
  return length >= mark.length;
}

/** How many times `ch` repeats at the start (or, with `fromEnd`, the end) of `s`. */
function runLength(s: string, ch: string, fromEnd: boolean): number {
  let n = 0;
  while (n < s.length && s.charAt(fromEnd ? s.length - 1 - n : n) === ch) n++;
  return n;
}

/**
 * Ctrl+B, I or E: a selection already wrapped in the key's marks (inside
 * the selection, or just outside it) loses them and stays selected;
 * anything else is wrapped as `wrapSelection` does. Ctrl+K always wraps.
 */
export function toggleFormat(text: string, selection: Selection, key: FormatKey): EditResult {
  if (key === "k") return wrapSelection(text, selection, key);
  const [mark] = MARKS[key];
  const n = mark.length;
  const ch = mark.charAt(0);
  const { start, end } = selection;
  const selected = text.slice(start, end);
  const lead = runLength(selected, ch, false);
  const trail = runLength(selected, ch, true);
  if (selected.length > 2 * n && lead >= n && trail >= n && standsAlone(lead, mark) && standsAlone(trail, mark)) {
    const inner = selected.slice(n, -n);
    return { text: text.slice(0, start) + inner + text.slice(end), selection: { start, end: start + inner.length } };
  }
  const before = runLength(text.slice(Math.max(0, start - 3), start), ch, true);
  const after = runLength(text.slice(end, end + 3), ch, false);
  if (before >= n && after >= n && standsAlone(before, mark) && standsAlone(after, mark)) {
    return {
      text: text.slice(0, start - n) + selected + text.slice(end + n),
      selection: { start: start - n, end: end - n },
    };
  }
  return wrapSelection(text, selection, key);
}
