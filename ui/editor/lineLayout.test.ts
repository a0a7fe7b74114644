import { LineLayout } from "./lineLayout";

/** Ten characters per visual row. */
const counted: string[][] = [];
function countRows(lines: readonly string[]): number[] {
  counted.push([...lines]);
  return lines.map((line) => Math.max(1, Math.ceil(line.length / 10)));
}

function rowsOf(layout: LineLayout): number[] {
  return Array.from({ length: layout.lineCount }, (_, i) => layout.rowsBefore(i));
}

function fresh(text: string): LineLayout {
  const layout = new LineLayout(countRows);
  layout.reset(text);
  return layout;
}

describe("line layout", () => {
  it("counts rows before every line", () => {
    const layout = fresh("short\n" + "x".repeat(25) + "\n\nend");
    expect(rowsOf(layout)).toEqual([0, 1, 4, 5]);
    expect(layout.totalRows).toBe(6);
    expect(layout.lineAtRow(0)).toBe(0);
    expect(layout.lineAtRow(3)).toBe(1);
    expect(layout.lineAtRow(4)).toBe(2);
    expect(layout.lineAtRow(99)).toBe(3);
  });

  it("treats the empty text as one empty line", () => {
    const layout = fresh("");
    expect([layout.lineCount, layout.totalRows, layout.lineText(0)]).toEqual([1, 1, ""]);
  });

  it.each([
    ["typing inside a line", "alpha\nbeta\ngamma", "alpha\nbetta\ngamma"],
    ["a new line in the middle", "alpha\nbeta\ngamma", "alpha\nbe\nta\ngamma"],
    ["joining two lines", "alpha\nbeta\ngamma", "alphabeta\ngamma"],
    ["a line feed at the end", "alpha", "alpha\n"],
    ["removing everything", "alpha\nbeta", ""],
    ["a paste that wraps", "a\nb", "a\n" + "y".repeat(35) + "\nb"],
    ["an edit at the very start", "\n\nx", "z\n\nx"],
    ["a repeated letter", "aaaa\naaaa", "aaaa\naaaaa\naaaa"],
  ])("follows %s like a fresh count", (_, before, after) => {
    const layout = fresh(before);
    layout.update(after);
    const expected = fresh(after);
    expect(rowsOf(layout)).toEqual(rowsOf(expected));
    expect(layout.totalRows).toBe(expected.totalRows);
    for (let i = 0; i < expected.lineCount; i++) expect(layout.lineText(i)).toBe(expected.lineText(i));
  });

  it("re-counts only the touched line when a key is typed in a long text", () => {
    const lines = Array.from({ length: 2000 }, (_, i) => `line ${i}`);
    const layout = fresh(lines.join("\n"));
    lines[1000] += "!";
    counted.length = 0;
    layout.update(lines.join("\n"));
    expect(counted).toEqual([["line 1000!"]]);
    expect(layout.lineOfOffset(lines.slice(0, 1500).join("\n").length + 1)).toBe(1500);
  });

  it("survives a run of random edits", () => {
    let seed = 7;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    let text = "one\ntwo three four five six\n\nseven";
    const layout = fresh(text);
    for (let step = 0; step < 300; step++) {
      const at = random(text.length + 1);
      const cut = random(Math.min(6, text.length - at) + 1);
      const pieces = ["", "\n", "ab", "x\ny", "a long insertion of text"];
      text = text.slice(0, at) + pieces[random(pieces.length)] + text.slice(at + cut);
      layout.update(text);
    }
    expect(rowsOf(layout)).toEqual(rowsOf(fresh(text)));
  });
});
