import { ensureSyntaxTree } from "@codemirror/language";
import { EditorState } from "@codemirror/state";
import { markdownSupport } from "./markdownSyntax";
import { spellingExclusions } from "./spellingExclusions";

/** The texts of `doc` that the spell checker skips. */
function skipped(doc: string, range = { from: 0, to: doc.length }): string[] {
  const state = EditorState.create({ doc, extensions: [markdownSupport] });
  ensureSyntaxTree(state, doc.length, 5000);
  return spellingExclusions(state, [range]).map(({ from, to }) => doc.slice(from, to));
}

describe("spellingExclusions", () => {
  it.each([
    ["ordinary prose", "Ordinary prose with a mispeled word, *emphsis* and **strnog** text.", []],
    ["a heading, a quote and a list item", "# Hedaing\n\n> quoet\n\n- itme", []],
    [
      "a link's text is prose, its destination not",
      "See [the mannual](https://exmple.com/pth) here",
      ["https://exmple.com/pth"],
    ],
    ["a code span", "Call `fnuc()` now", ["`fnuc()`"]],
    ["a fenced block, its fences included", "Text\n\n```js\nlet vlaue = 1\n```\n\nMore", ["```js\nlet vlaue = 1\n```"]],
    ["an indented block", "Para\n\n    indnted cdoe\n\nAfter", ["indnted cdoe"]],
    ["an autolink", "Mail <https://exmple.com/a> now", ["<https://exmple.com/a>"]],
    ["a bare address", "Visit https://exmple.com/pth today", ["https://exmple.com/pth"]],
    ["inline math", "where $\\alpah + x$ holds", ["$\\alpah + x$"]],
    ["display math", "Before\n\n$$\n\\frca{a}{b}\n$$\n\nAfter", ["$$\n\\frca{a}{b}\n$$"]],
    ["raw HTML tags, not their text", 'A <span class="hghlt">wrod</span> here', ['<span class="hghlt">', "</span>"]],
  ])("%s", (_, doc, expected) => {
    expect(skipped(doc)).toEqual(expected);
  });

  it("cuts a stretch at the edges of the range asked for", () => {
    const doc = "Text\n\n```\nfirst\nsecond\n```\n";
    const from = doc.indexOf("second");
    expect(skipped(doc, { from, to: doc.length })).toEqual(["second\n```"]);
  });
});
