import { memo, useDeferredValue, useMemo } from "react";
import { markerPositions, markerPositionsOfOffsets } from "../../documents/find";

export interface SearchMarkersProps {
  /** The editor text. */
  text: string;
  searchTerm: string;
  /** The match offsets of a pattern find (a toggle on); absent for the plain find, which scans for the term. */
  matchOffsets?: readonly number[] | null;
}

/**
 * The strip of markers along the editor's right edge, one per line holding
 * the term. Place it inside the editor's positioned container.
 */
// Markers less than a tenth of a percent apart fall on the same pixel row of
// any real strip; one element stands for them all, so a term on every line of
// a long document draws at most a thousand elements, not tens of thousands.
const ROWS_PER_PERCENT = 10;

function SearchMarkers({ text, searchTerm, matchOffsets = null }: SearchMarkersProps) {
  // Scanned in a render after the key press that changed them, as the count is.
  const scannedText = useDeferredValue(searchTerm === "" ? "" : text);
  const scannedTerm = useDeferredValue(searchTerm);
  const positions = useMemo(() => {
    const found =
      matchOffsets === null
        ? markerPositions(scannedText, scannedTerm)
        : markerPositionsOfOffsets(scannedText, matchOffsets);
    const rows = found.map((p) => Math.floor(p * ROWS_PER_PERCENT + 1e-9));
    return [...new Set(rows)].map((row) => row / ROWS_PER_PERCENT);
  }, [scannedText, scannedTerm, matchOffsets]);
  if (searchTerm === "") return null;
  return (
    <div
      aria-hidden
      data-testid="search-markers"
      className="pointer-events-none absolute top-6 right-0 bottom-6 z-10 w-1"
    >
      {positions.map((top) => (
        <div
          key={top}
          className="absolute left-0 h-0.5 w-full bg-accent/80 shadow-[0_0_4px_var(--color-accent)]"
          style={{ top: `${top}%` }}
        />
      ))}
    </div>
  );
}

export default memo(SearchMarkers);
