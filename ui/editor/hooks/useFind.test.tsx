import { act, fireEvent, render, renderHook, screen } from "@testing-library/react";
import FindBar from "../views/FindBar";
import SearchMarkers from "../views/SearchMarkers";
import { PLAIN_FIND } from "../../documents/find";
import { useFind, type FindEditTarget } from "./useFind";
import { useScrollToMatch } from "./useScrollToMatch";

describe("useFind", () => {
  const target: FindEditTarget = { text: () => "", replaceAsEdit: () => {} };
  const setup = (text: string) => renderHook(({ text }) => useFind(text, target), { initialProps: { text } });

  it("opens with an empty term and resets the current occurrence when the term changes", () => {
    const { result } = setup("aaaa");
    act(() => result.current.openFind());
    expect(result.current.isSearchVisible).toBe(true);
    expect(result.current.searchMatchIndex).toBe(-1);
    act(() => result.current.setSearchTerm("aa"));
    expect(result.current.searchMatches).toEqual([0, 1, 2]);
    expect(result.current.searchMatchIndex).toBe(0);
    act(() => result.current.findNext());
    act(() => result.current.setSearchTerm("a"));
    expect(result.current.searchMatchIndex).toBe(0);
  });

  it("wraps in both directions and returns with next then previous", () => {
    const { result } = setup("x x x");
    act(() => result.current.setSearchTerm("x"));
    act(() => result.current.findPrev());
    expect(result.current.searchMatchIndex).toBe(2);
    act(() => result.current.findNext());
    expect(result.current.searchMatchIndex).toBe(0);
    act(() => result.current.findNext());
    act(() => result.current.findPrev());
    expect(result.current.searchMatchIndex).toBe(0);
  });

  it("starts again at the first occurrence when an edit changes their number", () => {
    const { result, rerender } = setup("x x x");
    act(() => result.current.setSearchTerm("x"));
    act(() => result.current.findNext());
    rerender({ text: "x x x y" });
    expect(result.current.searchMatchIndex).toBe(1);
    rerender({ text: "x x x x" });
    expect(result.current.searchMatches).toHaveLength(4);
    expect(result.current.searchMatchIndex).toBe(0);
    rerender({ text: "none" });
    expect(result.current.searchMatchIndex).toBe(-1);
    act(() => result.current.findNext());
    expect(result.current.searchMatchIndex).toBe(-1);
  });

  it("clears the term on close and on reopening", () => {
    const { result } = setup("abc");
    act(() => result.current.openFind());
    act(() => result.current.setSearchTerm("b"));
    act(() => result.current.closeFind());
    expect(result.current).toMatchObject({ isSearchVisible: false, searchTerm: "", searchMatches: [] });
    act(() => result.current.setSearchTerm("b"));
    act(() => result.current.openFind());
    expect(result.current.searchTerm).toBe("");
  });
});

describe("replacing from the find bar", () => {
  /** A document the hook edits: every replacement becomes the new text, as the editor would make it. */
  const setupDocument = (initial: string) => {
    const doc = { text: initial, edits: 0 };
    const target: FindEditTarget = {
      text: () => doc.text,
      replaceAsEdit: (next) => {
        doc.text = next;
        doc.edits++;
      },
    };
    const hook = renderHook(({ text }) => useFind(text, target), { initialProps: { text: initial } });
    const edit = (act_: () => void) => {
      act(act_);
      hook.rerender({ text: doc.text });
    };
    return { doc, hook, edit };
  };

  it("replaces the current occurrence and makes the next one current", () => {
    const { doc, hook, edit } = setupDocument("cat cat cat");
    act(() => hook.result.current.openReplace());
    act(() => hook.result.current.setSearchTerm("cat"));
    act(() => hook.result.current.setReplacement("lion"));
    act(() => hook.result.current.findNext());
    edit(() => hook.result.current.replaceCurrent());
    expect(doc.text).toBe("cat lion cat");
    expect(hook.result.current.searchMatches).toEqual([0, 9]);
    expect(hook.result.current.searchMatchIndex).toBe(1);
    edit(() => hook.result.current.replaceCurrent());
    expect(doc.text).toBe("cat lion lion");
    expect(hook.result.current.searchMatchIndex).toBe(0);
  });

  it("moves on past a replacement that holds the term itself", () => {
    const { doc, hook, edit } = setupDocument("a b a");
    act(() => hook.result.current.setSearchTerm("a"));
    act(() => hook.result.current.setReplacement("aa"));
    edit(() => hook.result.current.replaceCurrent());
    expect(doc.text).toBe("aa b a");
    expect(hook.result.current.searchMatches[hook.result.current.searchMatchIndex]).toBe(5);
  });

  it("replaces all in one edit and says how many until the term changes", () => {
    const { doc, hook, edit } = setupDocument("x1 x2 x3");
    act(() => hook.result.current.setOptions({ matchCase: false, wholeWord: false, regex: true }));
    act(() => hook.result.current.setSearchTerm(String.raw`x(\d)`));
    act(() => hook.result.current.setReplacement("y$1"));
    edit(() => hook.result.current.replaceAll());
    expect(doc).toEqual({ text: "y1 y2 y3", edits: 1 });
    expect(hook.result.current.replacedCount).toBe(3);
    act(() => hook.result.current.setSearchTerm("y"));
    expect(hook.result.current.replacedCount).toBeNull();
  });

  it("replaces nothing with an invalid regular expression and says so", () => {
    const { doc, hook, edit } = setupDocument("a(b");
    act(() => hook.result.current.setOptions({ matchCase: false, wholeWord: false, regex: true }));
    act(() => hook.result.current.setSearchTerm("("));
    expect(hook.result.current.findError).toBe("Invalid regular expression");
    edit(() => hook.result.current.replaceAll());
    edit(() => hook.result.current.replaceCurrent());
    expect(doc).toEqual({ text: "a(b", edits: 0 });
    expect(hook.result.current.replacedCount).toBeNull();
  });

  it("opens the replacement row with Replace and closes it with the bar", () => {
    const { hook } = setupDocument("");
    act(() => hook.result.current.openReplace());
    expect(hook.result.current).toMatchObject({ isSearchVisible: true, isReplaceVisible: true });
    act(() => hook.result.current.closeFind());
    act(() => hook.result.current.openFind());
    expect(hook.result.current.isReplaceVisible).toBe(false);
  });
});

describe("FindBar", () => {
  const props = () => ({
    isVisible: true,
    searchTerm: "",
    onSearchTermChange: vi.fn(),
    matchCount: 0,
    onNext: vi.fn(),
    onPrev: vi.fn(),
    onClose: vi.fn(),
    options: PLAIN_FIND,
    onOptionsChange: vi.fn(),
    error: null,
    replaceVisible: false,
    replacement: "",
    onReplacementChange: vi.fn(),
    onReplace: vi.fn(),
    onReplaceAll: vi.fn(),
    replacedCount: null,
  });

  it("draws nothing while hidden", () => {
    const { container } = render(<FindBar {...props()} isVisible={false} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("focuses its field and shows the count only for a term", () => {
    const p = props();
    const { rerender } = render(<FindBar {...p} />);
    const field = screen.getByPlaceholderText("Find...");
    expect(field).toHaveFocus();
    expect(screen.queryByTestId("find-count")).toBeNull();
    fireEvent.change(field, { target: { value: "ab" } });
    expect(p.onSearchTermChange).toHaveBeenCalledWith("ab");
    rerender(<FindBar {...p} searchTerm="ab" matchCount={1} />);
    expect(screen.getByTestId("find-count")).toHaveTextContent("1 match");
    rerender(<FindBar {...p} searchTerm="ab" matchCount={0} />);
    expect(screen.getByTestId("find-count")).toHaveTextContent("0 matches");
  });

  it.each([
    [{ key: "Enter" }, "onNext"],
    [{ key: "Enter", shiftKey: true }, "onPrev"],
    [{ key: "ArrowDown" }, "onNext"],
    [{ key: "ArrowUp" }, "onPrev"],
    [{ key: "Escape" }, "onClose"],
  ] as const)("key %j calls %s", (key, handler) => {
    const p = props();
    render(<FindBar {...p} />);
    fireEvent.keyDown(screen.getByPlaceholderText("Find..."), key);
    for (const name of ["onNext", "onPrev", "onClose"] as const) {
      expect(p[name]).toHaveBeenCalledTimes(name === handler ? 1 : 0);
    }
  });

  it("has previous, next and close buttons", () => {
    const p = props();
    render(<FindBar {...p} />);
    fireEvent.click(screen.getByLabelText("Previous match"));
    fireEvent.click(screen.getByLabelText("Next match"));
    fireEvent.click(screen.getByLabelText("Close find"));
    expect([p.onPrev, p.onNext, p.onClose].map((f) => f.mock.calls.length)).toEqual([1, 1, 1]);
  });
});

describe("FindBar's toggles and replacement row", () => {
  const props = () => ({
    isVisible: true,
    searchTerm: "ab",
    onSearchTermChange: vi.fn(),
    matchCount: 2,
    onNext: vi.fn(),
    onPrev: vi.fn(),
    onClose: vi.fn(),
    options: PLAIN_FIND,
    onOptionsChange: vi.fn(),
    error: null,
    replaceVisible: true,
    replacement: "",
    onReplacementChange: vi.fn(),
    onReplace: vi.fn(),
    onReplaceAll: vi.fn(),
    replacedCount: null,
  });

  it.each([
    ["Match Case", { matchCase: true }],
    ["Whole Word", { wholeWord: true }],
    ["Regular Expression", { regex: true }],
  ])("%s has its tooltip and switches its option", (label, change) => {
    const p = props();
    render(<FindBar {...p} />);
    const toggle = screen.getByTitle(label);
    expect(toggle).toHaveAttribute("aria-pressed", "false");
    fireEvent.click(toggle);
    expect(p.onOptionsChange).toHaveBeenCalledWith({ ...PLAIN_FIND, ...change });
  });

  it.each([
    [{}, "2 matches"],
    [{ replacedCount: 12 }, "12 replaced"],
    [{ error: "Invalid regular expression" }, "Invalid regular expression"],
  ])("with %j shows %j", (change, text) => {
    render(<FindBar {...props()} {...change} />);
    expect(screen.getByTestId("find-count")).toHaveTextContent(text);
  });

  it("replaces with its buttons and with Enter in the replacement field", () => {
    const p = props();
    render(<FindBar {...p} />);
    const field = screen.getByPlaceholderText("Replace with...");
    fireEvent.change(field, { target: { value: "cd" } });
    expect(p.onReplacementChange).toHaveBeenCalledWith("cd");
    fireEvent.keyDown(field, { key: "Enter" });
    fireEvent.click(screen.getByRole("button", { name: "Replace" }));
    fireEvent.click(screen.getByRole("button", { name: "Replace All" }));
    expect([p.onReplace.mock.calls.length, p.onReplaceAll.mock.calls.length]).toEqual([2, 1]);
  });

  it("has no replacement row when opened for find", () => {
    render(<FindBar {...props()} replaceVisible={false} />);
    expect(screen.queryByPlaceholderText("Replace with...")).toBeNull();
  });
});

describe("SearchMarkers", () => {
  it("places one marker per matching line and nothing without a term", () => {
    const { container, rerender } = render(<SearchMarkers text={"a\nB\nc\nb"} searchTerm="b" />);
    const tops = [...container.querySelectorAll<HTMLElement>("[data-testid=search-markers] > div")].map(
      (m) => m.style.top,
    );
    expect(tops).toEqual(["25%", "75%"]);
    rerender(<SearchMarkers text={"a\nB\nc\nb"} searchTerm="" />);
    expect(container).toBeEmptyDOMElement();
  });
});

describe("useScrollToMatch", () => {
  it("centres the current occurrence's line", () => {
    const editor = document.createElement("textarea");
    Object.defineProperty(editor, "clientHeight", { value: 100 });
    editor.scrollTo = vi.fn() as typeof editor.scrollTo;
    const text = "l0\nl1\nl2\nl3\nl4\nl5 hit";
    const options = {
      editorRef: { current: editor },
      text,
      fontSize: 20,
      isSearchVisible: true,
      searchMatches: [text.indexOf("hit")],
      searchMatchIndex: 0,
    };
    const { rerender } = renderHook((o) => useScrollToMatch(o), { initialProps: options });
    expect(editor.scrollTo).toHaveBeenCalledWith({ top: 5 * 32 - 50, behavior: "smooth" });
    rerender({ ...options, isSearchVisible: false, fontSize: 12 });
    expect(editor.scrollTo).toHaveBeenCalledTimes(1);
  });
});

describe("SearchMarkers on a long document", () => {
  it("draws one marker per row of a thousand", () => {
    const text = Array.from({ length: 20_000 }, () => "hit").join("\n");
    const { container } = render(<SearchMarkers text={text} searchTerm="hit" />);
    const markers = container.querySelectorAll("[data-testid=search-markers] > div");
    expect(markers.length).toBe(1000);
    expect((markers[1] as HTMLElement).style.top).toBe("0.1%");
  });
});
