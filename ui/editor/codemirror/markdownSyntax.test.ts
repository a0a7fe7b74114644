import { ensureSyntaxTree } from "@codemirror/language";
import { EditorState } from "@codemirror/state";
import { markdownSupport, onCodeLanguageLoaded } from "./markdownSyntax";

/** The text of every node named `name` in `doc`, as the editor's parser reads it. */
function nodes(doc: string, name: string): string[] {
  const state = EditorState.create({ doc, extensions: [markdownSupport] });
  const tree = ensureSyntaxTree(state, doc.length, 5000)!;
  const found: string[] = [];
  tree.iterate({
    enter: (node) => {
      if (node.name === name) found.push(doc.slice(node.from, node.to));
    },
  });
  return found;
}

describe("the editor's Markdown parser extensions", () => {
  it.each([
    ["Euler: $e^{i\\pi}$ and $$x$$.", "InlineMath", ["$e^{i\\pi}$", "$$x$$"]],
    ["It costs $5 and $6.", "InlineMath", []],
    ["Not math: `$x$` and \\$y$.", "InlineMath", []],
    ["$ spaced $", "InlineMath", []],
    ["a\n\n$$\nx^2\n$$\n\nb", "BlockMath", ["$$\nx^2\n$$"]],
    ["$$ y $$", "BlockMath", ["$$ y $$"]],
    ["---\ntitle: Notes\ntags: [a]\n---\n# Head", "FrontMatter", ["---\ntitle: Notes\ntags: [a]\n---"]],
    ["---\nJust a rule above text", "FrontMatter", []],
    ["Text\n\n---\ntitle: x\n---", "FrontMatter", []],
    ["> [!WARNING]\n> Careful", "AlertMarker", ["[!WARNING]"]],
    ["> [!note] lower case", "AlertMarker", ["[!note]"]],
    ["[!SOMETHING] else", "AlertMarker", []],
  ])("%j has %s %j", (doc, name, expected) => {
    expect(nodes(doc, name)).toEqual(expected);
  });

  it.each([
    ["# Title", "ATXHeading1"],
    ["*it*", "Emphasis"],
    ["**bold**", "StrongEmphasis"],
    ["[a](http://x)", "Link"],
    ["![alt](p.png)", "Image"],
    ["- [ ] task", "TaskMarker"],
    ["~~gone~~", "Strikethrough"],
    ["> quote", "Blockquote"],
    ["```py\nx = 1\n```", "FencedCode"],
  ])("reads %j as %s", (doc, name) => {
    expect(nodes(doc, name)).toHaveLength(1);
  });
});

describe("a fenced block's language", () => {
  it("tells the editor when it has loaded, so the block is parsed in it", async () => {
    const loaded = vi.fn();
    const stop = onCodeLanguageLoaded(loaded);
    const doc = "```rust\nfn main() {}\n```\n";
    nodes(doc, "FencedCode");
    await vi.waitFor(() => expect(loaded).toHaveBeenCalled());
    stop();
    expect(nodes(doc, "FencedCode")).toHaveLength(1);
    const state = EditorState.create({ doc, extensions: [markdownSupport] });
    const inner = ensureSyntaxTree(state, doc.length, 5000)!.resolveInner(doc.indexOf("main"), 1);
    expect(inner.name).not.toBe("CodeText");
  });
});
