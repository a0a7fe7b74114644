import { createFileDocument, createSpecialTab, createUntitledDocument, type OpenFile } from "./openFile";
import {
  closeTabRule,
  closeTabsRule,
  isLoneWelcome,
  moveTab,
  nextTabIndex,
  previousTabIndex,
  reorderRule,
  tabLabel,
  tabsToClose,
  type CloseMode,
} from "./tabModel";

const docs = (...names: string[]): OpenFile[] => names.map((n) => createFileDocument(`/notes/${n}`, n));
const names = (list: readonly OpenFile[]) => list.map((t) => t.content || t.id);

describe("tab labels", () => {
  it.each([
    [createSpecialTab("settings"), "Settings"],
    [createSpecialTab("welcome"), "Welcome"],
    [createSpecialTab("global-search"), "Search"],
    [createFileDocument("/home/u/notes.md", ""), "notes.md"],
    [createFileDocument("C:\\docs\\win.md", ""), "win.md"],
    [createUntitledDocument(1), "Untitled"],
  ])("%#: %s", (tab, label) => expect(tabLabel(tab)).toBe(label));
});

describe("closing one tab", () => {
  it.each([
    ["left of the active one keeps the active document", 0, 2, ["b", "c", "d"], 1],
    ["the active first tab activates the new first", 0, 0, ["b", "c", "d"], 0],
    ["the active one activates its left neighbour", 2, 2, ["a", "b", "d"], 1],
    ["right of the active one changes nothing else", 3, 1, ["a", "b", "c"], 1],
  ])("%s", (_, index, active, rest, newActive) => {
    const state = closeTabRule(docs("a", "b", "c", "d"), index, active);
    expect(names(state.openFiles)).toEqual(rest);
    expect(state.activeFileIndex).toBe(newActive);
  });

  it.each([
    ["a document", docs("a")],
    ["the Welcome tab", [createSpecialTab("welcome")]],
  ])("closing the only tab, %s, leaves one fresh Welcome tab", (_, list) => {
    const state = closeTabRule(list, 0, 0);
    expect(state.openFiles).toHaveLength(1);
    expect(state.openFiles[0].isWelcome).toBe(true);
    expect(state.openFiles[0]).not.toBe(list[0]);
    expect(state.activeFileIndex).toBe(0);
  });
});

describe("closing several tabs", () => {
  it.each<[CloseMode, number, string[]]>([
    ["all", 1, ["a", "b", "c", "d"]],
    ["left", 2, ["a", "b"]],
    ["left", 0, []],
    ["right", 1, ["c", "d"]],
    ["right", 3, []],
    ["other", 1, ["a", "c", "d"]],
  ])("%s of tab %i takes %j", (mode, index, taken) => {
    expect(names(tabsToClose(docs("a", "b", "c", "d"), mode, index))).toEqual(taken);
  });

  it.each<[string, CloseMode, number, number, string[], number]>([
    ["others of an inactive tab leave that tab", "other", 1, 3, ["b"], 0],
    ["right of the active tab keeps it active", "right", 1, 1, ["a", "b"], 1],
    ["left of the active tab keeps it active at its new index", "left", 2, 3, ["c", "d"], 1],
    ["the active tab gone: the tab at the old index", "right", 0, 2, ["a"], 0],
    ["the active tab gone in the middle: the tab now at its index", "left", 3, 1, ["d"], 0],
  ])("%s", (_, mode, index, active, rest, newActive) => {
    const list = docs("a", "b", "c", "d");
    const state = closeTabsRule(list, new Set(tabsToClose(list, mode, index)), list[active].id, active);
    expect(names(state.openFiles)).toEqual(rest);
    expect(state.activeFileIndex).toBe(newActive);
  });

  it("closing everything leaves one fresh Welcome tab", () => {
    const list = docs("a", "b");
    const state = closeTabsRule(list, new Set(list), list[0].id, 0);
    expect(state.openFiles.map((t) => t.isWelcome)).toEqual([true]);
  });
});

describe("reordering", () => {
  it.each([
    ["onto its own slot", 1, 1, null],
    ["onto the slot just right of it", 1, 2, null],
    ["past the last tab", 0, 4, ["b", "c", "d", "a"]],
    ["to the front", 3, 0, ["d", "a", "b", "c"]],
    ["two slots right", 0, 2, ["b", "a", "c", "d"]],
  ])("dropping a tab %s", (_, dragged, target, order) => {
    const moved = moveTab(docs("a", "b", "c", "d"), dragged, target);
    expect(moved && names(moved)).toEqual(order);
  });

  it("keeps the same tab active at its new index", () => {
    const list = docs("a", "b", "c");
    const moved = moveTab(list, 1, 0)!;
    expect(reorderRule({ openFiles: list, activeFileIndex: 1 }, moved).activeFileIndex).toBe(0);
    expect(reorderRule({ openFiles: list, activeFileIndex: 0 }, moved).activeFileIndex).toBe(1);
  });
});

describe("previous and next tab", () => {
  it.each([
    [0, 3, 2, 1],
    [2, 3, 1, 0],
    [0, 1, 0, 0],
  ])("active %i of %i", (active, count, prev, next) => {
    expect(previousTabIndex(active, count)).toBe(prev);
    expect(nextTabIndex(active, count)).toBe(next);
  });

  it("does nothing without tabs", () => {
    expect(previousTabIndex(0, 0)).toBeNull();
    expect(nextTabIndex(0, 0)).toBeNull();
  });
});

it("recognises a list holding only the Welcome tab", () => {
  expect(isLoneWelcome([createSpecialTab("welcome")])).toBe(true);
  expect(isLoneWelcome([createSpecialTab("welcome"), ...docs("a")])).toBe(false);
  expect(isLoneWelcome(docs("a"))).toBe(false);
});
