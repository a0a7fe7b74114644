// The previews of the documents shown last, so that entering a tab again
// shows its preview at once instead of rendering the whole document anew.
// A preview of a long document holds megabytes of page nodes, so only a few
// are kept, and fewer when they are long: the oldest go first.

/** Documents besides the shown one whose preview is kept. */
export const KEPT_PREVIEWS = 2;
/** The most HTML, in characters, that the kept previews may add up to. */
export const KEPT_PREVIEW_CHARS = 12_000_000;

export class RecentPreviews<Preview> {
  /** In the order they were kept, the latest last. */
  private entries = new Map<string, Preview>();

  constructor(
    private readonly sizeOf: (preview: Preview) => number,
    private readonly maxEntries = KEPT_PREVIEWS,
    private readonly maxChars = KEPT_PREVIEW_CHARS,
  ) {}

  /** Keeps the preview of document `id`, dropping the oldest ones past the limits. */
  keep(id: string, preview: Preview): void {
    this.entries.delete(id);
    if (this.sizeOf(preview) > this.maxChars) return;
    this.entries.set(id, preview);
    let chars = 0;
    [...this.entries].reverse().forEach(([key, kept], newer) => {
      chars += this.sizeOf(kept);
      if (newer >= this.maxEntries || chars > this.maxChars) this.entries.delete(key);
    });
  }

  /** The kept preview of document `id`, if any, which stays kept. */
  get(id: string): Preview | undefined {
    return this.entries.get(id);
  }

  /** The kept preview of document `id`, if any, which is no longer kept. */
  take(id: string): Preview | undefined {
    const preview = this.entries.get(id);
    this.entries.delete(id);
    return preview;
  }

  /** Forgets every document but those in `open`. */
  keepOnly(open: readonly string[]): void {
    if (this.entries.size === 0) return;
    const ids = new Set(open);
    for (const id of this.entries.keys()) if (!ids.has(id)) this.entries.delete(id);
  }
}
