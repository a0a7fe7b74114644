import { StrictMode } from "react";
import { renderHook } from "@testing-library/react";
import { invoke } from "../platform/bridge";
import { createFileDocument, createSpecialTab } from "./openFile";
import { createStateWriter } from "./persistence";
import type { TabsState } from "./tabModel";
import { useFileOperations, type FileOperationsOptions } from "./useFileOperations";

vi.mock("../platform/bridge", () => ({ invoke: vi.fn() }));
vi.mock("../platform/services", () => ({
  CLI_OPEN_EVENT: "cli-open",
  DRAG_DROP_EVENT: "quillory://drag-drop",
  listen: () => Promise.resolve(() => undefined),
  contextMenu: { popupEditMenu: () => Promise.resolve() },
  window: { setTitle: () => Promise.resolve() },
  dialog: {},
  paths: {},
}));

describe("useFileOperations", () => {
  afterEach(() => localStorage.clear());

  it("reads the remembered file once after the first paint, in place of the Welcome tab", async () => {
    vi.mocked(invoke).mockImplementation(async () => "remembered text");
    let tabs: TabsState = { openFiles: [createSpecialTab("welcome")], activeFileIndex: 0 };
    let recent: string[] = [];
    const options: FileOperationsOptions = {
      tabs: () => tabs,
      editing: () => ({ text: "", path: null }),
      commit: (s) => void (tabs = s),
      saved: () => undefined,
      updateRecentFiles: (update) => void (recent = update(recent)),
      writer: createStateWriter(localStorage, () => undefined),
      openFiles: tabs.openFiles,
      activeFileIndex: 0,
      currentPath: null,
      isDirty: false,
      autoSaveEnabled: true,
      autoSaveInterval: 10,
      hasUnsavedText: () => false,
      restorePath: "/r.md",
      showWelcomeOnStartup: true,
    };
    renderHook(() => useFileOperations(options), { wrapper: StrictMode });
    await vi.waitFor(() => expect(tabs.openFiles).toEqual([createFileDocument("/r.md", "remembered text")]));
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke).toHaveBeenCalledWith("open_file", { path: "/r.md" });
    expect(recent).toEqual(["/r.md"]);
  });
});
