// Lists as a writer expects them: Enter in a list item starts the next item
// with the same marker and indentation (the next number for an ordered list,
// an open box after a task), Enter on an empty item ends the list, and Tab
// and Shift+Tab move an item in and out. Pure functions of (text,
// selection), returning the edit or null when the key keeps its usual
// meaning.

import type { Selection } from "../../documents/openFile";
import type { EditResult } from "./editorCommands";

/** Indentation, marker ("-", "*", "+", "1." or "1)"), the space after it, and an optional task box. */
const LIST_ITEM = /^([ \t]*)([-*+]|(\d{1,9})([.)]))([ \t]+)(\[[ xX]\][ \t]+)?/;
/** "* * *", "- - -", "***": a thematic break, not a list item. */
const THEMATIC_BREAK = /^[ \t]*([-*_])(?:[ \t]*\1){2,}[ \t]*$/;
const FENCE = /^[ \t]*(```|~~~)/;
const INDENT = "    ";

interface ListItem {
  indent: string;
  /** The marker of the next item, with its space (and an open box for a task). */
  next: string;
  /** Length of indentation, marker, space and box: where the item's text starts. */
  contentStart: number;
}

function parseListItem(line: string): ListItem | null {
  if (THEMATIC_BREAK.test(line)) return null;
  const m = LIST_ITEM.exec(line);
  if (!m) return null;
  const [whole, indent, bullet, number, delimiter, space, task] = m;
  const marker = number === undefined ? bullet : `${Number(number) + 1}${delimiter}`;
  return { indent, next: `${marker}${space}${task === undefined ? "" : "[ ] "}`, contentStart: whole.length };
}

function lineAround(text: string, offset: number): { start: number; end: number } {
  const start = text.lastIndexOf("\n", offset - 1) + 1;
  const newline = text.indexOf("\n", offset);
  return { start, end: newline < 0 ? text.length : newline };
}

/** Whether `lineStart` lies inside a fenced code block (an odd number of fence lines above it). */
function insideFence(text: string, lineStart: number): boolean {
  let inside = false;
  for (let start = 0; start < lineStart;) {
    const newline = text.indexOf("\n", start);
    const end = newline < 0 || newline > lineStart ? lineStart : newline;
    if (FENCE.test(text.slice(start, end))) inside = !inside;
    if (newline < 0) break;
    start = newline + 1;
  }
  return inside;
}

/** The list item the caret stands in, past its marker, with nothing selected; null otherwise. */
function itemAtCaret(text: string, { start, end }: Selection) {
  if (start !== end) return null;
  const line = lineAround(text, start);
  const item = parseListItem(text.slice(line.start, line.end));
  if (!item || start < line.start + item.contentStart) return null;
  if (insideFence(text, line.start)) return null;
  return { line, item };
}

/**
 * Enter in a list item: a new item after the caret's text, or, on an item
 * with no text, the marker removed (the list ends there).
 */
export function continueList(text: string, selection: Selection): EditResult | null {
  const found = itemAtCaret(text, selection);
  if (!found) return null;
  const { line, item } = found;
  const caret = selection.start;
  if (text.slice(line.start + item.contentStart, line.end).trim() === "") {
    return {
      text: text.slice(0, line.start) + text.slice(line.end),
      selection: { start: line.start, end: line.start },
    };
  }
  const inserted = `\n${item.indent}${item.next}`;
  const after = caret + inserted.length;
  return { text: text.slice(0, caret) + inserted + text.slice(caret), selection: { start: after, end: after } };
}

/**
 * Tab or Shift+Tab with the caret or a selection on one list item: the
 * whole item moves in by four spaces, or out by up to four (or one tab).
 */
export function indentListItem(text: string, selection: Selection, outdent: boolean): EditResult | null {
  const line = lineAround(text, selection.start);
  if (selection.end > line.end) return null;
  const lineText = text.slice(line.start, line.end);
  if (!parseListItem(lineText) || insideFence(text, line.start)) return null;
  let removed = 0;
  let added = "";
  if (outdent) {
    removed = lineText.startsWith("\t") ? 1 : (/^ {0,4}/.exec(lineText)?.[0].length ?? 0);
    if (removed === 0) return null;
  } else {
    added = INDENT;
  }
  const shift = (p: number) => Math.max(line.start, p + added.length - removed);
  return {
    text: text.slice(0, line.start) + added + lineText.slice(removed) + text.slice(line.end),
    selection: { start: shift(selection.start), end: shift(selection.end) },
  };
}
