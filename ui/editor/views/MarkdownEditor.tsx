import { memo, useEffect, useLayoutEffect, useRef, type CSSProperties, type ReactNode, type RefObject } from "react";
import { standardKeymap, insertNewline } from "@codemirror/commands";
import { Annotation, Compartment, EditorSelection, EditorState, Prec, type ChangeSet, type Extension, type StateEffect } from "@codemirror/state";
import { EditorView, keymap, lineNumbers, placeholder, type ViewUpdate } from "@codemirror/view";
import { forceParsing } from "@codemirror/language";
import { indentSelection, isFormatKey, toggleFormat, type EditResult } from "../codemirror/editorCommands";
import { continueList, indentListItem } from "../codemirror/listEditing";
import { markdownHighlighting, markdownSupport, onCodeLanguageLoaded } from "../codemirror/markdownSyntax";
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
import { DocumentStates } from "../codemirror/documentStates";
import type { Match } from "../../documents/find";
import type { Selection } from "../../documents/openFile";
import { LARGE_DOCUMENT_CHARS } from "../../documents/largeDocument";
import { diffText } from "../../documents/textDiff";

export const EDITOR_PLACEHOLDER = "Type some markdown here...";

/** At most this long is spent parsing the lines shown again once a fenced block's language has loaded. */
const LANGUAGE_LOADED_PARSE_MS = 50;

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
  /**
   * Identity of the document shown. Entering another one keeps this one's
   * editor state (selection, scroll position, undo history) for when it is
   * entered again with the same text.
   */
  documentId?: string;
  /** The documents open in tabs: what is kept of any other is dropped. */
  openDocumentIds?: readonly string[];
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
// Each setting's extensions are made once, so a kept editor state entered
// again can be compared with the settings by identity and is reconfigured
// (and its text parsed again) only where a setting changed meanwhile.
const NOTHING: Extension = [];
const LINE_NUMBERS = lineNumbers();
const HIGHLIGHTED = [markdownSupport, markdownHighlighting];
const PARSED = [markdownSupport];
const READ_ONLY = [EditorState.readOnly.of(true), EditorView.editable.of(false)];

/** The compartments of the editor's settings, each with what it holds now. */
interface Settings {
  gutter: Extension;
  wrap: Extension;
  syntax: Extension;
  spell: Extension;
  readOnly: Extension;
}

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

/** Brings the state `view` shows to `settings`, reconfiguring only what differs. */
function applySettings(view: EditorView, compartments: Record<keyof Settings, Compartment>, settings: Settings): void {
  const effects = (Object.keys(compartments) as (keyof Settings)[])
    .filter((name) => compartments[name].get(view.state) !== settings[name])
    .map((name) => compartments[name].reconfigure(settings[name]));
  if (effects.length > 0) view.dispatch({ effects });
}

function findQueryOf(props: Latest) {
  return {
    term: props.isSearchVisible ? props.searchTerm : "",
    current: props.searchMatches[props.searchMatchIndex] ?? -1,
    ranges: props.searchRanges ?? null,
  };
}

interface Latest {
  activeLine: number;
  searchTerm: string;
  isSearchVisible: boolean;
  searchMatches: number[];
  searchMatchIndex: number;
  searchRanges?: readonly Match[] | null;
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
  const { value, editorRef, selectionRef, fontSize, showLineNumbers, activeLine, documentId, openDocumentIds } = props;
  const hostRef = useRef<HTMLDivElement>(null);
  const viewRef = useRef<EditorView | null>(null);
  const historyRef = useRef<EditorHistory>(null!);
  /**
   * The texts given out by typing since the last one handed back: the
   * parent renders them a frame later, so a value handed back may be an
   * older one of them, and is not a change from outside.
   */
  const emittedRef = useRef<string[]>([value]);
  const docTextRef = useRef(value);
  const documentRef = useRef(documentId);
  const keptRef = useRef(new DocumentStates<EditorState, StateEffect<unknown>>());
  /** A new editor state for `doc` with `selection`, configured as the settings are now. */
  const createStateRef = useRef<(doc: string, selection: EditorSelection) => EditorState>(null!);
  const compartments = useRef<Record<keyof Settings, Compartment>>({
    gutter: new Compartment(),
    wrap: new Compartment(),
    syntax: new Compartment(),
    spell: new Compartment(),
    readOnly: new Compartment(),
  }).current;
  const latest = useRef<Latest>({ ...props });

  // A document past the large-document size is neither parsed nor checked,
  // so that typing in it never waits for the parser. Spell checking needs
  // the syntax tree to know what is code, even uncoloured.
  const small = value.length <= LARGE_DOCUMENT_CHARS;
  const spellCheck = props.spellCheck === true && small;
  const settings: Settings = {
    gutter: showLineNumbers ? LINE_NUMBERS : NOTHING,
    wrap: props.wrapLongLines !== false ? EditorView.lineWrapping : NOTHING,
    syntax: props.syntaxHighlighting !== false && small ? HIGHLIGHTED : spellCheck ? PARSED : NOTHING,
    spell: spellCheck ? SPELL_CHECK : NO_SPELL_CHECK,
    readOnly: props.readOnly === true ? READ_ONLY : NOTHING,
  };
  const settingsRef = useRef(settings);
  useLayoutEffect(() => {
    latest.current = { ...props };
    settingsRef.current = settings;
  });

  useLayoutEffect(() => {
    historyRef.current = new EditorHistory(value, Date.now());
    const history = () => historyRef.current;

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
      history().push(text(), now, true);
      history().push(edit.text, now, true);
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
          history().push(edit.text, Date.now(), true);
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
          if (replacedSelection) history().push(before, Date.now(), true);
          let typed = "";
          update.changes.iterChanges((_fromA, _toA, _fromB, _toB, inserted) => {
            typed = inserted.toString();
          });
          history().recordTyping(next, Date.now(), typed);
        }
        emittedRef.current.push(next);
        latest.current.onChange(next);
      }
      if ((update.docChanged || update.selectionSet) && view.hasFocus) {
        const main = view.state.selection.main;
        latest.current.selectionRef.current = { start: main.from, end: main.to };
        latest.current.onCursorChange(view.state.doc.lineAt(main.from).number - 1);
      }
    };

    createStateRef.current = (doc, selection) => {
      const settingsNow = settingsRef.current;
      return EditorState.create({
        doc,
        selection,
        extensions: [
          Prec.highest(EditorView.domEventHandlers({ keydown: onKeyDown, paste: onPaste })),
          keymap.of([{ key: "Enter", run: insertNewline, shift: insertNewline }, ...standardKeymap]),
          compartments.wrap.of(settingsNow.wrap),
          compartments.syntax.of(settingsNow.syntax),
          lineTextDirection,
          placeholder(EDITOR_PLACEHOLDER),
          EditorView.contentAttributes.of({ autocorrect: "off", autocapitalize: "off" }),
          compartments.spell.of(settingsNow.spell),
          compartments.gutter.of(settingsNow.gutter),
          compartments.readOnly.of(settingsNow.readOnly),
          activeLineGutter,
          findHighlights,
          replaceLoneSurrogates,
          selectWordOnContextMenu,
          EditorView.updateListener.of(onUpdate),
        ],
      });
    };
    const view = new EditorView({ parent: hostRef.current!, state: createStateRef.current(value, EditorSelection.single(0)) });
    viewRef.current = view;
    editorRef.current = createEditorHandle(view, (next, options) => {
      const now = Date.now();
      history().push(text(), now, true);
      history().push(next, now, true);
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

  // Another document: the one left is kept, and the one entered comes back
  // as it was left if its text is the same, or else starts with the stored
  // selection and a history of its own. A value the editor did not produce
  // itself in the same document (read again from disk) replaces the text,
  // keeps the stored selection and starts the history afresh; one it gave
  // out, the last or an older one rendered late, changes nothing.
  useLayoutEffect(() => {
    const view = viewRef.current!;
    const length = value.length;
    const { start, end } = selectionRef.current;
    const selection = EditorSelection.single(Math.min(start, length), Math.min(end, length));
    const left = documentRef.current;
    if (documentId !== left) {
      if (left !== undefined) {
        keptRef.current.leave(left, { text: docTextRef.current, history: historyRef.current, state: view.state, scroll: view.scrollSnapshot() });
      }
      const kept = documentId === undefined ? null : keptRef.current.enter(documentId, value);
      historyRef.current = kept?.history ?? new EditorHistory(value, Date.now());
      const effects = [setActiveLine.of(latest.current.activeLine), setFindQuery.of(findQueryOf(latest.current))];
      if (kept?.state) {
        view.setState(kept.state);
        view.dispatch({ effects: kept.scroll ? [...effects, kept.scroll] : effects });
      } else if (value.length === docTextRef.current.length && value === docTextRef.current) {
        // The same text under another name (a document saved for the first time) stays as it is shown.
        view.dispatch({ selection, effects });
      } else {
        view.setState(createStateRef.current(value, selection));
        view.dispatch({ effects: [...effects, EditorView.scrollIntoView(selection.main)] });
      }
      docTextRef.current = value;
      emittedRef.current = [value];
    } else {
      const own = emittedRef.current.lastIndexOf(value);
      if (own >= 0) {
        emittedRef.current = emittedRef.current.slice(own);
      } else {
        const patch = diffText(docTextRef.current, value);
        const changes = view.state.changes({ from: patch.start, to: patch.start + patch.removed, insert: patch.inserted });
        view.dispatch({
          changes,
          selection,
          annotations: Origin.of("outside"),
          // The same document read again (changed on disk) keeps the line the user was looking at on top.
          effects: keepTopLine(view, changes),
        });
        emittedRef.current = [value];
        historyRef.current.reset(value, Date.now());
      }
    }
    documentRef.current = documentId;
  }, [value, documentId, selectionRef, compartments]);

  useEffect(() => {
    if (openDocumentIds) keptRef.current.keepOnly(openDocumentIds);
  }, [openDocumentIds]);

  // A fenced block's language arrived: what is shown is parsed again in it.
  useEffect(
    () =>
      onCodeLanguageLoaded(() => {
        const view = viewRef.current;
        if (view) forceParsing(view, view.viewport.to, LANGUAGE_LOADED_PARSE_MS);
      }),
    [],
  );

  // Every render, after a document entered: only what differs is reconfigured.
  useLayoutEffect(() => applySettings(viewRef.current!, compartments, settingsRef.current));

  useLayoutEffect(() => {
    viewRef.current!.dispatch({ effects: setActiveLine.of(activeLine) });
  }, [activeLine]);

  const { searchTerm, isSearchVisible, searchMatches, searchMatchIndex, searchRanges } = props;
  useLayoutEffect(() => {
    viewRef.current!.dispatch({ effects: setFindQuery.of(findQueryOf(latest.current)) });
  }, [searchTerm, isSearchVisible, searchMatches, searchMatchIndex, searchRanges]);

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
