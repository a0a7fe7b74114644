// What the global search view asks for and how it arranges the answer.

import type { SearchResult } from "../../platform/backend";

export const MIN_QUERY_LENGTH = 2;
/** Pause after the last change of the query before the backend is asked. */
export const SEARCH_DELAY_MS = 150;
export const SEARCH_FAILED_LOG = "Search failed:";

/** The recent files, newest first, each path once. */
export function searchPaths(recentFiles: readonly string[]): string[] {
  return [...new Set(recentFiles)];
}

export function isSearchableQuery(query: string): boolean {
  return query.trim().length >= MIN_QUERY_LENGTH;
}

export function resultCountText(count: number): string {
  return `${count} ${count === 1 ? "result" : "results"}`;
}

export interface ResultGroup {
  path: string;
  /** The name of the group's first result. */
  name: string;
  /** The group's results with their positions in the backend's order. */
  rows: { result: SearchResult; index: number }[];
}

/** Results grouped by path, groups in the order of their first result. */
export function groupResults(results: readonly SearchResult[]): ResultGroup[] {
  const groups = new Map<string, ResultGroup>();
  results.forEach((result, index) => {
    let group = groups.get(result.path);
    if (!group) {
      group = { path: result.path, name: result.name, rows: [] };
      groups.set(result.path, group);
    }
    group.rows.push({ result, index });
  });
  return [...groups.values()];
}

const MAX_FOLDER_LENGTH = 60;
// The folder Users at the root and one more folder: a macOS home.
const MAC_HOME = /^\/Users\/[^/]+/;

/** The folder of `path` as the result list shows it. */
export function shortenFolder(path: string): string {
  const folder = path.split(/[/\\]/).slice(0, -1).join("/") || "/";
  const shown = folder.replace(MAC_HOME, "~");
  if (shown.length <= MAX_FOLDER_LENGTH) return shown;
  return `...${shown.slice(-(MAX_FOLDER_LENGTH - 3))}`;
}
