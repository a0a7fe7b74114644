import { renderHook } from "@testing-library/react";
import { createFileDocument, createSpecialTab, createUntitledDocument } from "../documents/openFile";
import { STORAGE_KEYS, createStateWriter, readStoredState } from "../documents/persistence";
import { usePersistedTabs } from "./usePersistedTabs";

describe("usePersistedTabs", () => {
  afterEach(() => localStorage.clear());

  function setup(tabs = [createFileDocument("/a.md", "a")], index = 0) {
    const writer = createStateWriter(localStorage, () => undefined);
    const write = vi.spyOn(writer, "write");
    const hook = renderHook(({ tabs, index }) => usePersistedTabs(writer, tabs, index), {
      initialProps: { tabs, index },
    });
    return { ...hook, write };
  }

  it("stores the tabs without their texts at start and on every change; documents come back loading", () => {
    const a = createFileDocument("/a.md", "# A\r\ntext");
    const { rerender } = setup([a]);
    expect(localStorage.getItem(STORAGE_KEYS.activeFileIndex)).toBe("0");

    const edited = {
      ...a,
      content: "# A\nmore",
      hasUnsavedChanges: true,
      selection: { start: 3, end: 5 },
      activeLine: 0,
    };
    rerender({ tabs: [edited, createUntitledDocument(7), createSpecialTab("settings")], index: 1 });
    const stored = localStorage.getItem(STORAGE_KEYS.openFiles)!;
    expect(stored).not.toContain("# A");
    const restored = readStoredState(localStorage);
    expect(restored.activeFileIndex).toBe(1);
    expect(restored.openFiles).toEqual([
      { ...edited, content: "", lastSavedContent: "", loading: true },
      { ...createUntitledDocument(7), loading: true },
      createSpecialTab("settings"),
    ]);
  });

  it("keeps a five-megabyte clean document out of storage", () => {
    setup([createFileDocument("/big.md", "x".repeat(5 * 1024 * 1024))]);
    expect(localStorage.getItem(STORAGE_KEYS.openFiles)!.length).toBeLessThan(200);
  });

  it("writes an edit that changes nothing stored only once", () => {
    const a = createFileDocument("/a.md", "a");
    const { rerender, write } = setup([a]);
    const edit = { ...a, content: "a1", hasUnsavedChanges: true };
    rerender({ tabs: [edit], index: 0 });
    rerender({ tabs: [{ ...edit, content: "a12" }], index: 0 });
    rerender({ tabs: [{ ...edit, content: "a123" }], index: 0 });
    expect(write.mock.calls.filter(([key]) => key === STORAGE_KEYS.openFiles)).toHaveLength(2);
  });
});
