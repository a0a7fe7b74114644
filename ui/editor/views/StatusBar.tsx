import { Fragment, memo } from "react";
import { ChevronRight } from "lucide-react";
import type { Breadcrumb } from "../../documents/statusInfo";
import { useDocumentCounts } from "../hooks/useDocumentCounts";

export interface StatusBarProps {
  /** The debounced document text. */
  markdown: string;
  breadcrumbs: Breadcrumb[];
  /** A breadcrumb was chosen: the zero-based line of its heading. */
  onBreadcrumbClick?: (line: number) => void;
  hasUnsavedChanges: boolean;
  /** The active document's encoding, as the file is read and saved. */
  encoding: string;
  /** The share of the running export done, from 0 to 1; null when none runs. */
  exportProgress?: number | null;
}

function Count({ value, label }: { value: number; label: string }) {
  return (
    <span>
      <span className="font-bold text-text-primary">{value}</span> {label}
    </span>
  );
}

function StatusBar({
  markdown,
  breadcrumbs,
  onBreadcrumbClick,
  hasUnsavedChanges,
  encoding,
  exportProgress = null,
}: StatusBarProps) {
  const counts = useDocumentCounts(markdown);
  return (
    <footer
      data-testid="status-bar"
      className="flex h-6 shrink-0 items-center justify-between gap-4 border-t border-border bg-secondary px-3 text-xs text-text-muted select-none"
    >
      <nav aria-label="Breadcrumbs" className="flex min-w-0 items-center gap-1 truncate">
        {breadcrumbs.map((crumb, i) => (
          <Fragment key={i}>
            {i > 0 && <ChevronRight size={12} className="shrink-0 opacity-60" />}
            <button
              type="button"
              title={crumb.title}
              onClick={() => onBreadcrumbClick?.(crumb.line)}
              className="truncate rounded px-0.5 hover:bg-text-primary/5 hover:text-text-primary"
            >
              {crumb.title}
            </button>
          </Fragment>
        ))}
      </nav>
      <div className="flex shrink-0 items-center gap-4">
        {exportProgress !== null && (
          <span data-testid="export-progress" className="flex items-center gap-2">
            Exporting {Math.round(exportProgress * 100)}%
            <progress max={1} value={exportProgress} className="h-1.5 w-16 accent-accent" />
          </span>
        )}
        <Count value={counts.lines} label="Lines" />
        <Count value={counts.words} label="Words" />
        <Count value={counts.characters} label="Characters" />
        <span title="Encoding" data-testid="encoding">
          {encoding}
        </span>
        <span
          data-testid="save-state"
          title={hasUnsavedChanges ? "Unsaved changes" : "All changes saved"}
          className={`h-2 w-2 rounded-full transition-colors duration-500 ${hasUnsavedChanges ? "bg-amber-500" : "bg-emerald-500"}`}
        />
      </div>
    </footer>
  );
}

export default memo(StatusBar);
