import { renderHook } from "@testing-library/react";
import { createFileDocument } from "./openFile";
import { STORAGE_KEYS, createStateWriter, readStoredState } from "./persistence";
import { usePersistedTabs } from "./usePersistedTabs";

describe("usePersistedTabs", () => {
  afterEach(() => localStorage.clear());

  it("stores the tabs at start and on every change, and they read back the same", () => {
    const writer = createStateWriter(localStorage, () => undefined);
    const a = createFileDocument("/a.md", "a");
    const { rerender } = renderHook(({ tabs, index }) => usePersistedTabs(writer, tabs, index), {
      initialProps: { tabs: [a], index: 0 },
    });
    expect(localStorage.getItem(STORAGE_KEYS.openFiles)).toBe(JSON.stringify([a]));
    expect(localStorage.getItem(STORAGE_KEYS.activeFileIndex)).toBe("0");

    const edited = { ...a, content: "a and more", hasUnsavedChanges: true, selection: { start: 3, end: 5 }, activeLine: 0 };
    const b = createFileDocument("/b.md", "b");
    rerender({ tabs: [edited, b], index: 1 });
    const restored = readStoredState(localStorage);
    expect(restored.openFiles).toEqual([edited, b]);
    expect(restored.activeFileIndex).toBe(1);
  });
});
