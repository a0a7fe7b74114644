import { memo, useEffect, useLayoutEffect, useRef, type CSSProperties, type ReactNode, type RefObject } from "react";
import { standardKeymap, insertNewline } from "@codemirror/commands";
import { Annotation, Compartment, EditorSelection, EditorState, Prec, type ChangeSet } from "@codemirror/state";
import { EditorView, keymap, lineNumbers, placeholder, type ViewUpdate } from "@codemirror/view";
import { indentSelection, isFormatKey, toggleFormat, type EditResult } from "../codemirror/editorCommands";
import { continueList, indentListItem } from "../codemirror/listEditing";
import { markdownHighlighting, markdownSupport } from "../codemirror/markdownSyntax";
import { spellingExclusionMarks } from "../codemirror/spellingExclusions";
import { pressedKey } from "../../preferences/keybindings";
import {
  activeLineGutter,
  findHighlights,
  lineTextDirection,
  replaceLoneSurrogates,
  selectWordOnContextMenu,
  setActiveLine,
  setFindQuery,
} from "../codemirror/editorExtensions";
import { createEditorHandle, type EditorHandle } from "../codemirror/editorHandle";
import { EditorHistory } from "../codemirror/editorHistory";
import type { Match } from "../model/find";
import type { Selection } from "../model/openFile";
import { LARGE_DOCUMENT_CHARS } from "../model/largeDocument";
import { diffText } from "../model/textDiff";

export const EDITOR_PLACEHOLDER = "Type some markdown here...";

export interface MarkdownEditorProps {
  value: string;
  onChange: (text: string) => void;
  /** Filled with the editor's handle (focus, selection, scrolling). */
  editorRef: RefObject<EditorHandle | null>;
  /** The caret, shared with the application: written here while the editor has the focus. */
  selectionRef: RefObject<Selection>;
  onScroll?: () => void;
  fontSize: number;
  showLineNumbers: boolean;
  activeLine: number;
  /** The text is shown but cannot be changed (a document still loading). */
  readOnly?: boolean;
  /** Zero-based line of the caret after every caret move. */
  onCursorChange: (line: number) => void;
  /** Enter continues a list item and Tab moves it in and out. */
  continueLists?: boolean;
  /** Long lines wrap at word boundaries; otherwise they scroll sideways. */
  wrapLongLines?: boolean;
  /** Markdown is coloured by its syntax. */
  syntaxHighlighting?: boolean;
  /** Misspelled words are underlined, outside code, addresses and math. */
  spellCheck?: boolean;
  /** Identity of the document shown; a new one starts a new undo history. */
  documentId?: string;
  searchTerm: string;
  isSearchVisible: boolean;
  searchMatches: number[];
  searchMatchIndex: number;
  /** The matches of a pattern find (a toggle on), highlighted as they are; absent for the plain find. */
  searchRanges?: readonly Match[] | null;
  /** Drawn over the editor (markers along its edge and the like). */
  children?: ReactNode;
  /**
   * A paste that holds no text: the pictures it carries, if any (the
   * clipboard may hold one the event does not show). The paste inserts
   * nothing itself.
   */
  onPasteWithoutText?: (pictures: File[]) => void;
}

const SPELL_CHECK = [EditorView.contentAttributes.of({ spellcheck: "true" }), spellingExclusionMarks];
const NO_SPELL_CHECK = EditorView.contentAttributes.of({ spellcheck: "false" });

/** Marks changes the editor makes itself (history, indentation, formatting) or takes from outside. */
const Origin = Annotation.define<"own" | "outside">();

/** `text` with `changes` (made to a document equal to it) applied. */
/**
 * An effect that brings the line now at the top of the editor back to the
 * top after `changes`, as far scrolled into as it is now.
 */
function keepTopLine(view: EditorView, changes: ChangeSet) {
  const top = view.scrollDOM.getBoundingClientRect().top - view.documentTop;
  const line = view.lineBlockAtHeight(top);
  return EditorView.scrollIntoView(changes.mapPos(line.from), { y: "start", yMargin: line.top - top });
}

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

interface Latest {
  onChange: (text: string) => void;
  onCursorChange: (line: number) => void;
  onScroll?: () => void;
  selectionRef: RefObject<Selection>;
  onPasteWithoutText?: (pictures: File[]) => void;
  continueLists?: boolean;
}

/**
 * The Markdown editor: the document's text with its own undo history,
 * indentation and formatting keys, an optional line-number gutter and the
 * find highlights. Only the lines near the viewport are in the page, so a
 * key press costs the same in a short note and in a book.
 */
function MarkdownEditor(props: MarkdownEditorProps) {
  const { value, editorRef, selectionRef, fontSize, showLineNumbers, activeLine, documentId } = props;
  const hostRef = useRef<HTMLDivElement>(null);
  const viewRef = useRef<EditorView | null>(null);
  const historyRef = useRef<EditorHistory | null>(null);
  const emittedRef = useRef(value);
  const docTextRef = useRef(value);
  const documentRef = useRef(documentId);
  const gutterRef = useRef(new Compartment());
  const readOnlyRef = useRef(new Compartment());
  const wrapRef = useRef(new Compartment());
  const syntaxRef = useRef(new Compartment());
  const spellRef = useRef(new Compartment());
  const latest = useRef<Latest>({ ...props });
  useLayoutEffect(() => {
    latest.current = { ...props };
  });

  useLayoutEffect(() => {
    const history = new EditorHistory(value, Date.now());
    historyRef.current = history;

    // The document as one string, kept up to date by applying each change to
    // the previous string; turning the editor's line tree into a string on
    // every key press would cost a pass over the whole document.
    const text = () => docTextRef.current;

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
    const applyText = (view: EditorView, next: string | null) => {
      if (next === null) return;
      const patch = diffText(text(), next);
      const caret = patch.start + patch.inserted.length;
      apply(view, next, { start: caret, end: caret });
    };

    const onPaste = (event: ClipboardEvent): boolean => {
      const data = event.clipboardData;
      if (!latest.current.onPasteWithoutText || data?.types.includes("text/plain")) return false;
      event.preventDefault();
      latest.current.onPasteWithoutText(Array.from(data?.files ?? []).filter((file) => file.type.startsWith("image/")));
      return true;
    };

    /** An edit of the editor's own as an undo step of its own, after the text typed before it. */
    const applyStep = (view: EditorView, edit: EditResult) => {
      const now = Date.now();
      history.push(text(), now, true);
      history.push(edit.text, now, true);
      applyEdit(view, edit);
    };

    const onKeyDown = (event: KeyboardEvent, view: EditorView): boolean => {
      const main = view.state.selection.main;
      const selection = { start: main.from, end: main.to };
      const mod = event.ctrlKey || event.metaKey;
      const pressed = pressedKey(event);
      const lists = latest.current.continueLists !== false;
      if (pressed === "Tab" && !mod && !event.altKey) {
        event.preventDefault();
        const listEdit = lists ? indentListItem(text(), selection, event.shiftKey) : null;
        if (listEdit) {
          applyStep(view, listEdit);
          return true;
        }
        const edit = indentSelection(text(), selection, event.shiftKey);
        if (edit) {
          history.push(edit.text, Date.now(), true);
          applyEdit(view, edit);
        }
        return true;
      }
      if (pressed === "Enter" && lists && !mod && !event.altKey && !event.shiftKey && !view.composing) {
        const edit = continueList(text(), selection);
        if (!edit) return false;
        event.preventDefault();
        applyStep(view, edit);
        return true;
      }
      if (!mod) return false;
      const key = pressed.toLowerCase();
      if (key === "z") {
        event.preventDefault();
        applyText(view, event.shiftKey ? history.redo(Date.now()) : history.undo(text()));
        return true;
      }
      if (key === "y") {
        event.preventDefault();
        applyText(view, history.redo(Date.now()));
        return true;
      }
      if (isFormatKey(key) && !event.shiftKey && !event.altKey) {
        event.preventDefault();
        const now = Date.now();
        const current = text();
        history.push(current, now, false);
        const edit = toggleFormat(current, selection, key);
        history.push(edit.text, now, false);
        applyEdit(view, edit);
        return true;
      }
      return false;
    };

    const onUpdate = (update: ViewUpdate) => {
      const { view } = update;
      const origin = update.transactions.map((tr) => tr.annotation(Origin)).find((o) => o !== undefined);
      const before = docTextRef.current;
      if (update.docChanged) docTextRef.current = applyChanges(before, update.changes);
      if (update.docChanged && origin !== "outside") {
        const next = text();
        if (origin !== "own") {
          // Typing over a selection (or deleting it) starts a new undo step:
          // the text as it was before is kept as a snapshot of its own.
          const replacedSelection =
            !update.startState.selection.main.empty &&
            update.transactions.some((tr) => tr.isUserEvent("input") || tr.isUserEvent("delete"));
          if (replacedSelection) history.push(before, Date.now(), true);
          history.recordTyping(next, Date.now());
        }
        emittedRef.current = next;
        latest.current.onChange(next);
      }
      if ((update.docChanged || update.selectionSet) && view.hasFocus) {
        const main = view.state.selection.main;
        latest.current.selectionRef.current = { start: main.from, end: main.to };
        latest.current.onCursorChange(view.state.doc.lineAt(main.from).number - 1);
      }
    };

    const view = new EditorView({
      parent: hostRef.current!,
      state: EditorState.create({
        doc: value,
        extensions: [
          Prec.highest(EditorView.domEventHandlers({ keydown: onKeyDown, paste: onPaste })),
          keymap.of([{ key: "Enter", run: insertNewline, shift: insertNewline }, ...standardKeymap]),
          wrapRef.current.of(EditorView.lineWrapping),
          syntaxRef.current.of([]),
          lineTextDirection,
          placeholder(EDITOR_PLACEHOLDER),
          EditorView.contentAttributes.of({ autocorrect: "off", autocapitalize: "off" }),
          spellRef.current.of(NO_SPELL_CHECK),
          gutterRef.current.of([]),
          readOnlyRef.current.of([]),
          activeLineGutter,
          findHighlights,
          replaceLoneSurrogates,
          selectWordOnContextMenu,
          EditorView.updateListener.of(onUpdate),
        ],
      }),
    });
    viewRef.current = view;
    editorRef.current = createEditorHandle(view, (next, options) => {
      const now = Date.now();
      history.push(text(), now, true);
      history.push(next, now, true);
      const main = view.state.selection.main;
      const caret = Math.min(main.head, next.length);
      apply(view, next, { start: caret, end: caret }, options?.keepFocus !== true);
    });
    const onScroll = () => latest.current.onScroll?.();
    view.scrollDOM.addEventListener("scroll", onScroll);
    return () => {
      view.scrollDOM.removeEventListener("scroll", onScroll);
      view.destroy();
      viewRef.current = null;
      editorRef.current = null;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the view lives as long as the component; later values arrive through the effects below
  }, []);

  // A value the editor did not produce itself (another document, a file
  // opened) replaces the text, keeps the stored selection and starts the
  // history afresh.
  useLayoutEffect(() => {
    const view = viewRef.current!;
    const fromOutside = value !== emittedRef.current;
    if (fromOutside) {
      const patch = diffText(docTextRef.current, value);
      const length = value.length;
      const { start, end } = selectionRef.current;
      const changes = view.state.changes({ from: patch.start, to: patch.start + patch.removed, insert: patch.inserted });
      view.dispatch({
        changes,
        selection: EditorSelection.single(Math.min(start, length), Math.min(end, length)),
        annotations: Origin.of("outside"),
        // The same document read again (changed on disk) keeps the line the user was looking at on top.
        effects: documentId === documentRef.current ? keepTopLine(view, changes) : [],
      });
      emittedRef.current = value;
    }
    if (fromOutside || documentId !== documentRef.current) historyRef.current!.reset(value, Date.now());
    documentRef.current = documentId;
  }, [value, documentId, selectionRef]);

  useLayoutEffect(() => {
    viewRef.current!.dispatch({ effects: gutterRef.current.reconfigure(showLineNumbers ? lineNumbers() : []) });
  }, [showLineNumbers]);

  useLayoutEffect(() => {
    viewRef.current!.dispatch({ effects: setActiveLine.of(activeLine) });
  }, [activeLine]);

  // A document past the large-document size is neither parsed nor checked,
  // so that typing in it never waits for the parser.
  const small = value.length <= LARGE_DOCUMENT_CHARS;
  const syntaxHighlighting = props.syntaxHighlighting !== false && small;
  const spellCheck = props.spellCheck === true && small;
  useLayoutEffect(() => {
    // Spell checking needs the syntax tree to know what is code, even
    // uncoloured.
    const language = syntaxHighlighting ? [markdownSupport, markdownHighlighting] : spellCheck ? [markdownSupport] : [];
    viewRef.current!.dispatch({
      effects: [
        syntaxRef.current.reconfigure(language),
        spellRef.current.reconfigure(spellCheck ? SPELL_CHECK : NO_SPELL_CHECK),
      ],
    });
  }, [syntaxHighlighting, spellCheck]);

  const wrapLongLines = props.wrapLongLines !== false;
  useLayoutEffect(() => {
    viewRef.current!.dispatch({ effects: wrapRef.current.reconfigure(wrapLongLines ? EditorView.lineWrapping : []) });
  }, [wrapLongLines]);

  const readOnly = props.readOnly === true;
  useLayoutEffect(() => {
    viewRef.current!.dispatch({
      effects: readOnlyRef.current.reconfigure(readOnly ? [EditorState.readOnly.of(true), EditorView.editable.of(false)] : []),
    });
  }, [readOnly]);

  const { searchTerm, isSearchVisible, searchMatches, searchMatchIndex } = props;
  const ranges = props.searchRanges ?? null;
  useLayoutEffect(() => {
    const term = isSearchVisible ? searchTerm : "";
    const current = searchMatches[searchMatchIndex] ?? -1;
    viewRef.current!.dispatch({ effects: setFindQuery.of({ term, current, ranges }) });
  }, [searchTerm, isSearchVisible, searchMatches, searchMatchIndex, ranges]);

  useEffect(() => {
    viewRef.current!.requestMeasure();
  }, [fontSize, showLineNumbers]);

  const style = {
    "--editor-font-size": `${fontSize}px`,
    "--editor-padding-left": showLineNumbers ? "0px" : "1.5rem",
  } as CSSProperties;
  return (
    <div className="quillory-editor relative h-full w-full overflow-hidden" style={style}>
      <div ref={hostRef} className="h-full w-full" />
      {props.children}
    </div>
  );
}

export default memo(MarkdownEditor);
