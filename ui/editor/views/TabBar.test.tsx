import { fireEvent, render, screen, within } from "@testing-library/react";
import { createFileDocument, createSpecialTab, createUntitledDocument, type OpenFile } from "../../documents/openFile";
import TabBar from "./TabBar";
import { targetSlot } from "../hooks/useTabDrag";

const TAB_WIDTH = 150;

function setup(openFiles: OpenFile[], activeFileIndex = 0) {
  const props = {
    openFiles,
    activeFileIndex,
    onTabSwitch: vi.fn(),
    onTabClose: vi.fn(),
    onTabCloseBulk: vi.fn(),
    onReorderTabs: vi.fn(),
  };
  const view = render(<TabBar {...props} />);
  // Lay the tabs out side by side, TAB_WIDTH pixels each.
  screen.queryAllByRole("tab").forEach((tab, i) => {
    tab.getBoundingClientRect = () => ({ left: i * TAB_WIDTH, width: TAB_WIDTH }) as DOMRect;
  });
  return { ...props, view };
}

const docs = () => [
  createFileDocument("/n/a.md", "a"),
  { ...createFileDocument("/n/b.md", "b"), content: "changed", hasUnsavedChanges: true },
  createSpecialTab("settings"),
];

beforeEach(() => {
  vi.stubGlobal("requestAnimationFrame", (cb: FrameRequestCallback) => setTimeout(() => cb(0), 0));
});
afterEach(() => vi.unstubAllGlobals());

describe("TabBar", () => {
  it("is not drawn without tabs", () => {
    const { view } = setup([]);
    expect(view.container).toBeEmptyDOMElement();
  });

  it("labels documents by file name, untitled ones and special pages by kind", () => {
    setup([...docs(), createUntitledDocument(1), createSpecialTab("welcome"), createSpecialTab("global-search")]);
    expect(screen.getAllByRole("tab").map((t) => t.textContent)).toEqual([
      "a.md",
      "b.md",
      "Settings",
      "Untitled",
      "Welcome",
      "Search",
    ]);
  });

  it("switches on click and closes without switching", () => {
    const { onTabSwitch, onTabClose } = setup(docs());
    fireEvent.click(screen.getByText("Settings"));
    expect(onTabSwitch).toHaveBeenCalledWith(2);
    fireEvent.click(within(screen.getAllByRole("tab")[1]).getByLabelText("Close tab"));
    expect(onTabClose).toHaveBeenCalledWith(1);
    expect(onTabSwitch).toHaveBeenCalledTimes(1);
  });

  it("marks unsaved documents with a dot", () => {
    setup(docs());
    const [a, b] = screen.getAllByRole("tab");
    expect(within(b).getByTestId("unsaved-dot")).toBeInTheDocument();
    expect(within(a).queryByTestId("unsaved-dot")).toBeNull();
  });

  it("offers no close button and no menu when only the Welcome tab is open", () => {
    setup([createSpecialTab("welcome")]);
    const tab = screen.getByRole("tab");
    expect(within(tab).queryByLabelText("Close tab")).toBeNull();
    fireEvent.contextMenu(tab);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it.each([
    ["Close", null, 1],
    ["Close All to the Left", "left", 1],
    ["Close All to the Right", "right", 1],
    ["Close Others", "other", 1],
    ["Close All", "all", 1],
  ])("the tab menu's %s", (item, mode, index) => {
    const { onTabClose, onTabCloseBulk } = setup(docs());
    fireEvent.contextMenu(screen.getAllByRole("tab")[index], { clientX: 10, clientY: 10 });
    fireEvent.click(screen.getByRole("menuitem", { name: item }));
    if (mode === null) expect(onTabClose).toHaveBeenCalledWith(index);
    else expect(onTabCloseBulk).toHaveBeenCalledWith(mode, index);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("closes the tab menu on a press elsewhere", () => {
    setup(docs());
    fireEvent.contextMenu(screen.getAllByRole("tab")[0]);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("treats a 4-pixel wobble as a click", () => {
    const { onTabSwitch, onReorderTabs } = setup(docs());
    const tab = screen.getAllByRole("tab")[1];
    fireEvent.mouseDown(tab, { button: 0, clientX: 200 });
    fireEvent.mouseMove(document, { clientX: 204 });
    fireEvent.mouseUp(document, { clientX: 204 });
    fireEvent.click(tab);
    expect(onTabSwitch).toHaveBeenCalledWith(1);
    expect(onReorderTabs).not.toHaveBeenCalled();
  });

  it("drags a tab past the last one with a placeholder, without switching", () => {
    const list = docs();
    const { onTabSwitch, onReorderTabs } = setup(list);
    const tab = screen.getAllByRole("tab")[0];
    fireEvent.mouseDown(tab, { button: 0, clientX: 70 });
    fireEvent.mouseMove(document, { clientX: 75 });
    expect(screen.getByTestId("tab-placeholder")).toHaveTextContent("a.md");
    fireEvent.mouseMove(document, { clientX: 500 });
    fireEvent.mouseUp(document);
    fireEvent.click(tab);
    expect(onTabSwitch).not.toHaveBeenCalled();
    expect(onReorderTabs).toHaveBeenCalledWith([list[1], list[2], list[0]]);
    expect(screen.queryByTestId("tab-placeholder")).toBeNull();
  });

  it("does not drag the only tab", () => {
    setup([createFileDocument("/n/a.md", "a")]);
    fireEvent.mouseDown(screen.getByRole("tab"), { button: 0, clientX: 10 });
    fireEvent.mouseMove(document, { clientX: 100 });
    expect(screen.queryByTestId("tab-placeholder")).toBeNull();
  });
});

it.each([
  [10, 0],
  [80, 1],
  [230, 2],
  [900, 3],
])("pointer at %i is over slot %i", (x, slot) => {
  expect(targetSlot([75, 225, 375], x)).toBe(slot);
});
