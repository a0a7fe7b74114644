import {
  memo,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type ReactNode,
  type RefObject,
} from "react";
import { EditorSelection, type ChangeSet, type EditorState, type StateEffect } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { forceParsing } from "@codemirror/language";
import { onCodeLanguageLoaded } from "../codemirror/markdownSyntax";
import { setActiveLine, setFindQuery } from "../codemirror/editorExtensions";
import { createEditorHandle, type EditorHandle } from "../codemirror/editorHandle";
import { EditorHistory } from "../codemirror/editorHistory";
import { DocumentStates } from "../codemirror/documentStates";
import { editorInput, Origin, type InputProps } from "../codemirror/editorInput";
import { applySettings, createEditorState, editorSettings, settingCompartments } from "../codemirror/editorState";
import type { Match } from "../../documents/find";
import type { Selection } from "../../documents/openFile";
import { diffText } from "../../documents/textDiff";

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

/**
 * An effect that brings the line now at the top of the editor back to the
 * top after `changes`, as far scrolled into as it is now.
 */
function keepTopLine(view: EditorView, changes: ChangeSet) {
  const top = view.scrollDOM.getBoundingClientRect().top - view.documentTop;
  const line = view.lineBlockAtHeight(top);
  return EditorView.scrollIntoView(changes.mapPos(line.from), { y: "start", yMargin: line.top - top });
}

function findQueryOf(props: Latest) {
  return {
    term: props.isSearchVisible ? props.searchTerm : "",
    current: props.searchMatches[props.searchMatchIndex] ?? -1,
    ranges: props.searchRanges ?? null,
  };
}

interface Latest extends InputProps {
  activeLine: number;
  searchTerm: string;
  isSearchVisible: boolean;
  searchMatches: number[];
  searchMatchIndex: number;
  searchRanges?: readonly Match[] | null;
  onScroll?: () => void;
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
  const emittedRef = useRef<string[]>([value]);
  const docTextRef = useRef(value);
  const documentRef = useRef(documentId);
  const keptRef = useRef(new DocumentStates<EditorState, StateEffect<unknown>>());
  /** A new editor state for `doc` with `selection`, configured as the settings are now. */
  const createStateRef = useRef<(doc: string, selection: EditorSelection) => EditorState>(null!);
  const [compartments] = useState(settingCompartments);
  const latest = useRef<Latest>({ ...props });
  const settings = editorSettings(props, value.length);
  const settingsRef = useRef(settings);
  useLayoutEffect(() => {
    latest.current = { ...props };
    settingsRef.current = settings;
  });

  useLayoutEffect(() => {
    historyRef.current = new EditorHistory(value, Date.now());
    const input = editorInput({ text: docTextRef, history: historyRef, emitted: emittedRef, latest });
    createStateRef.current = (doc, selection) =>
      createEditorState(doc, selection, compartments, settingsRef.current, input);
    const view = new EditorView({
      parent: hostRef.current!,
      state: createStateRef.current(value, EditorSelection.single(0)),
    });
    viewRef.current = view;
    editorRef.current = createEditorHandle(view, input.replaceAsEdit(view));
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
        keptRef.current.leave(left, {
          text: docTextRef.current,
          history: historyRef.current,
          state: view.state,
          scroll: view.scrollSnapshot(),
        });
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
        const changes = view.state.changes({
          from: patch.start,
          to: patch.start + patch.removed,
          insert: patch.inserted,
        });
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
