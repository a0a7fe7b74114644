import { renderHook } from "@testing-library/react";
import type { DiskVersion } from "../platform/backend";
import { createFileDocument, createSpecialTab, type OpenFile } from "../documents/openFile";
import type { TabsState } from "../documents/tabModel";
import { useDiskWatch, type DiskWatchHost } from "./useDiskWatch";

const v = (text: string): DiskVersion => ({ size: text.length, modified: 1, hash: text });

/** The files as another program leaves them; missing ones are gone. */
const disk = new Map<string, string>();
const calls: string[] = [];
let changed: ((payload: { path?: string }) => void) | null = null;

vi.mock("../platform/backend", () => ({
  listen: async (_event: string, handler: (payload: { path?: string }) => void) => {
    changed = handler;
    return () => (changed = null);
  },
  FILE_CHANGED_EVENT: "quillory://file-changed",
  diskFiles: {
    version: async (path: string) => (disk.has(path) ? v(disk.get(path)!) : null),
    watch: async (path: string) => void calls.push(`watch ${path}`),
    unwatch: async (path: string) => void calls.push(`unwatch ${path}`),
  },
}));

vi.mock("../platform/diskFiles", () => ({
  readAnyText: async (path: string) => ({ content: disk.get(path)!, version: v(disk.get(path)!) }),
}));

function host(openFiles: OpenFile[]) {
  const state: TabsState = { openFiles, activeFileIndex: 0 };
  const seen: string[] = [];
  const h: DiskWatchHost & { seen: string[]; state: TabsState } = {
    seen,
    state,
    tabs: () => h.state,
    writesSettled: async (path) => void seen.push(`settled ${path}`),
    gone: (path) => void seen.push(`gone ${path}`),
    settle: (path, file) => void seen.push(`settle ${path}: ${file.content}`),
  };
  return h;
}

beforeEach(() => {
  disk.clear();
  calls.length = 0;
  changed = null;
  vi.useFakeTimers({ shouldAdvanceTime: true });
});
afterEach(() => vi.useRealTimers());

describe("useDiskWatch", () => {
  it("checks every restored document once at start, reading only files whose version moved on", async () => {
    disk.set("/same.md", "same");
    disk.set("/moved.md", "theirs");
    const h = host([
      createSpecialTab("welcome"),
      createFileDocument("/same.md", "same", 0, v("same")),
      createFileDocument("/moved.md", "mine", 0, v("mine")),
      createFileDocument("/gone.md", "text", 0, v("text")),
    ]);
    const { result } = renderHook(() => useDiskWatch(h.state.openFiles, h));
    expect(result.current.isUnchecked("/moved.md")).toBe(true);
    await vi.waitFor(() => expect(result.current.isUnchecked("/gone.md")).toBe(false));
    await vi.waitFor(() => expect(result.current.isUnchecked("/moved.md")).toBe(false));
    expect(h.seen.filter((s) => !s.startsWith("settled")).sort()).toEqual([
      "gone /gone.md",
      "settle /moved.md: theirs",
    ]);
    expect(calls.sort()).toEqual(["watch /gone.md", "watch /moved.md", "watch /same.md"]);
  });

  it("looks again after the writes under way when the host tells of a change, once for a burst", async () => {
    disk.set("/a.md", "a");
    const h = host([createFileDocument("/a.md", "a", 0, v("a"))]);
    renderHook(() => useDiskWatch(h.state.openFiles, h));
    await vi.waitFor(() => expect(changed).not.toBeNull());
    h.seen.length = 0;
    disk.set("/a.md", "b");
    changed!({ path: "/a.md" });
    changed!({ path: "/a.md" });
    await vi.advanceTimersByTimeAsync(500);
    await vi.waitFor(() => expect(h.seen).toEqual(["settled /a.md", "settle /a.md: b"]));
  });

  it("watches exactly the paths of the open documents", async () => {
    const a = createFileDocument("/a.md", "a", 0, v("a"));
    const b = createFileDocument("/b.md", "b", 0, v("b"));
    disk.set("/a.md", "a");
    disk.set("/b.md", "b");
    const h = host([a]);
    const { rerender } = renderHook((files: OpenFile[]) => useDiskWatch(files, h), { initialProps: [a] });
    rerender([a, b]);
    rerender([b]);
    await vi.waitFor(() => expect(calls).toEqual(["watch /a.md", "watch /b.md", "unwatch /a.md"]));
  });
});
