import { memo, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { ReactNode } from "react";
import { LINE_HEIGHT } from "./editorLayers";
import { highlightOffsets } from "./find";
import { LineLayout } from "./lineLayout";
import { createRowMeasure } from "./rowMeasure";

export interface FindHighlightsProps {
  /** The editor text. */
  text: string;
  searchTerm: string;
  /** Offset of the current occurrence, or -1. */
  currentOffset: number;
  /** The editor's font size in pixels; a change measures the rows again. */
  fontSize: number;
}

const MARK = "rounded-sm text-transparent transition-colors duration-200";
const OTHER = `${MARK} bg-accent/40`;
const CURRENT = `${MARK} bg-amber-500/60 ring-1 ring-amber-500`;

/** The first index whose value is at least `value` in an ascending list. */
function firstAtLeast(sorted: readonly number[], value: number): number {
  let lo = 0;
  let hi = sorted.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (sorted[mid] < value) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * The text from `start` to `end` with the highlighted pieces inside it marked,
 * the piece at `currentOffset` as the current one.
 */
export function markPieces(
  text: string,
  start: number,
  end: number,
  pieces: readonly number[],
  length: number,
  currentOffset: number,
): ReactNode[] {
  const nodes: ReactNode[] = [];
  let from = start;
  for (let i = firstAtLeast(pieces, start); i < pieces.length && pieces[i] + length <= end; i++) {
    const offset = pieces[i];
    if (offset > from) nodes.push(text.slice(from, offset));
    from = offset + length;
    const current = offset === currentOffset;
    nodes.push(
      <mark key={offset} className={current ? CURRENT : OTHER} data-current={current || undefined}>
        {text.slice(offset, from)}
      </mark>,
    );
  }
  nodes.push(text.slice(from, end));
  return nodes;
}

interface Viewport {
  /** Scroll position rounded down to half a viewport, so small scrolls draw nothing new. */
  top: number;
  height: number;
}

function snap(top: number, height: number): number {
  const step = Math.max(1, height / 2);
  return Math.floor(top / step) * step;
}

/**
 * The content of the editor's highlight layer (its parent, which the editor
 * scrolls with the text area). Only the lines within a viewport's height of
 * the visible rows are in the page, placed at their row as the line layout
 * counts rows, so a keystroke or a new term redraws a screenful of text
 * whatever the document's length. The pieces themselves are found once per
 * text and term; scrolling only picks the ones in view.
 */
function FindHighlights({ text, searchTerm, currentOffset, fontSize }: FindHighlightsProps) {
  const rootRef = useRef<HTMLDivElement>(null);
  const mirrorRef = useRef<HTMLDivElement>(null);
  const layoutRef = useRef<{ layout: LineLayout; rowHeight: number; key: string } | null>(null);
  const [width, setWidth] = useState(0);
  const [viewport, setViewport] = useState<Viewport>({ top: 0, height: 0 });
  const [, setVersion] = useState(0);
  const pieces = useMemo(() => highlightOffsets(text, searchTerm), [text, searchTerm]);

  useLayoutEffect(() => {
    const layer = rootRef.current!.parentElement!;
    const follow = () => {
      const height = layer.clientHeight;
      const top = snap(layer.scrollTop, height);
      setViewport((v) => (v.top === top && v.height === height ? v : { top, height }));
      setWidth(rootRef.current!.clientWidth);
    };
    follow();
    layer.addEventListener("scroll", follow);
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(follow);
    observer?.observe(layer);
    return () => {
      layer.removeEventListener("scroll", follow);
      observer?.disconnect();
    };
  }, []);

  useLayoutEffect(() => {
    const key = `${fontSize}/${width}`;
    const current = layoutRef.current;
    if (current && current.key === key) {
      current.layout.update(text);
    } else {
      const measure = createRowMeasure(mirrorRef.current!);
      const layout = new LineLayout(measure.count);
      layout.reset(text);
      layoutRef.current = { layout, rowHeight: measure.rowHeight, key };
    }
    setVersion((v) => v + 1);
  }, [text, fontSize, width]);

  let body: ReactNode = null;
  const state = layoutRef.current;
  if (state) {
    const { layout } = state;
    const rowHeight = state.rowHeight || fontSize * LINE_HEIGHT;
    const rowAt = (y: number) => Math.max(0, y / rowHeight);
    const first = layout.lineAtRow(Math.floor(rowAt(viewport.top - viewport.height)));
    const last = layout.lineAtRow(Math.ceil(rowAt(viewport.top + 2 * viewport.height)));
    const start = Math.min(layout.lineStart(first), text.length);
    const end = last + 1 < layout.lineCount ? layout.lineStart(last + 1) : text.length;
    // The drawn lines alone give the layer its scroll range: a box as tall as
    // the whole document would make every repaint of the layer slow. The
    // padding below is room, so following the text area's scroll position is
    // never clamped at the end of the text.
    body = (
      <div
        className="absolute inset-x-0"
        style={{ top: layout.rowsBefore(first) * rowHeight, paddingBottom: viewport.height }}
      >
        {markPieces(text, start, end, pieces, searchTerm.length, currentOffset)}
      </div>
    );
  }

  return (
    <div ref={rootRef} className="relative">
      {body}
      <div ref={mirrorRef} className="invisible absolute inset-x-0 top-0 h-0 overflow-hidden" />
    </div>
  );
}

export default memo(FindHighlights);
