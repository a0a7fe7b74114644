import { act, fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import MarkdownEditor, { EDITOR_PLACEHOLDER, lineOfOffset } from "./MarkdownEditor";
import type { Selection } from "./openFile";

let setOutside: (text: string) => void = () => undefined;
const cursorLines: number[] = [];

function Harness({ initial, lineNumbers = false }: { initial: string; lineNumbers?: boolean }) {
  const [value, setValue] = useState(initial);
  setOutside = setValue;
  const editorRef = useRef<HTMLTextAreaElement>(null);
  const selectionRef = useRef<Selection>({ start: 0, end: 0 });
  return (
    <MarkdownEditor
      value={value}
      onChange={setValue}
      editorRef={editorRef}
      selectionRef={selectionRef}
      fontSize={16}
      showLineNumbers={lineNumbers}
      activeLine={0}
      onCursorChange={(line) => cursorLines.push(line)}
    />
  );
}

function setup(initial: string, lineNumbers = false) {
  render(<Harness initial={initial} lineNumbers={lineNumbers} />);
  const area = screen.getByPlaceholderText(EDITOR_PLACEHOLDER) as HTMLTextAreaElement;
  area.focus();
  return area;
}

function typeText(area: HTMLTextAreaElement, text: string) {
  const caret = area.value.length + text.length;
  area.setSelectionRange(area.value.length, area.value.length);
  fireEvent.change(area, { target: { value: area.value + text, selectionStart: caret, selectionEnd: caret } });
}

const key = (area: HTMLTextAreaElement, k: string, mods: Partial<KeyboardEventInit> = {}) =>
  fireEvent.keyDown(area, { key: k, ...mods });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(0);
  cursorLines.length = 0;
});
afterEach(() => vi.useRealTimers());

describe("MarkdownEditor", () => {
  it("shows the placeholder, no spell checking and no gutter by default", () => {
    const area = setup("");
    expect(area).toHaveAttribute("spellcheck", "false");
    expect(screen.queryByTestId("line-gutter")).toBeNull();
  });

  it("reports the caret line while typing", () => {
    const area = setup("");
    typeText(area, "one\ntwo");
    expect(cursorLines.at(-1)).toBe(1);
  });

  it("undoes a quickly typed word with its space in one step, and redoes it", () => {
    const area = setup("");
    typeText(area, "w");
    typeText(area, "o");
    typeText(area, "rd ");
    key(area, "z", { ctrlKey: true });
    expect(area.value).toBe("");
    key(area, "z", { ctrlKey: true, shiftKey: true });
    expect(area.value).toBe("word ");
    key(area, "z", { metaKey: true });
    key(area, "y", { ctrlKey: true });
    expect(area.value).toBe("word ");
  });

  it("indents and outdents a selection over three lines", () => {
    const area = setup("a\nb\nc");
    area.setSelectionRange(0, 5);
    key(area, "Tab");
    expect(area.value).toBe("    a\n    b\n    c");
    area.setSelectionRange(0, area.value.length);
    key(area, "Tab", { shiftKey: true });
    expect(area.value).toBe("a\nb\nc");
    key(area, "z", { ctrlKey: true });
    expect(area.value).toBe("    a\n    b\n    c");
  });

  it("keeps the focus on Tab", () => {
    const area = setup("x");
    area.setSelectionRange(1, 1);
    key(area, "Tab");
    expect(document.activeElement).toBe(area);
    expect(area.value).toBe("x    ");
  });

  it.each([
    ["b", "", "****", [2, 2]],
    ["k", "word", "[word](url)", [7, 10]],
  ])("Ctrl+%s on %j", (k, initial, text, [start, end]) => {
    const area = setup(initial);
    area.setSelectionRange(0, initial.length);
    key(area, k, { ctrlKey: true });
    expect(area.value).toBe(text);
    expect([area.selectionStart, area.selectionEnd]).toEqual([start, end]);
  });

  it("leaves Ctrl with Shift and a formatting letter to the text area", () => {
    const area = setup("x");
    key(area, "b", { ctrlKey: true, shiftKey: true });
    expect(area.value).toBe("x");
  });

  it("starts a new history when a value arrives from outside", () => {
    const area = setup("");
    typeText(area, "mine ");
    act(() => setOutside("theirs"));
    key(area, "z", { ctrlKey: true });
    expect(area.value).toBe("theirs");
  });

  it("draws a gutter with line numbers when asked", () => {
    const height = vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(400);
    setup("a\nb\nc", true);
    expect(screen.getByTestId("line-gutter").textContent).toBe("123");
    height.mockRestore();
  });
});

it.each([
  ["", 0, 0],
  ["a\nb\nc", 4, 2],
  ["a\nb", 1, 0],
  ["a\nb", 2, 1],
])("line of offset in %j at %i is %i", (text, offset, line) => {
  expect(lineOfOffset(text, offset)).toBe(line);
});
