// What the spell checker leaves alone: code spans, fenced and indented code,
// addresses (autolinks, bare URLs, link destinations), math between dollar
// signs and raw HTML. The browser's checker skips any element whose
// spellcheck attribute is "false", so these stretches are wrapped in marks
// carrying it, found in the Markdown syntax tree of the lines on screen only.

import { syntaxTree } from "@codemirror/language";
import type { EditorState } from "@codemirror/state";
import { Decoration, ViewPlugin, type DecorationSet, type EditorView, type ViewUpdate } from "@codemirror/view";

/** The syntax nodes whose text is not prose. */
const NOT_PROSE = new Set([
  "InlineCode",
  "FencedCode",
  "CodeBlock",
  "URL",
  "Autolink",
  "InlineMath",
  "BlockMath",
  "HTMLTag",
  "HTMLBlock",
  "CommentBlock",
  "Comment",
]);

export interface TextRange {
  from: number;
  to: number;
}

/** The stretches of `state`'s document within `ranges` (sorted) that are not prose, sorted and merged. */
export function spellingExclusions(state: EditorState, ranges: readonly TextRange[]): TextRange[] {
  const tree = syntaxTree(state);
  const found: TextRange[] = [];
  for (const { from, to } of ranges) {
    tree.iterate({
      from,
      to,
      enter(node) {
        if (!NOT_PROSE.has(node.name)) return true;
        const start = Math.max(node.from, from);
        const end = Math.min(node.to, to);
        const last = found[found.length - 1];
        if (last && start <= last.to) last.to = Math.max(last.to, end);
        else if (start < end) found.push({ from: start, to: end });
        return false;
      },
    });
  }
  return found;
}

const NOT_CHECKED = Decoration.mark({ attributes: { spellcheck: "false" } });

function exclusionMarks(view: EditorView): DecorationSet {
  return Decoration.set(
    spellingExclusions(view.state, view.visibleRanges).map(({ from, to }) => NOT_CHECKED.range(from, to)),
  );
}

/** The marks over the stretches the spell checker skips. */
export const spellingExclusionMarks = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;
    constructor(view: EditorView) {
      this.decorations = exclusionMarks(view);
    }
    update(update: ViewUpdate) {
      if (update.docChanged || update.viewportChanged || syntaxTree(update.startState) !== syntaxTree(update.state)) {
        this.decorations = exclusionMarks(update.view);
      }
    }
  },
  { decorations: (plugin) => plugin.decorations },
);
