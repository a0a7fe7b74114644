import { renderHook } from "@testing-library/react";
import { fileMenuSections } from "../commands/registry";
import { useHostFileEvents } from "./useHostFileEvents";

const registered = new Map<string, (payload: unknown) => void>();
const removed: string[] = [];
let release: (() => void) | null = null;
const shownMenus: unknown[] = [];

vi.mock("../platform/backend", () => ({
  CLI_OPEN_EVENT: "cli-open",
  DRAG_DROP_EVENT: "quillory://drag-drop",
  MENU_COMMAND_EVENT: "quillory://menu-command",
  fileMenu: { show: (sections: unknown) => (shownMenus.push(sections), Promise.resolve(null)) },
  listen: (event: string, handler: (payload: unknown) => void) =>
    new Promise<() => void>((resolve) => {
      const done = () => {
        registered.set(event, handler);
        resolve(() => {
          registered.delete(event);
          removed.push(event);
        });
      };
      if (release === null) done();
      else {
        const previous = release;
        release = () => (previous(), done());
      }
    }),
}));

describe("useHostFileEvents", () => {
  beforeEach(() => {
    registered.clear();
    removed.length = 0;
    shownMenus.length = 0;
    release = null;
  });

  it("gives the menu bar's File menu the registry's commands, once", () => {
    const { rerender } = renderHook((h) => useHostFileEvents(h), {
      initialProps: { cliOpen: vi.fn(), drop: vi.fn(), menuCommand: vi.fn() },
    });
    rerender({ cliOpen: vi.fn(), drop: vi.fn(), menuCommand: vi.fn() });
    expect(shownMenus).toEqual([fileMenuSections()]);
  });

  it("hands command-line paths, drops and menu commands to the latest handlers", async () => {
    const first = { cliOpen: vi.fn(), drop: vi.fn(), menuCommand: vi.fn() };
    const second = { cliOpen: vi.fn(), drop: vi.fn(), menuCommand: vi.fn() };
    const { rerender } = renderHook((h) => useHostFileEvents(h), { initialProps: first });
    await vi.waitFor(() => expect(registered.size).toBe(3));
    rerender(second);
    registered.get("cli-open")!("/from/cli.md");
    registered.get("quillory://drag-drop")!({ paths: ["/a.md", "/b.md"] });
    registered.get("quillory://menu-command")!("exportPdf");
    expect(first.cliOpen).not.toHaveBeenCalled();
    expect(second.cliOpen).toHaveBeenCalledWith("/from/cli.md");
    expect(second.drop).toHaveBeenCalledWith(["/a.md", "/b.md"]);
    expect(first.menuCommand).not.toHaveBeenCalled();
    expect(second.menuCommand).toHaveBeenCalledWith("exportPdf");
  });

  it("removes listeners whose registration completes after the component went away", async () => {
    release = () => undefined;
    const { unmount } = renderHook(() => useHostFileEvents({ cliOpen: vi.fn(), drop: vi.fn(), menuCommand: vi.fn() }));
    unmount();
    release();
    await vi.waitFor(() =>
      expect(removed.sort()).toEqual(["cli-open", "quillory://drag-drop", "quillory://menu-command"]),
    );
    expect(registered.size).toBe(0);
  });
});
