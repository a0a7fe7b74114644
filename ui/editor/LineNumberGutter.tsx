import { memo, useImperativeHandle, useLayoutEffect, useRef, useState, type CSSProperties, type Ref } from "react";
import { EDITOR_PADDING_Y, LINE_HEIGHT } from "./editorLayers";
import { LineLayout } from "./lineLayout";
import { createRowMeasure } from "./rowMeasure";

export interface GutterHandle {
  /** Follows the text area's scroll position. */
  scrollTo: (top: number) => void;
}

export interface LineNumberGutterProps {
  text: string;
  activeLine: number;
  fontSize: number;
  /** The shared layer metrics (font, padding, wrapping). */
  layerStyle: CSSProperties;
  ref?: Ref<GutterHandle>;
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
 * The line-number layer under the text area. Only the numbers within a
 * viewport's height of the visible rows are in the page; each sits at the
 * first visual row of its line, as counted by the line layout.
 */
function LineNumberGutter({ text, activeLine, fontSize, layerStyle, ref }: LineNumberGutterProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  const mirrorRef = useRef<HTMLDivElement>(null);
  const layoutRef = useRef<{ layout: LineLayout; rowHeight: number; key: string } | null>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });
  const [viewport, setViewport] = useState<Viewport>({ top: 0, height: 0 });
  const [, setVersion] = useState(0);

  useImperativeHandle(ref, () => ({
    scrollTo(top: number) {
      const container = containerRef.current;
      if (!container) return;
      container.scrollTop = top;
      const height = container.clientHeight;
      const snapped = snap(top, height);
      setViewport((v) => (v.top === snapped && v.height === height ? v : { top: snapped, height }));
    },
  }));

  useLayoutEffect(() => {
    const container = containerRef.current!;
    const measure = () => {
      setSize((s) =>
        s.width === container.clientWidth && s.height === container.clientHeight
          ? s
          : { width: container.clientWidth, height: container.clientHeight },
      );
      setViewport({ top: snap(container.scrollTop, container.clientHeight), height: container.clientHeight });
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(container);
    return () => observer.disconnect();
  }, []);

  useLayoutEffect(() => {
    const key = `${fontSize}/${size.width}`;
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
  }, [text, fontSize, size.width]);

  const lineBox = fontSize * LINE_HEIGHT;
  const numbers = [];
  let contentHeight = 0;
  const state = layoutRef.current;
  if (state) {
    const { layout } = state;
    const rowHeight = state.rowHeight || lineBox;
    const rowAt = (y: number) => Math.max(0, (y - EDITOR_PADDING_Y) / rowHeight);
    const first = layout.lineAtRow(Math.floor(rowAt(viewport.top - viewport.height)));
    const last = layout.lineAtRow(Math.ceil(rowAt(viewport.top + 2 * viewport.height)));
    for (let line = first; line <= last; line++) {
      numbers.push(
        <div
          key={line}
          className={`absolute flex items-center justify-end text-xs ${line === activeLine ? "text-accent" : "text-text-muted/60"}`}
          style={{ top: EDITOR_PADDING_Y + layout.rowsBefore(line) * rowHeight, left: "1.5rem", width: "2rem", height: lineBox }}
        >
          {line + 1}
        </div>,
      );
    }
    contentHeight = 2 * EDITOR_PADDING_Y + layout.totalRows * rowHeight;
  }

  return (
    <div
      ref={containerRef}
      aria-hidden
      data-testid="line-gutter"
      className="pointer-events-none absolute inset-0 overflow-hidden font-mono select-none"
    >
      {/* Extra room below, so following the text area's scroll position is never clamped. */}
      <div className="relative" style={{ height: contentHeight + size.height }}>
        {numbers}
      </div>
      <div
        ref={mirrorRef}
        className="invisible absolute top-0 right-0 left-0 h-0 overflow-hidden font-mono"
        style={{ ...layerStyle, paddingTop: 0, paddingBottom: 0 }}
      />
    </div>
  );
}

export default memo(LineNumberGutter);
