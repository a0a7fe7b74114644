import { renderHook } from "@testing-library/react";
import type * as Backend from "../platform/backend";
import { invoke } from "../platform/bridge";
import { createFileDocument } from "../documents/openFile";
import type { TabsState } from "../documents/tabModel";
import { useDocumentFlows, type DocumentState } from "./useDocumentFlows";

vi.mock("../platform/bridge", () => ({ invoke: vi.fn() }));
let answer: (label: string | null) => void = () => undefined;
vi.mock("../platform/backend", async (importOriginal) => ({
  ...(await importOriginal<typeof Backend>()),
  dialog: { choose: () => new Promise<string | null>((resolve) => (answer = resolve)) },
  paths: {},
}));

describe("useDocumentFlows", () => {
  it("reads and writes through the backend's file commands and keeps the recent list", async () => {
    const calls = vi.mocked(invoke);
    const version = { size: 6, modified: 1, hash: "h" };
    calls.mockImplementation(async (cmd) => (cmd === "read_document" ? { content: "# text", version } : version));
    let tabs: TabsState = { openFiles: [], activeFileIndex: 0 };
    let recent = ["/old.md"];
    const state: DocumentState = {
      tabs: () => tabs,
      editing: () => ({
        text: tabs.openFiles[tabs.activeFileIndex]?.content ?? "",
        path: tabs.openFiles[tabs.activeFileIndex]?.path ?? null,
      }),
      commit: (s) => void (tabs = s),
      saved: vi.fn(),
      noteDisk: vi.fn(),
      updateRecentFiles: (update) => void (recent = update(recent)),
    };
    const { result, rerender } = renderHook(() => useDocumentFlows(state));
    const flows = result.current;

    await flows.openDocuments("/n.md");
    expect(calls).toHaveBeenCalledWith("read_document", { path: "/n.md" });
    expect(tabs.openFiles).toEqual([createFileDocument("/n.md", "# text", 0, version)]);
    expect(recent).toEqual(["/n.md", "/old.md"]);

    await flows.saveActiveDocument();
    expect(calls).toHaveBeenLastCalledWith("write_document", {
      path: "/n.md",
      content: "# text",
      expected_version: version,
    });
    expect(state.saved).toHaveBeenCalledWith("/n.md", "/n.md", "# text", version);

    rerender();
    expect(result.current).toBe(flows);
    flows.clearRecentFiles();
    expect(recent).toEqual([]);
  });

  it("reports a close as busy until its question is answered", async () => {
    const unsaved = { ...createFileDocument("/u.md", "u"), content: "u2", hasUnsavedChanges: true };
    let tabs: TabsState = { openFiles: [unsaved], activeFileIndex: 0 };
    const state: DocumentState = {
      tabs: () => tabs,
      editing: () => ({ text: "u2", path: "/u.md" }),
      commit: (s) => void (tabs = s),
      saved: vi.fn(),
      noteDisk: vi.fn(),
      updateRecentFiles: vi.fn(),
    };
    const flows = renderHook(() => useDocumentFlows(state)).result.current;
    const closing = flows.closeTabAt(0);
    await vi.waitFor(() => expect(flows.isClosing()).toBe(true));
    answer("Don't Save");
    await closing;
    expect(flows.isClosing()).toBe(false);
    expect(tabs.openFiles.map((t) => t.id)).toEqual(["welcome"]);
  });
  it("opens the files named on the command line one after the other, in the order given", async () => {
    const version = { size: 1, modified: 1, hash: "h" };
    let releaseSlow: () => void = () => undefined;
    vi.mocked(invoke).mockImplementation(async (cmd, args) => {
      const path = (args as { path: string }).path;
      if (cmd === "read_document" && path === "/slow.md") await new Promise<void>((resolve) => (releaseSlow = resolve));
      return { content: path, version };
    });
    let tabs: TabsState = { openFiles: [], activeFileIndex: 0 };
    const state: DocumentState = {
      tabs: () => tabs,
      editing: () => ({ text: "", path: null }),
      commit: (s) => void (tabs = s),
      saved: vi.fn(),
      noteDisk: vi.fn(),
      updateRecentFiles: vi.fn(),
    };
    const flows = renderHook(() => useDocumentFlows(state)).result.current;
    const first = flows.openFromCommandLine("/slow.md");
    const second = flows.openFromCommandLine("/fast.md");
    await vi.waitFor(() => expect(invoke).toHaveBeenCalledWith("read_document", { path: "/slow.md" }));
    releaseSlow();
    await Promise.all([first, second]);
    expect(tabs.openFiles.map((tab) => tab.path)).toEqual(["/slow.md", "/fast.md"]);
  });
});
