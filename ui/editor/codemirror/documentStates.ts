// What the editor keeps of the documents in other tabs, so that entering a
// tab again shows it as it was left (text, selection, scroll position, undo
// history) without building its text tree and parsing it again. The whole
// editor state of a document costs several times its text, so it is kept
// for the few documents left last only; every open document keeps its undo
// history, which costs about one copy of its text. An entry holds only while
// the tab's text is the one it was left with: text that changed meanwhile
// (read again from disk) starts afresh.

import type { EditorHistory } from "./editorHistory";

/** Documents besides the shown one whose whole editor state is kept. */
export const KEPT_EDITOR_STATES = 3;

export interface LeftDocument<State, Scroll> {
  /** The text as it was left; the entry holds only for this text. */
  text: string;
  history: EditorHistory;
  /** The whole editor state, while the document is among the last few left. */
  state: State | null;
  scroll: Scroll | null;
}

export class DocumentStates<State, Scroll> {
  /** In the order the documents were left, the latest last. */
  private entries = new Map<string, LeftDocument<State, Scroll>>();

  constructor(private readonly keptStates = KEPT_EDITOR_STATES) {}

  /** Keeps what the editor had of document `id` on leaving it. */
  leave(id: string, left: LeftDocument<State, Scroll>): void {
    this.entries.delete(id);
    this.entries.set(id, left);
    let withState = 0;
    for (const [, entry] of [...this.entries].reverse()) {
      if (entry.state === null) continue;
      if (++withState > this.keptStates) {
        entry.state = null;
        entry.scroll = null;
      }
    }
  }

  /** What was kept of document `id` if its text is still `text`; the entry is handed over either way. */
  enter(id: string, text: string): LeftDocument<State, Scroll> | null {
    const entry = this.entries.get(id);
    this.entries.delete(id);
    return entry && entry.text.length === text.length && entry.text === text ? entry : null;
  }

  /** Forgets every document but those in `open` (a closed tab's state goes with it). */
  keepOnly(open: readonly string[]): void {
    if (this.entries.size === 0) return;
    const ids = new Set(open);
    for (const id of this.entries.keys()) if (!ids.has(id)) this.entries.delete(id);
  }
}
