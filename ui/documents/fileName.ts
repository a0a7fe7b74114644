/** The name a document is shown by: its path's last segment, or "Untitled" without a path. */
export function displayFileName(path: string | null | undefined): string {
  if (!path) return "Untitled";
  return path.split(/[/\\]/).pop() ?? path;
}
