// Where the caret goes when a tab is entered, and the scroll position that
// centres a line in the editor.

import type { Caret } from "./fileFlows";
import type { OpenFile } from "./openFile";
import { lineStartOffset } from "./outline";

/** The editor's line height, as a multiple of its font size. */
export const LINE_HEIGHT = 1.6;

/** The caret offset in `tab`'s text that `caret` names. */
export function enteredCaretOffset(tab: OpenFile, caret: Caret): number {
  if (caret === "start") return 0;
  if (caret === "selection") return Math.min(tab.selection.start, tab.content.length);
  return lineStartOffset(tab.content, caret.line - 1);
}

/** The scroll position that puts 1-based `line` in the middle of a view `viewHeight` pixels high. */
export function centredScrollTop(line: number, fontSize: number, viewHeight: number): number {
  const lineHeight = fontSize * LINE_HEIGHT;
  const visible = viewHeight / lineHeight;
  return Math.max(0, (line - visible / 2) * lineHeight);
}
