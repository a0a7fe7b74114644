import { act, renderHook } from "@testing-library/react";
import { createFileDocument } from "./openFile";
import { STORAGE_KEYS, createStateWriter, readStoredState } from "./persistence";
import { TABS_WRITE_DELAY_MS, TABS_WRITE_MAX_WAIT_MS, serializeTabs, usePersistedTabs } from "./usePersistedTabs";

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

  describe("edits of the text", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    const stored = () => readStoredState(localStorage).openFiles.map((tab) => tab.content);
    function setup() {
      const writer = createStateWriter(localStorage, () => undefined);
      const tabs = [createFileDocument("/a.md", "a"), createFileDocument("/b.md", "b")];
      const hook = renderHook(({ tabs, index }) => usePersistedTabs(writer, tabs, index), {
        initialProps: { tabs, index: 0 },
      });
      const edit = (content: string) => {
        tabs[0] = { ...tabs[0], content, hasUnsavedChanges: true };
        hook.rerender({ tabs: [...tabs], index: 0 });
      };
      return { ...hook, tabs, edit };
    }

    it("are written once typing pauses, and at least every few seconds while it goes on", () => {
      const { edit } = setup();
      edit("a1");
      expect(stored()).toEqual(["a", "b"]);
      act(() => vi.advanceTimersByTime(TABS_WRITE_DELAY_MS));
      expect(stored()).toEqual(["a1", "b"]);

      const keys = Math.ceil(TABS_WRITE_MAX_WAIT_MS / 100) + 1;
      for (let i = 0; i < keys; i++) {
        edit(`typing ${i}`);
        act(() => vi.advanceTimersByTime(100));
      }
      expect(stored()[0]).not.toBe("a1");
    });

    it("still pending are written when the page goes away or the tabs are closed", () => {
      const { edit, unmount } = setup();
      edit("before leaving");
      window.dispatchEvent(new Event("pagehide"));
      expect(stored()).toEqual(["before leaving", "b"]);
      edit("before closing");
      unmount();
      expect(stored()).toEqual(["before closing", "b"]);
    });

    it("do not hold back a change of the tabs themselves", () => {
      const { edit, rerender, tabs } = setup();
      edit("edited");
      rerender({ tabs: [tabs[0]], index: 0 });
      expect(stored()).toEqual(["edited"]);
    });
  });

  it("serializes the list exactly as JSON.stringify does", () => {
    const tabs = [createFileDocument("/a.md", 'quote " and \\ \u2028'), createFileDocument("/c.md", "")];
    expect(serializeTabs(tabs)).toBe(JSON.stringify(tabs));
    expect(serializeTabs([])).toBe("[]");
  });

  it("stays exact when records holding long texts are replaced one after another", () => {
    const long = 'line "one"\n\ttab \\ \u2028 \ud800 é 🎉 '.repeat(400);
    let tabs = [createFileDocument("/a.md", long), { ...createFileDocument("/b.md", ""), isWelcome: undefined }];
    expect(serializeTabs(tabs)).toBe(JSON.stringify(tabs));
    // A caret move: same texts, a new record.
    tabs = [{ ...tabs[0], selection: { start: 5, end: 5 }, activeLine: 1 }, tabs[1]];
    expect(serializeTabs(tabs)).toBe(JSON.stringify(tabs));
    // An edit: a new text beside the unchanged saved one.
    tabs = [{ ...tabs[0], content: long + "x", hasUnsavedChanges: true }, tabs[1]];
    expect(serializeTabs(tabs)).toBe(JSON.stringify(tabs));
    // The list written before, again.
    expect(serializeTabs(tabs)).toBe(JSON.stringify(tabs));
  });
});
