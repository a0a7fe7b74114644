// The previews of the documents shown last, so that entering a tab again
// shows its preview at once: the HTML the backend rendered from the text, so
// an unchanged text is not sent again, and what the pane had built of it
// (its page nodes and scroll position), so the blocks are not processed
// again. A preview of a long document holds megabytes of page nodes, so only
// a few are kept, and fewer when they are long: the oldest go first.

import type { Block } from "./renderPreview";

/** Documents besides the shown one whose preview is kept. */
export const KEPT_PREVIEWS = 2;
/** The most HTML, in characters, that the kept previews may add up to. */
export const KEPT_PREVIEW_CHARS = 12_000_000;

/** What the pane leaves of a document when it shows another. */
export interface LeftView {
  blocks: Block[];
  /** The file and the remote-pictures choice the blocks were made with. */
  documentPath: string | null;
  remoteImages: boolean;
  scrollTop: number;
}

export interface RecentPreview {
  /** The text `html` was rendered from, for the file `path`. */
  text: string;
  html: string;
  path: string | null;
  /** Present while the document is not shown, once the pane has shown it. */
  left?: LeftView;
}

export class RecentPreviews {
  /** In the order they were kept, the latest last. */
  private entries = new Map<string, RecentPreview>();

  constructor(
    private readonly maxEntries = KEPT_PREVIEWS + 1,
    private readonly maxChars = KEPT_PREVIEW_CHARS,
  ) {}

  /** Keeps the preview of document `id` as the latest, dropping the oldest ones past the limits. */
  keep(id: string, preview: RecentPreview): void {
    this.entries.delete(id);
    if (preview.html.length > this.maxChars) return;
    this.entries.set(id, preview);
    let chars = 0;
    [...this.entries].reverse().forEach(([key, kept], newer) => {
      chars += kept.html.length;
      if (newer >= this.maxEntries || chars > this.maxChars) this.entries.delete(key);
    });
  }

  /** The kept preview of document `id`, if any. */
  get(id: string): RecentPreview | undefined {
    return this.entries.get(id);
  }

  /**
   * Records what the pane left of document `id` (undefined once it is shown
   * again), when its preview is kept; a document whose preview is not kept,
   * or no longer open, keeps nothing.
   */
  setLeft(id: string, left: LeftView | undefined): void {
    const kept = this.entries.get(id);
    if (kept) this.entries.set(id, { ...kept, left });
  }

  /** Forgets every document but those in `open`. */
  keepOnly(open: readonly string[]): void {
    if (this.entries.size === 0) return;
    const ids = new Set(open);
    for (const id of this.entries.keys()) if (!ids.has(id)) this.entries.delete(id);
  }
}
