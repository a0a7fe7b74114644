// Where the caret goes when a tab is entered, and the scroll position that
// centres a line in the editor.

import type { OpenFile, Selection } from "./openFile";
import { lineStartOffset } from "./outline";

/** Where the caret goes when a tab is entered. */
export type Caret =
  /** 1-based line: caret at its start, view centred on it. */
  | { line: number }
  /** Offset 0, scrolled to the top. */
  | "start"
  /** The record's own selection, as switching tabs does. */
  | "selection";

/** The editor's line height, as a multiple of its font size. */
export const LINE_HEIGHT = 1.6;

/** The selection in `tab`'s text that `caret` names: the record's own, or a caret. */
export function enteredSelection(tab: OpenFile, caret: Caret): Selection {
  if (caret === "selection") {
    const length = tab.content.length;
    return { start: Math.min(tab.selection.start, length), end: Math.min(tab.selection.end, length) };
  }
  const offset = caret === "start" ? 0 : lineStartOffset(tab.content, caret.line - 1);
  return { start: offset, end: offset };
}

/** The scroll position that puts 1-based `line` in the middle of a view `viewHeight` pixels high. */
export function centredScrollTop(line: number, fontSize: number, viewHeight: number): number {
  const lineHeight = fontSize * LINE_HEIGHT;
  const visible = viewHeight / lineHeight;
  return Math.max(0, (line - visible / 2) * lineHeight);
}
