// The recent-files list: most recent first, no duplicates, bounded.

export const MAX_RECENT_FILES = 10;

/** `path` moved (or added) to the front; older entries beyond the limit drop off. */
export function withRecentFile(list: readonly string[], path: string): string[] {
  return [path, ...list.filter((p) => p !== path)].slice(0, MAX_RECENT_FILES);
}
