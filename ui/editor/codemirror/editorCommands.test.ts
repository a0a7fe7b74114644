import { indentSelection, toggleFormat, wrapSelection, type FormatKey } from "./editorCommands";

/** Text with the selection marked by [ and ] (or a single | for a caret). */
function parse(marked: string) {
  const caret = marked.indexOf("|");
  if (caret >= 0) return { text: marked.replace("|", ""), selection: { start: caret, end: caret } };
  const start = marked.indexOf("[");
  const end = marked.indexOf("]") - 1;
  return { text: marked.replace("[", "").replace("]", ""), selection: { start, end } };
}

function show(result: { text: string; selection: { start: number; end: number } } | null): string | null {
  if (!result) return null;
  const { text, selection } = result;
  if (selection.start === selection.end) return text.slice(0, selection.start) + "|" + text.slice(selection.start);
  return (
    text.slice(0, selection.start) + "[" + text.slice(selection.start, selection.end) + "]" + text.slice(selection.end)
  );
}

describe("Tab and Shift+Tab", () => {
  it.each([
    ["indents every line of a three-line selection", "[one\ntwo\nthree]", false, "[    one\n    two\n    three]"],
    ["keeps the old start and moves the end by the change", "a[b\nc]d\ne", false, " [   ab\n    c]d\ne"],
    ["outdents four spaces from each line", "[    one\n    two]", true, "[one\ntwo]"],
    ["outdents one tab from each line", "[\tone\n\ttwo]", true, "[one\ntwo]"],
    ["leaves lines without indentation alone", "[  one\n    two]", true, "[  one\ntwo]"],
    ["replaces a single-line selection by four spaces", "a[bc]d", false, "a    |d"],
    ["inserts four spaces at the caret", "ab|", false, "ab    |"],
    ["outdents the caret's line", "    ab|", true, "ab|"],
    ["outdents and keeps the selection inside the line", "  [  ab]", true, "[ab]"],
    ["leaves a line that starts with fewer spaces", "  ab|", true, null],
    ["does nothing with the caret before the indentation's end", "|    ab", true, null],
  ])("%s", (_, marked, outdent, expected) => {
    const { text, selection } = parse(marked);
    expect(show(indentSelection(text, selection, outdent))).toBe(expected);
  });
});

describe("formatting keys", () => {
  it.each<[FormatKey, string, string]>([
    ["b", "x|y", "x**|**y"],
    ["i", "x|y", "x*|*y"],
    ["e", "x|y", "x`|`y"],
    ["k", "x|y", "x[|](url)y"],
    ["b", "a [word] b", "a **[word]** b"],
    ["i", "[word]", "*[word]*"],
    ["e", "[code]", "`[code]`"],
    ["k", "see [docs] now", "see [docs]([url]) now"],
  ])("%s on %j gives %j", (key, marked, expected) => {
    const { text, selection } = parse(marked);
    expect(show(wrapSelection(text, selection, key))).toBe(expected);
  });
});

describe("toggleFormat", () => {
  /** "|" marks the selection's ends in a fixture. */
  const parse = (marked: string) => {
    const [a, b] = [marked.indexOf("|"), marked.lastIndexOf("|") - 1];
    return { text: marked.replaceAll("|", ""), selection: { start: a, end: b } };
  };
  const show = ({ text, selection }: { text: string; selection: { start: number; end: number } }) =>
    text.slice(0, selection.start) + "|" + text.slice(selection.start, selection.end) + "|" + text.slice(selection.end);

  it.each([
    // markers inside the selection
    ["b", "a |**bold**| z", "a |bold| z"],
    ["i", "a |*it*| z", "a |it| z"],
    ["e", "a |`code`| z", "a |code| z"],
    ["i", "|***both***|", "|**both**|"],
    // markers just outside it
    ["b", "a **|bold|** z", "a |bold| z"],
    ["i", "a *|it|* z", "a |it| z"],
    ["e", "`|x|`", "|x|"],
    ["b", "**||**", "||"],
    // not marked: wrapped, and still selected
    ["b", "a |plain| z", "a **|plain|** z"],
    ["i", "|**bold**|", "*|**bold**|*"],
    ["i", "**|bold|**", "***|bold|***"],
    ["b", "*|it|*", "***|it|***"],
    ["k", "[|x|](url)", "[[x](|url|)](url)"],
    // at the end of text typed between marks: past the closing ones
    ["b", "**typed||**", "**typed**||"],
    ["i", "*typed||*", "*typed*||"],
    ["e", "`typed||`", "`typed`||"],
    ["i", "**a *it||* b**", "**a *it*|| b**"],
    ["b", "line\n**typed||** and", "line\n**typed**|| and"],
    // marks after the caret that open a span of their own: wrapped
    ["b", "**a** b||**c**", "**a** b**||****c**"],
    ["e", "`a` b||`c`", "`a` b`||``c`"],
    ["b", "**a\nb||**", "**a\nb**||****"],
  ] as const)("Ctrl+%s on %j gives %j", (key, before, after) => {
    const { text, selection } = parse(before);
    expect(show(toggleFormat(text, selection, key))).toBe(after);
  });

  it.each(["b", "i", "e"] as const)("Ctrl+%s twice on a selection gives the text back, still selected", (key) => {
    const { text, selection } = parse("a |word| z");
    const once = toggleFormat(text, selection, key);
    expect(show(toggleFormat(once.text, once.selection, key))).toBe("a |word| z");
  });
});
