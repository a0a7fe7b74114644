// The editor's own text commands as pure functions of (text, selection):
// indenting with Tab and Shift+Tab, and wrapping the selection in Markdown
// marks or, when it is already wrapped, taking them away, or at the end of
// text typed between them, stepping past the closing marks. Each returns the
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
  for (let lineStart = 0; lineStart <= end;) {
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

/**
 * Wraps the selection in the key's marks. The wrapped text stays selected
 * (a caret stays between the marks), so that the same key again takes the
 * marks away; a link selects its "url" to be typed over.
 */
export function wrapSelection(text: string, { start, end }: Selection, key: FormatKey): EditResult {
  const [open, close] = MARKS[key];
  const selected = text.slice(start, end);
  const result = text.slice(0, start) + open + selected + close + text.slice(end);
  if (key === "k" && selected !== "") {
    const url = start + open.length + selected.length + 2;
    return { text: result, selection: { start: url, end: url + 3 } };
  }
  return { text: result, selection: { start: start + open.length, end: end + open.length } };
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
 * Whether the marks right after `caret` close a span the line opened
 * before it: the runs of `mark` that stand alone between the line's start
 * and the caret are odd in number.
 */
function closesSpan(text: string, caret: number, mark: string): boolean {
  const ch = mark.charAt(0);
  const lineStart = text.lastIndexOf("\n", caret - 1) + 1;
  let open = false;
  let run = 0;
  for (let at = lineStart; at <= caret; at++) {
    if (at < caret && text.charAt(at) === ch) {
      run++;
      continue;
    }
    if (run > 0 && standsAlone(run, mark)) open = !open;
    run = 0;
  }
  return open;
}

/**
 * Ctrl+B, I or E: a selection already wrapped in the key's marks (inside
 * the selection, or just outside it) loses them and stays selected; a
 * caret at the end of text typed between marks (the key pressed, then the
 * text) steps past the closing marks; anything else is wrapped as
 * `wrapSelection` does. Ctrl+K always wraps.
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
  if (start === end && after >= n && standsAlone(after, mark) && closesSpan(text, start, mark)) {
    return { text, selection: { start: start + n, end: start + n } };
  }
  return wrapSelection(text, selection, key);
}
