import { renderHook } from "@testing-library/react";
import type { EditorHandle } from "../codemirror/editorHandle";
import type { Caret } from "../../documents/caretPlacement";
import { createFileDocument, createSpecialTab, type OpenFile, type Selection } from "../../documents/openFile";
import { tabsReducer, type TabsAction } from "../../documents/tabsReducer";
import type { TabsState } from "../../documents/tabModel";
import { afterCaretPlaced, FOCUS_AFTER_ENTER_MS, useCaretPlacement } from "./useCaretPlacement";

function fakeEditor() {
  return {
    focus: vi.fn(),
    setSelectionRange: vi.fn(),
    scrollTop: -1,
    clientHeight: 256,
  };
}

function setup(tab: OpenFile) {
  let tabs: TabsState = { openFiles: [tab], activeFileIndex: 0 };
  const editor = fakeEditor();
  const editorRef: { current: EditorHandle | null } = { current: editor as unknown as EditorHandle };
  const selectionRef = { current: { start: -1, end: -1 } as Selection };
  const dispatch = (action: TabsAction) => (tabs = tabsReducer(tabs, action));
  const { result } = renderHook(() =>
    useCaretPlacement({ editorRef, selectionRef, tabs: () => tabs, dispatch, fontSize: () => 16 }),
  );
  return {
    place: (caret: Caret) => result.current(caret),
    editor,
    editorRef,
    selectionRef,
    tabs: () => tabs,
    dispatch,
  };
}

describe("useCaretPlacement", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const text = Array.from({ length: 40 }, (_, i) => `line ${i + 1}`).join("\n");

  it.each<[string, Caret, Selection, number]>([
    ["the start, scrolled to the top", "start", { start: 0, end: 0 }, 0],
    ["a line, centred", { line: 20 }, { start: text.indexOf("line 20"), end: text.indexOf("line 20") }, 15 * 25.6],
    ["the stored selection, where the view already is", "selection", { start: 12, end: 14 }, -1],
  ])("puts the caret at %s once the editor can take the focus", (_, caret, selection, scrollTop) => {
    const { place, editor, selectionRef, tabs } = setup({
      ...createFileDocument("/n.md", text),
      selection: { start: 12, end: 14 },
    });
    place(caret);
    expect(editor.focus).not.toHaveBeenCalled();
    vi.advanceTimersByTime(FOCUS_AFTER_ENTER_MS);
    expect(editor.focus).toHaveBeenCalled();
    expect(editor.setSelectionRange).toHaveBeenCalledWith(selection.start, selection.end);
    expect(editor.scrollTop).toBeCloseTo(scrollTop);
    expect(selectionRef.current).toEqual(selection);
    expect(tabs().openFiles[0].selection).toEqual(selection);
  });

  it("leaves an editor that came back with the stored selection as it is, scroll position and all", () => {
    const { place, editor } = setup({ ...createFileDocument("/n.md", text), selection: { start: 12, end: 14 } });
    Object.assign(editor, { selectionStart: 12, selectionEnd: 14 });
    place("selection");
    vi.advanceTimersByTime(FOCUS_AFTER_ENTER_MS);
    expect(editor.focus).toHaveBeenCalled();
    expect(editor.setSelectionRange).not.toHaveBeenCalled();
    expect(editor.scrollTop).toBe(-1);
  });

  it("only focuses the editor when keys were typed meanwhile, so the caret stays after them", () => {
    const { place, editor, dispatch } = setup(createFileDocument("/n.md", text));
    place({ line: 20 });
    dispatch({ type: "edited", text: `x${text}` });
    vi.advanceTimersByTime(FOCUS_AFTER_ENTER_MS);
    expect(editor.focus).toHaveBeenCalled();
    expect(editor.setSelectionRange).not.toHaveBeenCalled();
  });

  it("waits for an editor that is not there yet, as long as the tab entered is still active", () => {
    const { place, editor, editorRef, selectionRef, dispatch } = setup(createFileDocument("/n.md", text));
    editorRef.current = null;
    place({ line: 20 });
    vi.advanceTimersByTime(FOCUS_AFTER_ENTER_MS * 3);
    editorRef.current = editor as unknown as EditorHandle;
    vi.advanceTimersByTime(FOCUS_AFTER_ENTER_MS);
    expect(editor.focus).toHaveBeenCalledTimes(1);
    expect(selectionRef.current).toEqual({ start: text.indexOf("line 20"), end: text.indexOf("line 20") });

    editorRef.current = null;
    place("start");
    dispatch({ type: "appended", tab: createFileDocument("/other.md", "other") });
    vi.advanceTimersByTime(FOCUS_AFTER_ENTER_MS);
    editorRef.current = editor as unknown as EditorHandle;
    vi.advanceTimersByTime(FOCUS_AFTER_ENTER_MS * 3);
    expect(editor.focus).toHaveBeenCalledTimes(1);
  });

  it("leaves a special tab alone", () => {
    const { place, editor } = setup(createSpecialTab("settings"));
    place("start");
    vi.advanceTimersByTime(FOCUS_AFTER_ENTER_MS);
    expect(editor.focus).not.toHaveBeenCalled();
  });

  it("calls back after the placement, once the editor has had a frame to scroll and one for its scroll event", () => {
    const { place, editor } = setup(createFileDocument("/n.md", text));
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal("requestAnimationFrame", (frame: FrameRequestCallback) => frames.push(frame));
    const seen: string[] = [];
    editor.setSelectionRange.mockImplementation(() => seen.push("caret placed"));
    place("start");
    afterCaretPlaced(() => seen.push("then"));
    vi.advanceTimersByTime(FOCUS_AFTER_ENTER_MS);
    expect(seen).toEqual(["caret placed"]);
    for (const frame of frames.splice(0)) frame(0);
    expect(seen).toEqual(["caret placed"]);
    for (const frame of frames.splice(0)) frame(16);
    expect(seen).toEqual(["caret placed", "then"]);
    vi.unstubAllGlobals();
  });
});
