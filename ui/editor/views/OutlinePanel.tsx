import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { LoaderCircle } from "lucide-react";
import { extractOutline } from "../../documents/outline";

/** How long the loader shows after the text changes. */
export const OUTLINE_LOADER_MS = 200;
/**
 * Height of one entry. A long document has tens of thousands of headings;
 * the list draws only the entries in and near its visible part, each this
 * tall, inside a box as tall as all of them.
 */
export const OUTLINE_ROW_PX = 28;
const OVERSCAN_ROWS = 20;

export interface OutlinePanelProps {
  /** The debounced document text, never the live editor text. */
  markdown: string;
  onItemClick: (id: string, lineIndex: number) => void;
  width: number;
}

// Levels 2 and 3 sit 0.75rem and 1.5rem further in than level 1.
const LEVEL_CLASSES = {
  1: "pl-2 font-medium text-sm",
  2: "pl-5 text-sm",
  3: "pl-8 text-xs",
} as const;

function useLoaderAfterChange(markdown: string): boolean {
  const [shown, setShown] = useState(markdown);
  const [loading, setLoading] = useState(false);
  // Decided during render so the new list never flashes before the loader.
  if (shown !== markdown) {
    setShown(markdown);
    setLoading(true);
  }
  useEffect(() => {
    if (!loading) return;
    const timer = setTimeout(() => setLoading(false), OUTLINE_LOADER_MS);
    return () => clearTimeout(timer);
  }, [loading, shown]);
  return loading;
}

/** The scroll position and height of `element`, followed as it scrolls and resizes. */
function useViewport(element: HTMLElement | null) {
  const [view, setView] = useState({ top: 0, height: window.innerHeight });
  useLayoutEffect(() => {
    if (!element) return;
    const update = () => setView({ top: element.scrollTop, height: element.clientHeight || window.innerHeight });
    update();
    element.addEventListener("scroll", update, { passive: true });
    const resize = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(update);
    resize?.observe(element);
    return () => {
      element.removeEventListener("scroll", update);
      resize?.disconnect();
    };
  }, [element]);
  return view;
}

function Title() {
  return <div className="mb-2 px-4 text-xs tracking-widest uppercase opacity-50">Navigation</div>;
}

export default function OutlinePanel({ markdown, onItemClick, width }: OutlinePanelProps) {
  const loading = useLoaderAfterChange(markdown);
  const [nav, setNav] = useState<HTMLElement | null>(null);
  const view = useViewport(nav);
  const entries = useMemo(() => extractOutline(markdown), [markdown]);
  const clickRef = useRef(onItemClick);
  useLayoutEffect(() => {
    clickRef.current = onItemClick;
  });
  const first = Math.max(0, Math.floor(view.top / OUTLINE_ROW_PX) - OVERSCAN_ROWS);
  const last = Math.min(entries.length, Math.ceil((view.top + view.height) / OUTLINE_ROW_PX) + OVERSCAN_ROWS);

  return (
    <aside
      aria-label="Outline"
      style={{ width }}
      className="relative flex h-full shrink-0 flex-col border-r border-border bg-secondary pt-8"
    >
      {!loading && entries.length === 0 && (
        <>
          <Title />
          <p className="px-4 text-sm italic opacity-50">No headings found.</p>
        </>
      )}
      {/* The list stays as it is under the loader: restyling thousands of
          entries to hide and show them would cost more than building the
          outline, and the next list only changes the entries that differ. */}
      <nav
        ref={setNav}
        hidden={entries.length === 0}
        aria-hidden={loading || undefined}
        className="flex-1 overflow-y-auto no-scrollbar px-2"
      >
        <div
          style={{
            height: entries.length * OUTLINE_ROW_PX,
            paddingTop: first * OUTLINE_ROW_PX,
            boxSizing: "border-box",
          }}
        >
          {entries.slice(first, last).map((entry) => (
            <button
              key={entry.id}
              type="button"
              title={entry.text}
              onClick={() => clickRef.current(entry.id, entry.lineIndex)}
              className={`block h-7 w-full truncate rounded py-1 pr-2 text-left text-text-muted hover:bg-text-primary/5 hover:text-text-primary ${LEVEL_CLASSES[entry.level]}`}
            >
              {entry.text}
            </button>
          ))}
        </div>
      </nav>
      {loading && (
        <div className="absolute inset-0 bg-secondary pt-8">
          <Title />
          <div className="flex justify-center py-4" data-testid="outline-loader">
            <LoaderCircle size={24} className="animate-spin text-accent/50" />
          </div>
        </div>
      )}
    </aside>
  );
}
