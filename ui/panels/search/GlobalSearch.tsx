import { useEffect, useMemo, useRef, useState } from "react";
import type { KeyboardEvent } from "react";
import { FileText, Folder, Search, X } from "lucide-react";
import { groupResults, isSearchableQuery, resultCountText, searchPaths, shortenFolder } from "./searchView";
import type { SearchResult } from "../../platform/backend";
import { useWorkspaceSearch } from "./useWorkspaceSearch";

/** Delay before the query field takes the focus when the view is shown. */
export const SEARCH_FOCUS_DELAY_MS = 50;

export interface GlobalSearchProps {
  /** The recent files, newest first. */
  recentFiles: readonly string[];
  /** Opens `path` with the caret at the start of the 1-based `line`. */
  onOpenResult: (path: string, line: number) => void;
}

export default function GlobalSearch({ recentFiles, onOpenResult }: GlobalSearchProps) {
  const [query, setQuery] = useState("");
  const paths = useMemo(() => searchPaths(recentFiles), [recentFiles]);
  const { results, searching, selectedIndex, setSelectedIndex } = useWorkspaceSearch(query, paths);
  const fieldRef = useRef<HTMLInputElement>(null);
  const rightRowsRef = useRef<(HTMLElement | null)[]>([]);
  const searchable = isSearchableQuery(query);

  useEffect(() => {
    const timer = setTimeout(() => fieldRef.current?.focus(), SEARCH_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);

  const open = (result: SearchResult) => onOpenResult(result.path, result.line);

  const select = (index: number) => {
    setSelectedIndex(index);
    rightRowsRef.current[index]?.scrollIntoView({ block: "nearest" });
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      const result = results[selectedIndex];
      if (result) open(result);
    } else if (e.key === "ArrowDown") {
      e.preventDefault();
      select(Math.min(selectedIndex + 1, Math.max(results.length - 1, 0)));
    } else if (e.key === "ArrowUp") {
      e.preventDefault();
      select(Math.max(selectedIndex - 1, 0));
    }
  };

  return (
    <div className="flex h-full min-h-0 w-full bg-primary text-text-primary">
      <section className="flex w-80 shrink-0 flex-col border-r border-border bg-secondary">
        <div className="flex flex-col gap-3 p-4">
          <h2 className="flex items-center gap-2 text-sm font-semibold">
            <Search size={16} className="text-accent" />
            Search Files
          </h2>
          <div className="relative">
            <Search size={14} className="absolute top-1/2 left-2.5 -translate-y-1/2 text-text-muted" />
            <input
              ref={fieldRef}
              type="text"
              value={query}
              onChange={(e) => setQuery(e.target.value)}
              onKeyDown={onKeyDown}
              placeholder="Search across files..."
              aria-label="Search across files"
              autoComplete="off"
              autoCorrect="off"
              autoCapitalize="off"
              spellCheck={false}
              className="w-full rounded-md border border-border bg-primary py-1.5 pr-8 pl-8 text-sm outline-none focus:border-accent"
            />
            {query !== "" && (
              <button
                type="button"
                aria-label="Clear search"
                onClick={() => {
                  setQuery("");
                  fieldRef.current?.focus();
                }}
                className="absolute top-1/2 right-2 -translate-y-1/2 text-text-muted hover:text-text-primary"
              >
                <X size={14} />
              </button>
            )}
          </div>
          {searchable && (
            <div className="flex items-center justify-between text-xs text-text-muted">
              <span data-testid="result-count">{resultCountText(results.length)}</span>
              {searching && <span className="animate-pulse text-accent">Searching...</span>}
            </div>
          )}
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto px-2">
          <GroupedList
            query={query}
            searchable={searchable}
            searching={searching}
            results={results}
            selectedIndex={selectedIndex}
            onSelect={setSelectedIndex}
            onOpen={open}
          />
        </div>
        <footer className="flex gap-4 border-t border-border px-4 py-2 text-xs text-text-muted">
          <span>
            <kbd className="font-mono">↑↓</kbd> navigate
          </span>
          <span>
            <kbd className="font-mono">↵</kbd> open
          </span>
        </footer>
      </section>
      <section className="relative min-w-0 flex-1 overflow-y-auto" aria-label="Search results">
        {results.length > 0 ? (
          <>
            <ul className="[&>*+*]:border-t [&>*+*]:border-border/40">
              {results.map((result, index) => (
                <li
                  key={index}
                  ref={(el) => {
                    rightRowsRef.current[index] = el;
                  }}
                  aria-selected={index === selectedIndex}
                  onMouseEnter={() => setSelectedIndex(index)}
                  onClick={() => open(result)}
                  className={`cursor-pointer border-l-2 px-6 py-3 ${
                    index === selectedIndex ? "border-accent bg-accent/10" : "border-transparent hover:bg-secondary"
                  }`}
                >
                  <div className="flex items-center gap-3">
                    <FileText size={16} className="shrink-0 text-text-muted" />
                    <div className="min-w-0 flex-1">
                      <div className="truncate text-sm font-medium">{result.name}</div>
                      <div className="truncate text-xs text-text-muted">{shortenFolder(result.path)}</div>
                    </div>
                    <span className="shrink-0 rounded bg-secondary px-2 py-0.5 text-xs text-text-muted">
                      Line {result.line}
                    </span>
                  </div>
                  <div className="mt-2 truncate font-mono text-xs text-text-muted">{result.snippet}</div>
                </li>
              ))}
            </ul>
            {searching && (
              <div
                data-testid="searching-overlay"
                className="pointer-events-none absolute inset-0 bg-primary/50 backdrop-blur-[1px]"
              />
            )}
          </>
        ) : (
          <div className="flex h-full flex-col items-center justify-center gap-2 text-text-muted">
            <Search size={64} className="opacity-20" />
            <p className="text-lg">{searchable ? "No matches found" : "Search your workspace"}</p>
            <p className="text-sm opacity-70">Results will appear here</p>
          </div>
        )}
      </section>
    </div>
  );
}

interface GroupedListProps {
  query: string;
  searchable: boolean;
  searching: boolean;
  results: SearchResult[];
  selectedIndex: number;
  onSelect: (index: number) => void;
  onOpen: (result: SearchResult) => void;
}

function GroupedList({ query, searchable, searching, results, selectedIndex, onSelect, onOpen }: GroupedListProps) {
  const groups = useMemo(() => groupResults(results), [results]);
  if (!searchable) {
    return (
      <div className="flex flex-col items-center gap-2 px-4 py-8 text-center text-xs text-text-muted">
        <Search size={24} className="opacity-30" />
        <p>Type at least 2 characters to search across your recent files</p>
      </div>
    );
  }
  if (results.length === 0 && !searching) {
    return <p className="px-4 py-8 text-center text-xs text-text-muted">No results for "{query}"</p>;
  }
  return (
    <>
      {groups.map((group) => (
        <div key={group.path} className="mb-2">
          <div className="flex items-center gap-2 px-2 py-1 text-xs font-medium text-text-muted">
            <Folder size={12} className="shrink-0" />
            <span className="truncate">{group.name}</span>
            <span className="ml-auto shrink-0 opacity-70">{group.rows.length}</span>
          </div>
          {group.rows.map(({ result, index }) => (
            <div
              key={index}
              data-testid="group-row"
              aria-selected={index === selectedIndex}
              onMouseEnter={() => onSelect(index)}
              onClick={() => onOpen(result)}
              className={`flex cursor-pointer gap-2 rounded px-2 py-0.5 font-mono text-xs ${
                index === selectedIndex ? "bg-accent/15 text-text-primary" : "text-text-muted hover:bg-primary"
              }`}
            >
              <span className="w-8 shrink-0 text-right opacity-50">{result.line}</span>
              <span className="truncate">{result.snippet.trim()}</span>
            </div>
          ))}
        </div>
      ))}
    </>
  );
}
