// What the application reads and drives of the editor: the focus, the
// selection and the scroll position, in the terms of a text area (offsets in
// UTF-16 code units). The editor draws only the lines near the viewport, so
// it is not a text area; this handle is the one way in from outside.

import { EditorSelection } from "@codemirror/state";
import { EditorView } from "@codemirror/view";

export interface EditorHandle {
  focus(): void;
  readonly selectionStart: number;
  readonly selectionEnd: number;
  /** Selects from `start` to `end` (clamped to the text); reveals it when the editor has the focus. */
  setSelectionRange(start: number, end: number): void;
  /**
   * Puts the caret at `offset` (clamped to the text), takes the focus and
   * scrolls the caret's line to the top of the view ("start") or its middle.
   */
  revealCaret(offset: number, y: "start" | "center"): void;
  scrollTop: number;
  readonly scrollHeight: number;
  readonly clientHeight: number;
  scrollTo(options: ScrollToOptions): void;
  /**
   * Replaces the whole text as one edit of the user's, which one undo takes
   * back. The editor takes the focus, unless `keepFocus` leaves it where it
   * is (a replacement made from the find bar).
   */
  replaceAsEdit(text: string, options?: { keepFocus?: boolean }): void;
}

export function createEditorHandle(view: EditorView, replaceAsEdit: EditorHandle["replaceAsEdit"]): EditorHandle {
  const scroller = view.scrollDOM;
  return {
    focus: () => view.focus(),
    get selectionStart() {
      return view.state.selection.main.from;
    },
    get selectionEnd() {
      return view.state.selection.main.to;
    },
    setSelectionRange(start, end) {
      const length = view.state.doc.length;
      const clamp = (n: number) => Math.max(0, Math.min(n, length));
      view.dispatch({ selection: EditorSelection.single(clamp(start), clamp(end)), scrollIntoView: view.hasFocus });
    },
    revealCaret(offset, y) {
      const caret = Math.max(0, Math.min(offset, view.state.doc.length));
      // Focused first, so that the selection reaches the page's own and the next key lands at the caret.
      view.focus();
      view.dispatch({ selection: EditorSelection.cursor(caret), effects: EditorView.scrollIntoView(caret, { y }) });
    },
    get scrollTop() {
      return scroller.scrollTop;
    },
    set scrollTop(top: number) {
      scroller.scrollTop = top;
    },
    get scrollHeight() {
      return scroller.scrollHeight;
    },
    get clientHeight() {
      return scroller.clientHeight;
    },
    scrollTo: (options) => scroller.scrollTo(options),
    replaceAsEdit,
  };
}
