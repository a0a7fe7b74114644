// Pieces of the editor that follow application state: the find highlights
// and the accent on the caret line's number, which the application sets with
// effects; and the direction of lines written in right-to-left scripts. All
// are computed for the lines on screen only, so their cost does not grow
// with the document. Beside them, the filter that keeps text the file cannot
// hold out of the document, and the word selection of a right-click.

import { EditorState, RangeSet, RangeSetBuilder, StateEffect, StateField, type ChangeSpec } from "@codemirror/state";
import {
  Decoration,
  EditorView,
  GutterMarker,
  ViewPlugin,
  gutterLineClass,
  type DecorationSet,
  type ViewUpdate,
} from "@codemirror/view";
import { highlightOffsets, type Match } from "../../documents/find";

export interface FindQuery {
  /** The term to highlight; empty for none. */
  term: string;
  /** Offset of the current occurrence, or -1. */
  current: number;
  /**
   * The matches to highlight when find uses a pattern (a toggle is on),
   * sorted; null for the plain find, whose pieces are found line by line.
   */
  ranges: readonly Match[] | null;
}

export const setFindQuery = StateEffect.define<FindQuery>();

const findQuery = StateField.define<FindQuery>({
  create: () => ({ term: "", current: -1, ranges: null }),
  update(query, tr) {
    for (const effect of tr.effects) if (effect.is(setFindQuery)) query = effect.value;
    return query;
  },
});

const MATCH = Decoration.mark({ class: "rounded-sm bg-accent/40 transition-colors duration-200" });
const CURRENT = Decoration.mark({
  class: "rounded-sm bg-amber-500/60 ring-1 ring-amber-500 transition-colors duration-200",
  attributes: { "data-current": "true" },
});

/** The visible ranges widened to whole lines and merged (a term never spans a line break). */
function visibleLines(view: EditorView): { from: number; to: number }[] {
  const doc = view.state.doc;
  const ranges: { from: number; to: number }[] = [];
  for (const range of view.visibleRanges) {
    const from = doc.lineAt(range.from).from;
    const to = doc.lineAt(range.to).to;
    const last = ranges[ranges.length - 1];
    if (last && from <= last.to + 1) last.to = Math.max(last.to, to);
    else ranges.push({ from, to });
  }
  return ranges;
}

/** Index of the first of the sorted `ranges` that ends after `pos`. */
function firstEndingAfter(ranges: readonly Match[], pos: number): number {
  let low = 0;
  let high = ranges.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (ranges[mid].to <= pos) low = mid + 1;
    else high = mid;
  }
  return low;
}

/**
 * Highlights, found left to right without overlap from the start of each
 * line; the piece at the current occurrence's offset is the current one.
 */
function findDecorations(view: EditorView): DecorationSet {
  const { term, current, ranges } = view.state.field(findQuery);
  if (term === "") return Decoration.none;
  const builder = new RangeSetBuilder<Decoration>();
  if (ranges !== null) {
    for (const { from, to } of visibleLines(view)) {
      for (let i = firstEndingAfter(ranges, from); i < ranges.length && ranges[i].from <= to; i++) {
        const match = ranges[i];
        const start = Math.max(match.from, from);
        const end = Math.min(match.to, to);
        if (start < end) builder.add(start, end, match.from === current ? CURRENT : MATCH);
      }
    }
    return builder.finish();
  }
  for (const { from, to } of visibleLines(view)) {
    for (const offset of highlightOffsets(view.state.sliceDoc(from, to), term)) {
      const start = from + offset;
      builder.add(start, start + term.length, start === current ? CURRENT : MATCH);
    }
  }
  return builder.finish();
}

const findHighlighter = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;
    constructor(view: EditorView) {
      this.decorations = findDecorations(view);
    }
    update(update: ViewUpdate) {
      if (
        update.docChanged ||
        update.viewportChanged ||
        update.startState.field(findQuery) !== update.state.field(findQuery)
      ) {
        this.decorations = findDecorations(update.view);
      }
    }
  },
  { decorations: (plugin) => plugin.decorations },
);

export const findHighlights = [findQuery, findHighlighter];

/** Zero-based line whose number is drawn in the accent colour; -1 for none. */
export const setActiveLine = StateEffect.define<number>();

const activeLine = StateField.define<number>({
  create: () => 0,
  update(line, tr) {
    for (const effect of tr.effects) if (effect.is(setActiveLine)) line = effect.value;
    return line;
  },
});

const activeLineNumber = new (class extends GutterMarker {
  elementClass = "cm-active-line-number";
})();

function activeLineClass(state: EditorState): RangeSet<GutterMarker> {
  const line = state.field(activeLine);
  if (line < 0 || line >= state.doc.lines) return RangeSet.empty;
  return RangeSet.of([activeLineNumber.range(state.doc.line(line + 1).from)]);
}

export const activeLineGutter = [activeLine, gutterLineClass.compute([activeLine, "doc"], activeLineClass)];

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/**
 * A lone UTF-16 surrogate typed or pasted (from a broken source) becomes
 * U+FFFD, which is what the saved file and the preview get for it: UTF-8
 * has no form for it. Only the inserted text and the characters either side
 * of it are looked at, two more each way so that a pair across the edge of
 * that stretch is seen whole.
 */
export const replaceLoneSurrogates = EditorState.transactionFilter.of((tr) => {
  if (!tr.docChanged) return tr;
  const fixes: ChangeSpec[] = [];
  const fixed = new Set<number>();
  const doc = tr.newDoc;
  tr.changes.iterChangedRanges((_fromA, _toA, fromB, toB) => {
    const first = Math.max(0, fromB - 1);
    const last = Math.min(doc.length, toB + 1);
    const sliceFrom = Math.max(0, first - 1);
    const text = doc.sliceString(sliceFrom, Math.min(doc.length, last + 1));
    for (const match of text.matchAll(LONE_SURROGATE)) {
      const at = sliceFrom + match.index;
      if (at < first || at >= last || fixed.has(at)) continue;
      fixed.add(at);
      fixes.push({ from: at, to: at + 1, insert: "\uFFFD" });
    }
  });
  return fixes.length === 0 ? tr : [tr, { changes: fixes, sequential: true }];
});

/** Letters of the right-to-left scripts: Hebrew, Arabic, Syriac, Thaana, N'Ko and their presentation forms. */
const RIGHT_TO_LEFT = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufefc]/;
const AUTO_DIRECTION = Decoration.line({ attributes: { dir: "auto" } });

function lineDirections(view: EditorView): DecorationSet {
  const builder = new RangeSetBuilder<Decoration>();
  for (const { from, to } of visibleLines(view)) {
    for (let pos = from; pos <= to;) {
      const line = view.state.doc.lineAt(pos);
      if (RIGHT_TO_LEFT.test(line.text)) builder.add(line.from, line.from, AUTO_DIRECTION);
      pos = line.to + 1;
    }
  }
  return builder.finish();
}

/**
 * A line holding right-to-left letters takes its direction from its first
 * strong character, as `dir="auto"` does; the editor reads each line's
 * direction for caret motion (perLineTextDirection).
 */
export const lineTextDirection = [
  EditorView.perLineTextDirection.of(true),
  ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      constructor(view: EditorView) {
        this.decorations = lineDirections(view);
      }
      update(update: ViewUpdate) {
        if (update.docChanged || update.viewportChanged) this.decorations = lineDirections(update.view);
      }
    },
    { decorations: (plugin) => plugin.decorations },
  ),
];

/**
 * A right-click outside the selection selects the word under the pointer,
 * so that the native menu's spelling items ("Add to Dictionary", "Ignore
 * Word", a suggestion) act on that word. The menu itself is the browser's
 * business: the event goes on.
 */
export const selectWordOnContextMenu = EditorView.domEventHandlers({
  contextmenu(event, view) {
    const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
    if (pos === null) return false;
    const main = view.state.selection.main;
    if (!main.empty && pos >= main.from && pos <= main.to) return false;
    const word = view.state.wordAt(pos);
    view.dispatch({ selection: word ? { anchor: word.from, head: word.to } : { anchor: pos } });
    return false;
  },
});
