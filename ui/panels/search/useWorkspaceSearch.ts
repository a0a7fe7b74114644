import { useEffect, useState } from "react";
import { searchWorkspace, type SearchResult } from "../../platform/backend";
import { SEARCH_DELAY_MS, SEARCH_FAILED_LOG, isSearchableQuery } from "./searchView";

export interface WorkspaceSearch {
  results: SearchResult[];
  searching: boolean;
  selectedIndex: number;
  setSelectedIndex: (index: number) => void;
}

/**
 * Asks the backend for the lines matching `query` in `paths`, once the query
 * has rested for a moment. Each change starts at most one request; the answer
 * to an older one, or one arriving after the view has gone, is dropped.
 */
export function useWorkspaceSearch(query: string, paths: readonly string[]): WorkspaceSearch {
  const [results, setResults] = useState<SearchResult[]>([]);
  const [searching, setSearching] = useState(false);
  const [selectedIndex, setSelectedIndex] = useState(0);
  // Compared by content: the caller may rebuild an equal list on every render.
  const pathsKey = JSON.stringify(paths);

  useEffect(() => {
    if (!isSearchableQuery(query)) {
      setResults([]);
      setSearching(false);
      return;
    }
    const trimmed = query.trim();
    const searchIn = JSON.parse(pathsKey) as string[];
    let current = true;
    setSearching(true);
    const finish = (answer: SearchResult[]) => {
      if (!current) return;
      setResults(answer);
      setSelectedIndex(0);
      setSearching(false);
    };
    const timer = setTimeout(() => {
      searchWorkspace(searchIn, trimmed).then(finish, (error: unknown) => {
        if (current) console.error(SEARCH_FAILED_LOG, error);
        finish([]);
      });
    }, SEARCH_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [query, pathsKey]);

  return { results, searching, selectedIndex, setSelectedIndex };
}
