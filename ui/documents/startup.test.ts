import { STORAGE_KEYS } from "./persistence";
import { createFileDocument, createSpecialTab, createUntitledDocument, type OpenFile } from "./openFile";
import { planStartup, restoreRememberedFile, type RestoreHost } from "./startup";
import type { TabsState } from "./tabModel";

const a = createFileDocument("/a.md", "a");
const b = { ...createFileDocument("/b.md", "b"), content: "b edited", hasUnsavedChanges: true };
const welcome = createSpecialTab("welcome");

describe("planStartup", () => {
  it.each<[string, OpenFile[], number, string | null, boolean, TabsState, string | null]>([
    ["first start: Welcome", [], 0, null, true, { openFiles: [welcome], activeFileIndex: 0 }, null],
    [
      "first start without Welcome: a new document",
      [],
      0,
      null,
      false,
      { openFiles: [createUntitledDocument(7)], activeFileIndex: 0 },
      null,
    ],
    [
      "stored tabs come back with their active tab",
      [a, b],
      1,
      null,
      false,
      { openFiles: [a, b], activeFileIndex: 1 },
      null,
    ],
    [
      "stored tabs plus an added, active Welcome tab",
      [a, b],
      0,
      null,
      true,
      { openFiles: [a, b, welcome], activeFileIndex: 2 },
      null,
    ],
    [
      "a stored Welcome tab is not doubled",
      [welcome, a],
      1,
      null,
      true,
      { openFiles: [welcome, a], activeFileIndex: 1 },
      null,
    ],
    [
      "the remembered file is read only without stored tabs",
      [a],
      0,
      "/c.md",
      false,
      { openFiles: [a], activeFileIndex: 0 },
      null,
    ],
    [
      "the remembered file is read behind the Welcome tab",
      [],
      0,
      "/c.md",
      true,
      { openFiles: [welcome], activeFileIndex: 0 },
      "/c.md",
    ],
    [
      "the remembered file is read behind an empty list",
      [],
      0,
      "/c.md",
      false,
      { openFiles: [], activeFileIndex: 0 },
      "/c.md",
    ],
  ])("%s", (_, openFiles, activeFileIndex, currentFile, showWelcome, tabs, restorePath) => {
    expect(planStartup({ openFiles, activeFileIndex, currentFile }, showWelcome, 7)).toEqual({ tabs, restorePath });
  });
});

describe("restoreRememberedFile", () => {
  function host(openFiles: OpenFile[], disk: Record<string, string>) {
    const h = {
      state: { openFiles, activeFileIndex: 0 } as TabsState,
      recent: [] as string[],
      readFile: async (p: string) => {
        if (!(p in disk)) throw new Error("No such file or directory (os error 2)");
        return { content: disk[p], version: { size: disk[p].length, modified: 1, hash: disk[p] } };
      },
      tabs: () => h.state,
      commit: (s: TabsState) => void (h.state = s),
      addRecentFile: (p: string) => void h.recent.push(p),
    };
    return h satisfies RestoreHost;
  }
  const writer = () => ({ remove: vi.fn() });

  beforeEach(() => vi.spyOn(console, "warn").mockImplementation(() => undefined));
  afterEach(() => vi.restoreAllMocks());

  it("replaces the Welcome tab with the file and remembers it as recent", async () => {
    const h = host([welcome], { "/c.md": "c" });
    await restoreRememberedFile(h, writer(), "/c.md", true);
    expect(h.state).toEqual({
      openFiles: [createFileDocument("/c.md", "c", 0, { size: 1, modified: 1, hash: "c" })],
      activeFileIndex: 0,
    });
    expect(h.recent).toEqual(["/c.md"]);
  });

  it("does not double the file when it is restored twice", async () => {
    const h = host([welcome], { "/c.md": "c" });
    await restoreRememberedFile(h, writer(), "/c.md", true);
    await restoreRememberedFile(h, writer(), "/c.md", true);
    expect(h.state.openFiles).toEqual([createFileDocument("/c.md", "c", 0, { size: 1, modified: 1, hash: "c" })]);
  });

  it.each<[boolean, (s: TabsState) => void]>([
    [true, (s) => expect(s.openFiles).toEqual([welcome])],
    [false, (s) => expect(s.openFiles).toEqual([expect.objectContaining({ path: null, content: "" })])],
  ])("forgets a file that cannot be read (Welcome %s)", async (showWelcome, check) => {
    const h = host(showWelcome ? [welcome] : [], {});
    const w = writer();
    await restoreRememberedFile(h, w, "/gone.md", showWelcome);
    expect(w.remove).toHaveBeenCalledWith(STORAGE_KEYS.currentFile);
    expect(console.warn).toHaveBeenCalledWith(
      "Failed to restore last file, falling back to welcome:",
      expect.any(Error),
    );
    check(h.state);
    expect(h.recent).toEqual([]);
  });
});
