import {
  memo,
  useCallback,
  useLayoutEffect,
  useRef,
  type ChangeEvent,
  type KeyboardEvent,
  type ReactNode,
  type RefObject,
  type UIEvent,
} from "react";
import { indentSelection, isFormatKey, wrapSelection, type EditResult } from "./editorCommands";
import { EditorHistory } from "./editorHistory";
import { editorLayerStyle } from "./editorLayers";
import LineNumberGutter, { type GutterHandle } from "./LineNumberGutter";
import type { Selection } from "./openFile";
import { diffText } from "./textDiff";

export const EDITOR_PLACEHOLDER = "Type some markdown here...";

export interface MarkdownEditorProps {
  value: string;
  onChange: (text: string) => void;
  editorRef: RefObject<HTMLTextAreaElement | null>;
  /** The caret, shared with the application: written here, read back when a document is loaded. */
  selectionRef: RefObject<Selection>;
  onScroll?: (event: UIEvent<HTMLTextAreaElement>) => void;
  fontSize: number;
  showLineNumbers: boolean;
  activeLine: number;
  /** Zero-based line of the caret after every caret move. */
  onCursorChange: (line: number) => void;
  /** Identity of the document shown; a new one starts a new undo history. */
  documentId?: string;
  /** Content of the find-highlight layer, drawn under the text with transparent glyphs. */
  highlights?: ReactNode;
  /** Drawn over the editor (markers along its edge and the like). */
  children?: ReactNode;
}

/** The number of line feeds before `offset`. */
export function lineOfOffset(text: string, offset: number): number {
  let line = 0;
  for (let nl = text.indexOf("\n"); nl >= 0 && nl < offset; nl = text.indexOf("\n", nl + 1)) line++;
  return line;
}

function sameSelection(area: HTMLTextAreaElement, selection: Selection): boolean {
  return area.selectionStart === selection.start && area.selectionEnd === selection.end;
}

/**
 * The Markdown text area with its own undo history, indentation and
 * formatting keys, over a line-number gutter and a find-highlight layer that
 * follow its scroll position.
 */
function MarkdownEditor({
  value,
  onChange,
  editorRef,
  selectionRef,
  onScroll,
  fontSize,
  showLineNumbers,
  activeLine,
  onCursorChange,
  documentId,
  highlights,
  children,
}: MarkdownEditorProps) {
  const historyRef = useRef<EditorHistory | null>(null);
  const emittedRef = useRef<string | null>(null);
  const documentRef = useRef(documentId);
  const gutterRef = useRef<GutterHandle>(null);
  const highlightRef = useRef<HTMLDivElement>(null);
  const focusAfterEdit = useRef(false);

  const history = () => (historyRef.current ??= new EditorHistory(value, Date.now()));

  // A value the editor did not produce itself (another document, a file
  // opened) starts the history afresh.
  useLayoutEffect(() => {
    if (value !== emittedRef.current || documentId !== documentRef.current) history().reset(value, Date.now());
    emittedRef.current = value;
    documentRef.current = documentId;
  }, [value, documentId]);

  // Replacing the text area's value moves its caret; put the stored
  // selection back, now and once more after the browser's own update.
  useLayoutEffect(() => {
    const restore = () => {
      const area = editorRef.current;
      if (!area) return;
      const selection = selectionRef.current;
      if (!sameSelection(area, selection)) area.setSelectionRange(selection.start, selection.end);
      if (focusAfterEdit.current) {
        focusAfterEdit.current = false;
        area.focus();
      }
    };
    restore();
    const frame = requestAnimationFrame(restore);
    return () => cancelAnimationFrame(frame);
  }, [value, editorRef, selectionRef]);

  // A layer that appears (line numbers switched on, the find bar opened) starts where the text is scrolled.
  const hasHighlights = highlights !== undefined;
  useLayoutEffect(() => {
    const top = editorRef.current?.scrollTop ?? 0;
    if (highlightRef.current) highlightRef.current.scrollTop = top;
    gutterRef.current?.scrollTo(top);
  }, [showLineNumbers, hasHighlights, editorRef]);

  const emit = useCallback(
    (text: string) => {
      emittedRef.current = text;
      onChange(text);
    },
    [onChange],
  );

  const track = useCallback(() => {
    const area = editorRef.current;
    // Until an edit of the editor's own is in the page, the text area still shows the old selection.
    if (!area || document.activeElement !== area || focusAfterEdit.current) return;
    selectionRef.current = { start: area.selectionStart, end: area.selectionEnd };
    onCursorChange(lineOfOffset(area.value, area.selectionStart));
  }, [editorRef, selectionRef, onCursorChange]);

  // The native event: the framework's own select event also fires on key-down, before an edit is drawn.
  useLayoutEffect(() => {
    const area = editorRef.current;
    area?.addEventListener("select", track);
    return () => area?.removeEventListener("select", track);
  }, [editorRef, track]);

  const applyEdit = (edit: EditResult) => {
    selectionRef.current = edit.selection;
    focusAfterEdit.current = true;
    emit(edit.text);
  };

  const replaceText = (text: string | null) => {
    if (text === null) return;
    const patch = diffText(value, text);
    const caret = patch.start + patch.inserted.length;
    applyEdit({ text, selection: { start: caret, end: caret } });
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    const area = event.currentTarget;
    const selection = { start: area.selectionStart, end: area.selectionEnd };
    const mod = event.ctrlKey || event.metaKey;
    if (event.key === "Tab" && !mod && !event.altKey) {
      event.preventDefault();
      const edit = indentSelection(value, selection, event.shiftKey);
      if (!edit) return;
      history().push(edit.text, Date.now(), true);
      applyEdit(edit);
      return;
    }
    if (!mod) return;
    const key = event.key.toLowerCase();
    if (key === "z") {
      event.preventDefault();
      replaceText(event.shiftKey ? history().redo(Date.now()) : history().undo(value));
    } else if (key === "y") {
      event.preventDefault();
      replaceText(history().redo(Date.now()));
    } else if (isFormatKey(key) && !event.shiftKey && !event.altKey) {
      event.preventDefault();
      const now = Date.now();
      history().push(value, now, false);
      const edit = wrapSelection(value, selection, key);
      history().push(edit.text, now, false);
      applyEdit(edit);
    }
  };

  const onInput = (event: ChangeEvent<HTMLTextAreaElement>) => {
    const area = event.currentTarget;
    const text = area.value;
    if (document.activeElement === area) selectionRef.current = { start: area.selectionStart, end: area.selectionEnd };
    history().recordTyping(text, Date.now());
    emit(text);
    onCursorChange(lineOfOffset(text, area.selectionStart));
  };

  const onAreaScroll = (event: UIEvent<HTMLTextAreaElement>) => {
    const top = event.currentTarget.scrollTop;
    if (highlightRef.current) highlightRef.current.scrollTop = top;
    gutterRef.current?.scrollTo(top);
    onScroll?.(event);
  };

  const layerStyle = editorLayerStyle(fontSize, showLineNumbers);
  return (
    <div className="relative h-full w-full overflow-hidden">
      {showLineNumbers && (
        <LineNumberGutter ref={gutterRef} text={value} activeLine={activeLine} fontSize={fontSize} layerStyle={layerStyle} />
      )}
      {hasHighlights && (
        <div
          ref={highlightRef}
          aria-hidden
          data-testid="highlight-layer"
          className="pointer-events-none absolute inset-0 overflow-hidden font-mono text-transparent"
          style={layerStyle}
        >
          {highlights}
        </div>
      )}
      <textarea
        ref={editorRef}
        value={value}
        onChange={onInput}
        onKeyDown={onKeyDown}
        onKeyUp={track}
        onClick={track}
        onScroll={onAreaScroll}
        placeholder={EDITOR_PLACEHOLDER}
        spellCheck={false}
        className="no-scrollbar absolute inset-0 h-full w-full resize-none overflow-y-auto bg-transparent font-mono text-text-primary outline-none selection:bg-accent/30 placeholder:text-text-muted"
        style={layerStyle}
      />
      {children}
    </div>
  );
}

export default memo(MarkdownEditor);
