import { centredScrollTop, enteredSelection } from "./caretPlacement";
import type { Caret } from "./caretPlacement";
import { createFileDocument } from "./openFile";

describe("where the caret goes when a tab is entered", () => {
  const tab = { ...createFileDocument("/n.md", "one\ntwo\nthree"), selection: { start: 6, end: 9 } };

  it.each<[string, Caret, number, number]>([
    ["the start", "start", 0, 0],
    ["the record's selection, whole", "selection", 6, 9],
    ["line 1", { line: 1 }, 0, 0],
    ["line 3", { line: 3 }, 8, 8],
    ["a line past the end, the end", { line: 9 }, 13, 13],
  ])("%s", (_, caret, start, end) => expect(enteredSelection(tab, caret)).toEqual({ start, end }));

  it.each([
    ["past a shorter text is taken to its end", { start: 99, end: 99 }, { start: 13, end: 13 }],
    ["reaching past a shorter text ends at its end", { start: 10, end: 99 }, { start: 10, end: 13 }],
  ])("a stored selection %s", (_, selection, entered) => {
    expect(enteredSelection({ ...tab, selection }, "selection")).toEqual(entered);
  });
});

describe("centring a line", () => {
  it.each<[string, number, number, number, number]>([
    // 16 px font: lines 25.6 px high; 256 px show ten of them.
    ["a line near the top stays at the top", 3, 16, 256, 0],
    ["line 20 goes to the middle", 20, 16, 256, 15 * 25.6],
    ["a larger font scrolls further", 20, 32, 256, (20 - 2.5) * 51.2],
  ])("%s", (_, line, fontSize, height, top) => expect(centredScrollTop(line, fontSize, height)).toBeCloseTo(top));
});
