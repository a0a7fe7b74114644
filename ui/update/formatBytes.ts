const KB = 1024;
const MB = 1024 * 1024;

/** A byte count for people: "512 B", "14 KB", "3.2 MB". */
export function formatBytes(bytes: number): string {
  if (bytes === 0) return "0 B";
  if (bytes < KB) return `${bytes} B`;
  if (bytes < MB) return `${Math.round(bytes / KB)} KB`;
  return `${(bytes / MB).toFixed(1)} MB`;
}
