// What the Markdown editor does with keys, pastes and changes itself: Tab
// and Enter in lists, indentation, undo and redo through its own history,
// the formatting keys, a paste without text, and every change turned into
// the text the application is handed. The editor's text is kept as one
// string, updated by applying each change to the previous string; turning
// the editor's line tree into a string on every key press would cost a pass
// over the whole document.

import { Annotation, EditorSelection, type ChangeSet } from "@codemirror/state";
import type { EditorView, ViewUpdate } from "@codemirror/view";
import type { RefObject } from "react";
import { pressedKey } from "../../preferences/keybindings";
import type { Selection } from "../../documents/openFile";
import { diffText } from "../../documents/textDiff";
import { indentSelection, isFormatKey, toggleFormat, type EditResult } from "./editorCommands";
import type { EditorHandle } from "./editorHandle";
import type { EditorHistory } from "./editorHistory";
import { continueList, indentListItem } from "./listEditing";

/** Marks changes the editor makes itself (history, indentation, formatting) or takes from outside. */
export const Origin = Annotation.define<"own" | "outside">();

/** `text` with `changes` (made to a document equal to it) applied. */
export function applyChanges(text: string, changes: ChangeSet): string {
  const pieces: { from: number; to: number; insert: string }[] = [];
  changes.iterChanges((from, to, _fromB, _toB, inserted) => pieces.push({ from, to, insert: inserted.toString() }));
  let result = text;
  for (let i = pieces.length - 1; i >= 0; i--) {
    const { from, to, insert } = pieces[i];
    result = result.slice(0, from) + insert + result.slice(to);
  }
  return result;
}

/** The props the handlers follow, as the latest render gave them. */
export interface InputProps {
  onChange: (text: string) => void;
  onCursorChange: (line: number) => void;
  selectionRef: RefObject<Selection>;
  onPasteWithoutText?: (pictures: File[]) => void;
  continueLists?: boolean;
}

/** What the handlers read and keep, owned by the editor component. */
export interface InputState {
  /** The document as one string. */
  text: RefObject<string>;
  history: RefObject<EditorHistory>;
  /**
   * The texts given out by typing since the last one handed back: the
   * parent renders them a frame later, so a value handed back may be an
   * older one of them, and is not a change from outside.
   */
  emitted: RefObject<string[]>;
  latest: RefObject<InputProps>;
}

/** The editor's own edits: each replaces the text as one minimal change, kept in the history as the edit needs. */
function ownEdits({ text: textRef, history: historyRef }: InputState) {
  const text = () => textRef.current;
  const history = () => historyRef.current;

  /**
   * Replaces the text by `next` as one minimal change and selects
   * `selection`; with `focus`, the editor takes the focus and shows the caret.
   */
  const apply = (view: EditorView, next: string, selection: Selection, focus = true) => {
    const patch = diffText(text(), next);
    view.dispatch({
      changes: { from: patch.start, to: patch.start + patch.removed, insert: patch.inserted },
      selection: EditorSelection.single(selection.start, selection.end),
      annotations: Origin.of("own"),
      scrollIntoView: focus,
    });
    if (focus) view.focus();
  };
  const applyEdit = (view: EditorView, edit: EditResult) => apply(view, edit.text, edit.selection);
  /** An undo or redo: the text it gives back, with the caret after the change. */
  const applyText = (view: EditorView, next: string | null) => {
    if (next === null) return;
    const patch = diffText(text(), next);
    const caret = patch.start + patch.inserted.length;
    apply(view, next, { start: caret, end: caret });
  };
  /** An edit of the editor's own as an undo step of its own, after the text typed before it. */
  const applyStep = (view: EditorView, edit: EditResult) => {
    const now = Date.now();
    history().push(text(), now, true);
    history().push(edit.text, now, true);
    applyEdit(view, edit);
  };
  return { text, history, apply, applyEdit, applyText, applyStep };
}

/** Tab and Enter in lists, Tab's indentation, undo and redo, and the formatting keys. */
function keyHandler(
  { text, history, applyEdit, applyText, applyStep }: ReturnType<typeof ownEdits>,
  latest: RefObject<InputProps>,
) {
  /** False when the key is left to the editor. */
  const listKey = (event: KeyboardEvent, view: EditorView, pressed: string, selection: Selection): boolean => {
    const lists = latest.current.continueLists !== false;
    if (pressed === "Tab") {
      event.preventDefault();
      const listEdit = lists ? indentListItem(text(), selection, event.shiftKey) : null;
      if (listEdit) {
        applyStep(view, listEdit);
        return true;
      }
      const edit = indentSelection(text(), selection, event.shiftKey);
      if (edit) {
        history().push(edit.text, Date.now(), true);
        applyEdit(view, edit);
      }
      return true;
    }
    if (pressed === "Enter" && lists && !event.shiftKey && !view.composing) {
      const edit = continueList(text(), selection);
      if (!edit) return false;
      event.preventDefault();
      applyStep(view, edit);
      return true;
    }
    return false;
  };

  /** False when the chord is left to the editor. */
  const modifiedKey = (event: KeyboardEvent, view: EditorView, key: string, selection: Selection): boolean => {
    if (key === "z") {
      event.preventDefault();
      applyText(view, event.shiftKey ? history().redo(Date.now()) : history().undo(text()));
      return true;
    }
    if (key === "y") {
      event.preventDefault();
      applyText(view, history().redo(Date.now()));
      return true;
    }
    if (isFormatKey(key) && !event.shiftKey && !event.altKey) {
      event.preventDefault();
      const now = Date.now();
      const current = text();
      history().push(current, now, false);
      const edit = toggleFormat(current, selection, key);
      history().push(edit.text, now, false);
      applyEdit(view, edit);
      return true;
    }
    return false;
  };

  return (event: KeyboardEvent, view: EditorView): boolean => {
    const main = view.state.selection.main;
    const selection = { start: main.from, end: main.to };
    const mod = event.ctrlKey || event.metaKey;
    const pressed = pressedKey(event);
    if (!mod && !event.altKey && (pressed === "Tab" || pressed === "Enter"))
      return listKey(event, view, pressed, selection);
    if (!mod) return false;
    return modifiedKey(event, view, pressed.toLowerCase(), selection);
  };
}

/** Typing into the history, the text handed to the application, and the caret to both. */
function changeListener({ text: textRef, history, emitted, latest }: InputState) {
  return (change: ViewUpdate) => {
    const { view } = change;
    const origin = change.transactions.map((tr) => tr.annotation(Origin)).find((o) => o !== undefined);
    const before = textRef.current;
    if (change.docChanged) textRef.current = applyChanges(before, change.changes);
    if (change.docChanged && origin !== "outside") {
      const next = textRef.current;
      if (origin !== "own") {
        const replacedSelection =
          !change.startState.selection.main.empty &&
          change.transactions.some((tr) => tr.isUserEvent("input") || tr.isUserEvent("delete"));
        let at = 0;
        let typed = "";
        change.changes.iterChanges((fromA, _toA, _fromB, _toB, inserted) => {
          at = fromA;
          typed = inserted.toString();
        });
        history.current.recordTyping(before, next, Date.now(), { at, typed, replacedSelection });
      }
      emitted.current.push(next);
      latest.current.onChange(next);
    }
    if ((change.docChanged || change.selectionSet) && view.hasFocus) {
      const main = view.state.selection.main;
      latest.current.selectionRef.current = { start: main.from, end: main.to };
      latest.current.onCursorChange(view.state.doc.lineAt(main.from).number - 1);
    }
  };
}

/** The handlers of one editor view over `state`. */
export function editorInput(state: InputState) {
  const edits = ownEdits(state);
  const { latest } = state;

  const paste = (event: ClipboardEvent): boolean => {
    const data = event.clipboardData;
    if (!latest.current.onPasteWithoutText || data?.types.includes("text/plain")) return false;
    event.preventDefault();
    latest.current.onPasteWithoutText(Array.from(data?.files ?? []).filter((file) => file.type.startsWith("image/")));
    return true;
  };

  /** The handle's whole-text replacement: one undo step, the caret kept where it was. */
  const replaceAsEdit =
    (view: EditorView): EditorHandle["replaceAsEdit"] =>
    (next, options) => {
      const now = Date.now();
      edits.history().push(edits.text(), now, true);
      edits.history().push(next, now, true);
      const main = view.state.selection.main;
      const caret = Math.min(main.head, next.length);
      edits.apply(view, next, { start: caret, end: caret }, options?.keepFocus !== true);
    };

  return { keydown: keyHandler(edits, latest), paste, update: changeListener(state), replaceAsEdit };
}
