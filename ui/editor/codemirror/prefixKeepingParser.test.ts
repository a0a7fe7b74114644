import { beforeAll, describe, expect, it } from "vitest";
import { ensureSyntaxTree, LanguageDescription } from "@codemirror/language";
import { languages } from "@codemirror/language-data";
import { EditorState } from "@codemirror/state";
import { TreeFragment } from "@lezer/common";
import { markdownSupport } from "./markdownSyntax";
import { keptPrefix } from "./prefixKeepingParser";

/** Blocks of every kind whose extent depends on the lines around them. */
const BLOCKS = [
  "## Heading {n}\n\nA paragraph with *emphasis*, `code` and $x_{n}^2$ that\ngoes on lazily.\n",
  "- item {n}\n- item with **bold**\n\n  continued after a blank line\n",
  "1. first\n2. second\n",
  "```js\nconst x{n} = {n};\n\nlet y = `tick`;\n```\n",
  "Setext {n}\n---\n",
  "| a | b |\n|---|---|\n| {n} | 2 |\n",
  "$$\nx^{n} +\ny\n$$\n",
  "<div>\nraw html {n}\n</div>\n",
  "> [!NOTE]\n> quoted {n}\nlazy line\n",
  "    indented code {n}\n",
];

function documentOf(count: number): string {
  const parts: string[] = [];
  for (let n = 0; n < count; n++) parts.push(BLOCKS[n % BLOCKS.length].replaceAll("{n}", String(n)));
  return parts.join("\n");
}

const fullTree = (state: EditorState) => ensureSyntaxTree(state, state.doc.length, 1e9)!.toString();

/** After each of `edits`, parsed again the way the editor does, the tree is the one a parse from scratch gives. */
function expectSameTreesAlong(doc: string, edits: { from: number; to?: number; insert: string }[]): void {
  let state = EditorState.create({ doc, extensions: [markdownSupport] });
  fullTree(state);
  for (const edit of edits) {
    state = state.update({ changes: edit }).state;
    const kept = fullTree(state);
    expect(kept).toBe(fullTree(EditorState.create({ doc: state.doc, extensions: [markdownSupport] })));
  }
}

describe("the Markdown parse that keeps the unchanged top", () => {
  // The fenced blocks' language, loaded before any parse, so that every tree has their code parsed alike.
  beforeAll(async () => {
    await LanguageDescription.matchLanguageName(languages, "js")!.load();
  });
  const doc = documentOf(400);
  const late = (text: string) => doc.lastIndexOf(text);

  it.each([
    ["typing in a paragraph", [{ from: late("goes on lazily"), insert: "x" }]],
    [
      "typing a word, key by key",
      Array.from({ length: 8 }, (_, i) => ({ from: late("goes on lazily") + i, insert: "w" })),
    ],
    ["opening a fence that swallows the rest", [{ from: late("## Heading"), insert: "```\n" }]],
    [
      "closing a list's blank line so the paragraph joins it",
      [{ from: late("\n\n  continued"), to: late("\n\n  continued") + 1, insert: "" }],
    ],
    [
      "turning a paragraph into a setext heading",
      [{ from: late("goes on lazily") + "goes on lazily.".length, insert: "\n===" }],
    ],
    ["turning a line into a table's delimiter row", [{ from: late("| 395 |"), insert: "|---|---|\n" }]],
    ["opening block math", [{ from: late("Setext"), insert: "$$\n" }]],
    ["indenting a line under a list item", [{ from: late("1. first"), insert: "  " }]],
    ["typing at the very end", [{ from: doc.length, insert: "tail *text*" }]],
    ["deleting a whole late stretch", [{ from: late("## Heading"), to: doc.length, insert: "" }]],
  ])("gives the tree a parse from scratch gives: %s", (_name, edits) => {
    expectSameTreesAlong(doc, edits);
  });

  it("gives the same tree as a parse from scratch after a run of random edits in the lower half", () => {
    const pieces = ["x", " ", "\n", "\n\n", "```", "- ", "> ", "    ", "$$", "|", "---", "<div>", "*", "1. ", ""];
    let seed = 7;
    const next = (n: number) => (seed = (seed * 1103515245 + 12345) % 2147483648) % n;
    let length = doc.length;
    const edits = Array.from({ length: 40 }, () => {
      const from = Math.floor(length / 2) + next(Math.floor(length / 2));
      const to = Math.min(length, from + next(3));
      const insert = pieces[next(pieces.length)];
      length += insert.length - (to - from);
      return { from, to, insert };
    });
    expectSameTreesAlong(doc, edits);
  });

  it("keeps the top only when more is kept than parsed again", () => {
    const state = EditorState.create({ doc, extensions: [markdownSupport] });
    const tree = ensureSyntaxTree(state, state.doc.length, 1e9)!;
    const input = {
      length: doc.length,
      read: (from: number, to: number) => doc.slice(from, to),
      chunk: (from: number) => doc.slice(from),
      lineChunks: false,
    };
    const changedAt = (at: number) =>
      TreeFragment.applyChanges(TreeFragment.addTree(tree), [{ fromA: at, toA: at + 1, fromB: at, toB: at + 1 }]);
    const late = keptPrefix(changedAt(Math.floor(doc.length * 0.9)), input);
    expect(late?.at).toBeGreaterThan(doc.length * 0.8);
    expect(late?.children.length).toBeLessThan(64);
    expect(keptPrefix(changedAt(Math.floor(doc.length * 0.1)), input)).toBeNull();
  });
});
