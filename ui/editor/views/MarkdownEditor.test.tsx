import { act, fireEvent, render, screen } from "@testing-library/react";
import { EditorSelection } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { useRef, useState } from "react";
import type { EditorHandle } from "../codemirror/editorHandle";
import MarkdownEditor from "./MarkdownEditor";
import { EDITOR_PLACEHOLDER } from "../codemirror/editorState";
import type { Selection } from "../../documents/openFile";
import { LARGE_DOCUMENT_CHARS } from "../../documents/largeDocument";

// The test DOM has no layout; the editing view only needs these to exist.
beforeAll(() => {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
});

let setOutside: (text: string) => void = () => undefined;
let handle: EditorHandle | null = null;
let shared: Selection = { start: 0, end: 0 };
const cursorLines: number[] = [];
/** The texts the editor gave out, in order. */
const emitted: string[] = [];

interface HarnessProps {
  initial: string;
  lineNumbers?: boolean;
  find?: { term: string; matches: number[]; index: number };
  continueLists?: boolean;
  wrapLongLines?: boolean;
  syntaxHighlighting?: boolean;
  spellCheck?: boolean;
  /** The parent renders what the editor gives out only when the test says so (late). */
  late?: boolean;
}

function Harness({
  initial,
  lineNumbers = false,
  find,
  continueLists,
  wrapLongLines,
  syntaxHighlighting,
  spellCheck,
  late,
}: HarnessProps) {
  const [value, setValue] = useState(initial);
  setOutside = setValue;
  const editorRef = useRef<EditorHandle>(null);
  const selectionRef = useRef<Selection>({ start: 0, end: 0 });
  return (
    <MarkdownEditor
      value={value}
      onChange={(text) => {
        emitted.push(text);
        if (!late) setValue(text);
        handle = editorRef.current;
        shared = selectionRef.current;
      }}
      editorRef={editorRef}
      selectionRef={selectionRef}
      fontSize={16}
      showLineNumbers={lineNumbers}
      continueLists={continueLists}
      wrapLongLines={wrapLongLines}
      syntaxHighlighting={syntaxHighlighting}
      spellCheck={spellCheck}
      activeLine={1}
      onCursorChange={(line) => {
        cursorLines.push(line);
        shared = selectionRef.current;
      }}
      searchTerm={find?.term ?? ""}
      isSearchVisible={find !== undefined}
      searchMatches={find?.matches ?? []}
      searchMatchIndex={find?.index ?? -1}
    />
  );
}

function setup(props: HarnessProps) {
  const result = render(<Harness {...props} />);
  const editors = result.container.querySelectorAll(".cm-editor");
  const view = EditorView.findFromDOM(editors[editors.length - 1] as HTMLElement)!;
  view.focus();
  return view;
}

const text = (view: EditorView) => view.state.doc.toString();
const select = (view: EditorView, start: number, end = start) =>
  act(() => view.dispatch({ selection: EditorSelection.single(start, end) }));
const typeText = (view: EditorView, input: string) =>
  act(() => {
    const at = view.state.selection.main.head;
    view.dispatch({
      changes: { from: at, insert: input },
      selection: { anchor: at + input.length },
      userEvent: "input.type",
    });
  });
const key = (view: EditorView, k: string, mods: Partial<KeyboardEventInit> = {}) =>
  act(() => {
    fireEvent.keyDown(view.contentDOM, { key: k, ...mods });
  });
/** Types `input` over the selection, as a key press does. */
const typeOver = (view: EditorView, input: string) =>
  act(() => view.dispatch(view.state.replaceSelection(input), { userEvent: "input.type" }));
const selection = (view: EditorView) => [view.state.selection.main.from, view.state.selection.main.to];

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(0);
  cursorLines.length = 0;
});
afterEach(() => vi.useRealTimers());

describe("MarkdownEditor", () => {
  it("shows the placeholder, no spell checking and no line numbers by default", () => {
    const view = setup({ initial: "" });
    expect(screen.getByText(EDITOR_PLACEHOLDER)).toBeInTheDocument();
    expect(view.contentDOM).toHaveAttribute("spellcheck", "false");
    expect(document.querySelector(".cm-lineNumbers")).toBeNull();
  });

  it("lays out lines in Arabic or Hebrew right to left and leaves the others alone", () => {
    setup({ initial: "plain\nمرحبا بالعالم\nשלום עולם\n" });
    const lines = Array.from(document.querySelectorAll(".cm-line"), (line) => line.getAttribute("dir"));
    expect(lines).toEqual([null, "auto", "auto", null]);
  });

  it("hands typing to the application with the caret line and selection", () => {
    const view = setup({ initial: "" });
    typeText(view, "one\ntwo");
    expect(cursorLines.at(-1)).toBe(1);
    expect(shared).toEqual({ start: 7, end: 7 });
    expect(handle?.selectionStart).toBe(7);
  });

  it("undoes a quickly typed word with its space in one step, and redoes it", () => {
    const view = setup({ initial: "" });
    typeText(view, "w");
    typeText(view, "o");
    typeText(view, "rd ");
    key(view, "z", { ctrlKey: true });
    expect(text(view)).toBe("");
    key(view, "z", { ctrlKey: true, shiftKey: true });
    expect(text(view)).toBe("word ");
    key(view, "z", { metaKey: true });
    key(view, "y", { ctrlKey: true });
    expect(text(view)).toBe("word ");
  });

  it("indents and outdents a selection over three lines, each an undo step", () => {
    const view = setup({ initial: "a\nb\nc" });
    select(view, 0, 5);
    key(view, "Tab");
    expect(text(view)).toBe("    a\n    b\n    c");
    select(view, 0, text(view).length);
    key(view, "Tab", { shiftKey: true });
    expect(text(view)).toBe("a\nb\nc");
    key(view, "z", { ctrlKey: true });
    expect(text(view)).toBe("    a\n    b\n    c");
  });

  it.each([
    ["b", "", "****", [2, 2]],
    ["k", "word", "[word](url)", [7, 10]],
  ])("Ctrl+%s on %j", (k, initial, result, range) => {
    const view = setup({ initial });
    select(view, 0, initial.length);
    key(view, k, { ctrlKey: true });
    expect(text(view)).toBe(result);
    expect(selection(view)).toEqual(range);
  });

  it("leaves Ctrl with Shift and a formatting letter alone", () => {
    const view = setup({ initial: "x" });
    key(view, "b", { ctrlKey: true, shiftKey: true });
    expect(text(view)).toBe("x");
  });

  it("undoes typing over a selection in one step back to the text before it", () => {
    const view = setup({ initial: "" });
    typeText(view, "old");
    typeText(view, "text");
    select(view, 0, 7);
    typeOver(view, "n");
    typeOver(view, "ew");
    expect(text(view)).toBe("new");
    key(view, "z", { ctrlKey: true });
    expect(text(view)).toBe("oldtext");
  });

  it.each([0, 5000])("undoes a word typed over a long selection, %i ms after the last change, in one step", (pause) => {
    const view = setup({ initial: "A whole paragraph of older text." });
    vi.setSystemTime(pause);
    select(view, 0, text(view).length);
    for (const letter of "Replaced") typeOver(view, letter);
    expect(text(view)).toBe("Replaced");
    key(view, "z", { ctrlKey: true });
    expect(text(view)).toBe("A whole paragraph of older text.");
  });

  it.each([
    ["Enter", {}, "- milk", "- milk\n- "],
    ["Enter", {}, "1. one", "1. one\n2. "],
    ["Tab", {}, "- milk", "    - milk"],
    ["Tab", { shiftKey: true }, "    - milk", "- milk"],
    ["Unidentified", { code: "Tab", shiftKey: true }, "    - milk", "- milk"],
  ])("%s %j on a list item at its end", (k, mods, initial, result) => {
    const view = setup({ initial });
    select(view, initial.length);
    key(view, k, mods);
    expect(text(view)).toBe(result);
    key(view, "z", { ctrlKey: true });
    expect(text(view)).toBe(initial);
  });

  it("keeps Enter and Tab plain with Continue Lists off", () => {
    const view = setup({ initial: "- milk", continueLists: false });
    select(view, 6);
    key(view, "Tab");
    expect(text(view)).toBe("- milk    ");
  });

  it.each([true, false])(
    "with Syntax Highlighting %j marks up the heading or leaves it plain",
    (syntaxHighlighting) => {
      const view = setup({ initial: "# Title", syntaxHighlighting });
      expect(view.contentDOM.querySelector(".cm-line span") !== null).toBe(syntaxHighlighting);
    },
  );

  it("leaves a large document plain even with Syntax Highlighting on", () => {
    const view = setup({ initial: `# Title\n${"x".repeat(LARGE_DOCUMENT_CHARS)}`, syntaxHighlighting: true });
    expect(view.contentDOM.querySelector(".cm-line span")).toBeNull();
  });

  it.each<[string, Partial<HarnessProps> & { large?: boolean }, string, string[]]>([
    ["on", { spellCheck: true }, "true", ["`cdoe`"]],
    [
      "on, uncoloured: the syntax still says what is code",
      { spellCheck: true, syntaxHighlighting: false },
      "true",
      ["`cdoe`"],
    ],
    ["off", { spellCheck: false }, "false", []],
    ["on, in a large document: off", { spellCheck: true, large: true }, "false", []],
  ])("with Spell Check %s the editor is checked outside code", (_, { large, ...props }, checked, unchecked) => {
    const initial = `A wrod and \`cdoe\`${large ? "x".repeat(LARGE_DOCUMENT_CHARS) : ""}`;
    const view = setup({ initial, ...props });
    expect(view.contentDOM.getAttribute("spellcheck")).toBe(checked);
    const skipped = [...view.contentDOM.querySelectorAll('[spellcheck="false"]')].map((el) => el.textContent);
    expect(skipped).toEqual(unchecked);
  });

  it("wraps long lines unless told not to", () => {
    const view = setup({ initial: "x" });
    expect(view.contentDOM).toHaveClass("cm-lineWrapping");
    const unwrapped = setup({ initial: "x", wrapLongLines: false });
    expect(unwrapped.contentDOM).not.toHaveClass("cm-lineWrapping");
  });

  it("starts a new history when a value arrives from outside", () => {
    const view = setup({ initial: "" });
    typeText(view, "mine ");
    act(() => setOutside("theirs"));
    expect(text(view)).toBe("theirs");
    key(view, "z", { ctrlKey: true });
    expect(text(view)).toBe("theirs");
  });

  it("takes a value it gave out, rendered back late, as no change; a value from outside still replaces the text", () => {
    emitted.length = 0;
    const view = setup({ initial: "", late: true });
    for (const char of "abc") typeText(view, char);
    const [first, second] = emitted;
    act(() => setOutside(first));
    expect(text(view)).toBe("abc");
    act(() => setOutside(second));
    expect(text(view)).toBe("abc");
    typeText(view, "d");
    act(() => setOutside(emitted[emitted.length - 1]));
    expect(text(view)).toBe("abcd");
    act(() => setOutside("theirs"));
    expect(text(view)).toBe("theirs");
  });

  it("numbers the lines and marks the active one", () => {
    setup({ initial: "a\nb\nc", lineNumbers: true });
    const active = document.querySelector(".cm-active-line-number");
    expect(document.querySelector(".cm-lineNumbers")).not.toBeNull();
    expect(active?.textContent).toBe("2");
  });

  it("highlights the find term without overlap and marks the current occurrence", () => {
    setup({ initial: "aaaa", find: { term: "aa", matches: [0, 1, 2], index: 2 } });
    const marks = Array.from(document.querySelectorAll(".cm-content .bg-accent\\/40, .cm-content [data-current]"));
    expect(marks.map((m) => m.textContent)).toEqual(["aa", "aa"]);
    expect(document.querySelector("[data-current]")?.textContent).toBe("aa");
  });

  it("draws no current highlight for an occurrence inside another piece", () => {
    setup({ initial: "aaaa", find: { term: "aa", matches: [0, 1, 2], index: 1 } });
    expect(document.querySelector("[data-current]")).toBeNull();
  });
});

describe("switching between documents", () => {
  let tabs: {
    enter(id: string): void;
    close(id: string): void;
    /** The text of `id` replaced from outside (read again from disk). */
    replace(id: string, text: string): void;
    wrap(on: boolean): void;
  };

  function Tabs({ initial }: { initial: Record<string, string> }) {
    const [docs, setDocs] = useState(initial);
    const [active, setActive] = useState(Object.keys(initial)[0]);
    const [wrap, setWrap] = useState(true);
    const editorRef = useRef<EditorHandle>(null);
    const selectionRef = useRef<Selection>({ start: 0, end: 0 });
    const selections = useRef(new Map<string, Selection>());
    const ids = useRef(Object.keys(initial));
    tabs = {
      // As the application does: the record's selection is handed to the editor on entering.
      enter: (id) =>
        act(() => {
          selections.current.set(active, selectionRef.current);
          selectionRef.current = selections.current.get(id) ?? { start: 0, end: 0 };
          setActive(id);
        }),
      close: (id) =>
        act(() => {
          ids.current = ids.current.filter((open) => open !== id);
          setDocs((all) => Object.fromEntries(Object.entries(all).filter(([open]) => open !== id)));
        }),
      replace: (id, text) =>
        act(() => {
          if (!ids.current.includes(id)) ids.current = [...ids.current, id];
          setDocs((all) => ({ ...all, [id]: text }));
        }),
      wrap: (on) => act(() => setWrap(on)),
    };
    return (
      <MarkdownEditor
        value={docs[active]}
        onChange={(text) => setDocs((all) => ({ ...all, [active]: text }))}
        editorRef={editorRef}
        selectionRef={selectionRef}
        fontSize={16}
        showLineNumbers={false}
        wrapLongLines={wrap}
        activeLine={0}
        onCursorChange={() => undefined}
        documentId={active}
        openDocumentIds={ids.current}
        searchTerm=""
        isSearchVisible={false}
        searchMatches={[]}
        searchMatchIndex={-1}
      />
    );
  }

  function setupTabs(initial: Record<string, string>) {
    const result = render(<Tabs initial={initial} />);
    const view = EditorView.findFromDOM(result.container.querySelector(".cm-editor") as HTMLElement)!;
    view.focus();
    return view;
  }

  const undo = (view: EditorView) => key(view, "z", { ctrlKey: true });

  it("brings a document back with its text, selection and undo history", () => {
    const view = setupTabs({ a: "alpha\n", b: "beta\n" });
    select(view, 6);
    typeText(view, "one ");
    select(view, 0, 5);
    tabs.enter("b");
    expect(text(view)).toBe("beta\n");
    select(view, 5);
    typeText(view, "two ");
    tabs.enter("a");
    expect(text(view)).toBe("alpha\none ");
    expect(selection(view)).toEqual([0, 5]);
    undo(view);
    expect(text(view)).toBe("alpha\n");
    tabs.enter("b");
    expect(text(view)).toBe("beta\ntwo ");
    undo(view);
    expect(text(view)).toBe("beta\n");
  });

  it("keeps the undo history of documents left long ago, past the states kept whole", () => {
    const names = ["a", "b", "c", "d", "e", "f"];
    const view = setupTabs(Object.fromEntries(names.map((name) => [name, `${name}\n`])));
    select(view, 2);
    typeText(view, "typed ");
    for (const name of names.slice(1)) tabs.enter(name);
    tabs.enter("a");
    expect(text(view)).toBe("a\ntyped ");
    undo(view);
    expect(text(view)).toBe("a\n");
  });

  it.each([
    ["closed and opened again", (id: string, was: string) => (tabs.close(id), tabs.replace(id, was))],
    ["read again from disk meanwhile", (id: string) => tabs.replace(id, "from disk\n")],
  ])("starts afresh with a document %s", (_, change) => {
    const view = setupTabs({ a: "alpha\n", b: "beta\n" });
    select(view, 6);
    typeText(view, "one ");
    tabs.enter("b");
    change("a", "alpha\none ");
    tabs.enter("a");
    const shown = text(view);
    undo(view);
    expect(text(view)).toBe(shown);
  });

  it("applies a setting changed meanwhile to the document entered again", () => {
    const view = setupTabs({ a: "alpha\n", b: "beta\n" });
    tabs.enter("b");
    tabs.wrap(false);
    tabs.enter("a");
    expect(view.contentDOM).not.toHaveClass("cm-lineWrapping");
  });
});
