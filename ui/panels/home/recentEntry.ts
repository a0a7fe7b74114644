// How a recent-file card names its file and folder.

const SEPARATORS = /[/\\]/;

export const HOME_RECENT_LIMIT = 10;

/** The path's last part, or the whole path when that part is empty. */
export function recentFileName(path: string): string {
  return path.split(SEPARATORS).pop() || path;
}

/** The path without its last part, joined with "/"; "/" when nothing remains. */
export function recentFolder(path: string): string {
  return path.split(SEPARATORS).slice(0, -1).join("/") || "/";
}
