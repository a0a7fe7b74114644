import {
  findOccurrences,
  foldCase,
  highlightOffsets,
  markerPositions,
  matchCountLabel,
  matchScrollTop,
  nextMatchIndex,
  prevMatchIndex,
} from "./find";

describe("counting versus highlighting", () => {
  it.each([
    // text, term, occurrences (overlapping), highlights (left to right, no overlap)
    ["aaaa", "aa", [0, 1, 2], [0, 2]],
    ["Hello hello HELLO", "hello", [0, 6, 12], [0, 6, 12]],
    ["Hello hello HELLO", "HeLLo", [0, 6, 12], [0, 6, 12]],
    ["a.b axb a.b", ".", [1, 9], [1, 9]],
    ["f(x) fx f(x)", "(x)", [1, 9], [1, 9]],
    ["a+b [c] $d^ \\e", "[c]", [4], [4]],
    ["abc", "", [], []],
    ["abc", "zz", [], []],
  ])("%j with %j", (text, term, occurrences, highlights) => {
    expect(findOccurrences(text, term)).toEqual(occurrences);
    expect(highlightOffsets(text, term)).toEqual(highlights);
  });

  it("keeps offsets exact after characters that grow when lower-cased", () => {
    const text = "\u0130x ab AB";
    expect(foldCase(text)).toHaveLength(text.length);
    expect(findOccurrences(text, "ab")).toEqual([3, 6]);
    expect(highlightOffsets(text, "ab")).toEqual([3, 6]);
  });
});

describe("stepping", () => {
  it.each([
    [0, 3, 1, 2],
    [2, 3, 0, 1],
    [0, 1, 0, 0],
    [-1, 0, -1, -1],
  ])("from %i of %i: next %i, previous %i", (index, count, next, prev) => {
    expect(nextMatchIndex(index, count)).toBe(next);
    expect(prevMatchIndex(index, count)).toBe(prev);
  });

  it.each([
    [0, "0 matches"],
    [1, "1 match"],
    [3, "3 matches"],
  ])("labels %i as %j", (count, label) => {
    expect(matchCountLabel(count)).toBe(label);
  });
});

describe("markerPositions", () => {
  const lines = (n: number, hits: number[]) =>
    Array.from({ length: n }, (_, i) => (hits.includes(i) ? `line ${i} Needle` : `line ${i}`)).join("\n");

  it.each([
    ["a one-line hit at the top", "a needle", [0]],
    ["line 51 of 100 at 50 %", lines(100, [50]), [50]],
    ["one marker per line however many hits", "needle needle\nx\nNEEDLE\nx", [0, 50]],
    ["the last line", "x\nx\nx\nneedle", [75]],
    ["no hit", "x\ny", []],
  ])("%s", (_name, text, positions) => {
    expect(markerPositions(text, "needle")).toEqual(positions);
  });

  it("draws nothing for an empty term", () => {
    expect(markerPositions("abc", "")).toEqual([]);
  });
});

describe("matchScrollTop", () => {
  it.each([
    // text, offset, font size, editor height, top
    ["a\nb\nc\nd", 6, 10, 20, 3 * 16 - 10],
    ["a\nb", 0, 16, 400, 0],
    ["x\n".repeat(100), 100, 20, 320, 50 * 32 - 160],
  ])("line of offset %#", (text, offset, fontSize, height, top) => {
    expect(matchScrollTop(text, offset, fontSize, height)).toBeCloseTo(top);
  });
});
