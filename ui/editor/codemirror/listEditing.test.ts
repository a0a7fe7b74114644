import { continueList, indentListItem } from "./listEditing";

/** "|" marks the caret (or, twice, the selection) in a fixture. */
function parse(marked: string) {
  const start = marked.indexOf("|");
  const rest = marked.slice(0, start) + marked.slice(start + 1);
  const second = rest.indexOf("|");
  const end = second < 0 ? start : second;
  return { text: second < 0 ? rest : rest.slice(0, second) + rest.slice(second + 1), selection: { start, end } };
}

function show(result: { text: string; selection: { start: number; end: number } } | null): string | null {
  if (!result) return null;
  const { text, selection } = result;
  if (selection.start === selection.end) return text.slice(0, selection.start) + "|" + text.slice(selection.start);
  return (
    text.slice(0, selection.start) + "|" + text.slice(selection.start, selection.end) + "|" + text.slice(selection.end)
  );
}

describe("Enter in a list", () => {
  it.each([
    ["- milk|", "- milk\n- |"],
    ["* milk|", "* milk\n* |"],
    ["+ milk|", "+ milk\n+ |"],
    ["1. one|", "1. one\n2. |"],
    ["9) nine|", "9) nine\n10) |"],
    ["- [ ] task|", "- [ ] task\n- [ ] |"],
    ["- [x] done|", "- [x] done\n- [ ] |"],
    ["    - nested|", "    - nested\n    - |"],
    ["\t1. tabbed|", "\t1. tabbed\n\t2. |"],
    ["-   wide|", "-   wide\n-   |"],
    ["- split| here", "- split\n- | here"],
    ["a\n- |\nb", "a\n|\nb"],
    ["- [ ] |", "|"],
    ["  3. |", "|"],
  ])("%j gives %j", (before, after) => {
    const { text, selection } = parse(before);
    expect(show(continueList(text, selection))).toBe(after);
  });

  it.each([
    ["plain text|"],
    ["-not a marker|"],
    ["* * *|"],
    ["---|"],
    ["|- before the marker"],
    ["-| inside the marker"],
    ["- sel|ect|ed"],
    ["```\n- in code|"],
    ["~~~md\n1. in code|\n~~~"],
    ["12345678901. too long|"],
  ])("leaves Enter alone in %j", (before) => {
    const { text, selection } = parse(before);
    expect(continueList(text, selection)).toBeNull();
  });

  it("continues again after a closed code block", () => {
    const { text, selection } = parse("```\ncode\n```\n- item|");
    expect(show(continueList(text, selection))).toBe("```\ncode\n```\n- item\n- |");
  });
});

describe("Tab and Shift+Tab on a list item", () => {
  it.each([
    ["- it|em", false, "    - it|em"],
    ["|- item", false, "    |- item"],
    ["a\n1. o|n|e", false, "a\n    1. o|n|e"],
    ["    - it|em", true, "- it|em"],
    ["  - it|em", true, "- it|em"],
    ["\t- it|em", true, "- it|em"],
    ["      - |item", true, "  - |item"],
    ["   |  - item", true, "| - item"],
  ])("%j with Shift %j gives %j", (before, outdent, after) => {
    const { text, selection } = parse(before);
    expect(show(indentListItem(text, selection, outdent))).toBe(after);
  });

  it.each([
    ["plain| text", false],
    ["- item|\n- two|", false],
    ["- flush| left", true],
    ["```\n- code|", false],
  ])("leaves %j (Shift %j) to the usual Tab", (before, outdent) => {
    const { text, selection } = parse(before);
    expect(indentListItem(text, selection, outdent)).toBeNull();
  });
});
