import { useEffect, useRef, useState, type MouseEvent } from "react";

export interface ResizerProps {
  /** Pointer movement since the previous move event, in pixels; never 0. */
  onResize: (delta: number) => void;
  direction?: "horizontal" | "vertical";
  className?: string;
}

// While dragging, the whole page keeps the resize cursor and selects no text,
// whatever the pointer passes over.
const BODY_CLASSES = {
  horizontal: ["select-none", "cursor-col-resize!", "**:cursor-col-resize!"],
  vertical: ["select-none", "cursor-row-resize!", "**:cursor-row-resize!"],
};

/** A 4-pixel strip between two panes that takes no net width; dragging it reports the movement. */
export default function Resizer({ onResize, direction = "horizontal", className = "" }: ResizerProps) {
  const [dragging, setDragging] = useState(false);
  const onResizeRef = useRef(onResize);
  onResizeRef.current = onResize;

  useEffect(() => {
    if (!dragging) return;
    const horizontal = direction === "horizontal";
    let last: number | null = null;
    const onMove = (event: globalThis.MouseEvent) => {
      const position = horizontal ? event.clientX : event.clientY;
      const delta = last === null ? (horizontal ? event.movementX : event.movementY) : position - last;
      last = position;
      if (delta !== 0) onResizeRef.current(delta);
    };
    const onUp = () => setDragging(false);
    const classes = BODY_CLASSES[direction];
    document.body.classList.add(...classes);
    window.addEventListener("mousemove", onMove);
    window.addEventListener("mouseup", onUp);
    return () => {
      document.body.classList.remove(...classes);
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("mouseup", onUp);
    };
  }, [dragging, direction]);

  const onMouseDown = (event: MouseEvent) => {
    event.preventDefault();
    setDragging(true);
  };

  const shape = direction === "horizontal" ? "-mx-0.5 w-1 cursor-col-resize" : "-my-0.5 h-1 cursor-row-resize";
  return (
    <div
      role="separator"
      aria-orientation={direction === "horizontal" ? "vertical" : "horizontal"}
      data-dragging={dragging || undefined}
      onMouseDown={onMouseDown}
      className={`relative z-10 shrink-0 transition-colors ${shape} ${dragging ? "bg-accent" : "bg-transparent hover:bg-accent/50"} ${className}`}
    />
  );
}
