import { act, renderHook } from "@testing-library/react";
import { createFileDocument } from "../documents/openFile";
import { useTabsStore } from "./useTabsStore";

describe("useTabsStore", () => {
  const a = createFileDocument("/a.md", "a");
  const b = createFileDocument("/b.md", "b");

  it("hands the state an action left to the next action before any render", () => {
    const { result } = renderHook(() => useTabsStore({ openFiles: [a], activeFileIndex: 0 }));
    act(() => {
      result.current.dispatch({ type: "appended", tab: b });
      expect(result.current.current().activeFileIndex).toBe(1);
      result.current.dispatch({ type: "edited", text: "b!" });
    });
    expect(result.current.state.openFiles.map((t) => t.content)).toEqual(["a", "b!"]);
  });

  it("renders nothing again for an action that changes nothing", () => {
    let renders = 0;
    const { result } = renderHook(() => {
      renders++;
      return useTabsStore({ openFiles: [a], activeFileIndex: 0 });
    });
    const before = renders;
    act(() => void result.current.dispatch({ type: "caretPlaced", selection: { start: 0, end: 0 } }));
    expect(renders).toBe(before);
  });
});
