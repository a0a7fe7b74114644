import { act, fireEvent, render, screen, within } from "@testing-library/react";
import HomeScreen, { quickStartKeys } from "./HomeScreen";
import type { HomeScreenProps } from "./HomeScreen";

const version = vi.hoisted(() => vi.fn());
vi.mock("../../platform/backend", () => ({ appInfo: { version } }));

function setup(overrides: Partial<HomeScreenProps> = {}) {
  const props: HomeScreenProps = {
    recentFiles: [],
    isUpdateAvailable: false,
    isMac: false,
    onOpenFile: vi.fn(),
    onRun: vi.fn(),
    onClearRecentFiles: vi.fn(),
    ...overrides,
  };
  const view = render(<HomeScreen {...props} />);
  return { props, ...view };
}

const cards = () => screen.queryAllByRole("listitem").map((li) => within(li).getByRole("button"));

describe("HomeScreen", () => {
  beforeEach(() => {
    version.mockReset().mockResolvedValue("2.4.1");
  });

  it("shows the version once the host answers", async () => {
    let answer!: (v: string) => void;
    version.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    setup();
    expect(screen.getByText("v...")).toBeInTheDocument();
    await act(async () => answer("2.4.1"));
    expect(screen.getByText("v2.4.1")).toBeInTheDocument();
  });

  it("falls back to 1.0.0 and logs when the version query fails", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    version.mockRejectedValue(new Error("no version"));
    setup();
    expect(await screen.findByText("v1.0.0")).toBeInTheDocument();
    expect(log).toHaveBeenCalledWith("Failed to get version", expect.any(Error));
    log.mockRestore();
  });

  it("lists the first ten recent files and opens one", async () => {
    const recentFiles = Array.from({ length: 12 }, (_, i) => `/notes/n${i}.md`).concat();
    recentFiles[1] = "plain.md";
    const { props } = setup({ recentFiles });
    await screen.findByText("v2.4.1");
    expect(cards()).toHaveLength(10);
    expect(cards()[1]).toHaveTextContent("plain.md/");
    expect(cards()[0]).toHaveTextContent("n0.md/notes");
    fireEvent.click(cards()[2]);
    expect(props.onOpenFile).toHaveBeenCalledWith("/notes/n2.md");
  });

  it("clears the list with the trash button, which an empty list does not show", async () => {
    const { props, rerender } = setup({ recentFiles: ["/a.md"] });
    await screen.findByText("v2.4.1");
    fireEvent.click(screen.getByTitle("Clear recent files"));
    expect(props.onClearRecentFiles).toHaveBeenCalled();
    rerender(<HomeScreen {...props} recentFiles={[]} />);
    expect(screen.getByText("No recent files found")).toBeInTheDocument();
    expect(screen.queryByTitle("Clear recent files")).toBeNull();
  });

  it.each([
    [false, "Ctrl+N", "Ctrl+O"],
    [true, "⌘N", "⌘O"],
  ])("quick start on a Mac=%s reads %s and %s", async (isMac, newKeys, openKeys) => {
    const { props } = setup({ isMac });
    await screen.findByText("v2.4.1");
    fireEvent.click(screen.getByText(newKeys).closest("button")!);
    fireEvent.click(screen.getByText(openKeys).closest("button")!);
    fireEvent.click(screen.getByText("Settings").closest("button")!);
    expect(vi.mocked(props.onRun).mock.calls).toEqual([["newFile"], ["openFile"], ["settings"]]);
    expect(props.onOpenFile).not.toHaveBeenCalled();
    expect(screen.getByText("Website").closest("a")).toHaveAttribute("target", "_blank");
  });

  it("offers the update only when one is known", async () => {
    const { props, rerender } = setup();
    await screen.findByText("v2.4.1");
    expect(screen.queryByText("Update Available")).toBeNull();
    rerender(<HomeScreen {...props} isUpdateAvailable />);
    fireEvent.click(screen.getByText("Update Available"));
    expect(props.onRun).toHaveBeenCalledWith("checkForUpdates");
  });
});

describe("quickStartKeys", () => {
  it.each<[Parameters<typeof quickStartKeys>[0], boolean, string]>([
    [{ key: "n", mod: true }, true, "⌘N"],
    [{ key: "n", mod: true }, false, "Ctrl+N"],
    [{ key: "s", mod: true, shift: true }, true, "⌘⇧S"],
    [{ key: "s", mod: true, shift: true }, false, "Ctrl+Shift+S"],
  ])("writes %o on a Mac=%s as %s", (binding, isMac, text) => {
    expect(quickStartKeys(binding, isMac)).toBe(text);
  });
});
