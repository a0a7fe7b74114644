import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { LoaderCircle } from "lucide-react";
import { extractOutline } from "../model/outline";

/** How long the loader shows after the text changes. */
export const OUTLINE_LOADER_MS = 200;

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

function Title() {
  return <div className="mb-2 px-4 text-xs tracking-widest uppercase opacity-50">Navigation</div>;
}

export default function OutlinePanel({ markdown, onItemClick, width }: OutlinePanelProps) {
  const loading = useLoaderAfterChange(markdown);
  const entries = useMemo(() => extractOutline(markdown), [markdown]);
  // A long document has thousands of headings: the list is built once per
  // outline, not on every render of the application (each key press).
  const clickRef = useRef(onItemClick);
  useLayoutEffect(() => {
    clickRef.current = onItemClick;
  });
  const items = useMemo(
    () =>
      entries.map((entry) => (
        <button
          key={entry.id}
          type="button"
          title={entry.text}
          onClick={() => clickRef.current(entry.id, entry.lineIndex)}
          className={`block w-full truncate rounded py-1 pr-2 text-left text-text-muted hover:bg-text-primary/5 hover:text-text-primary ${LEVEL_CLASSES[entry.level]}`}
        >
          {entry.text}
        </button>
      )),
    [entries],
  );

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
      <nav hidden={entries.length === 0} aria-hidden={loading || undefined} className="flex-1 overflow-y-auto no-scrollbar px-2">
        {items}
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
