// The editor's own undo history: a list of text snapshots (at most 100) and a
// redo list. A snapshot is where an undo step starts: the change that starts
// a step keeps the text as it was before that change, so the change and the
// keys typed after it are taken back together; the text typed since the
// latest snapshot is the step in progress. Only the newest entry of each list
// is kept whole; every older one is stored as the patch that turns its
// successor back into it, so a history of a large document costs the size of
// its edits, not 100 copies of it. Working out a patch compares two versions
// of the whole document (a few milliseconds for a book), so a snapshot taken
// while typing keeps the entry below it whole until a task of its own after
// the key's.

import { applyPatch, diffText, type TextPatch } from "../../documents/textDiff";

export const HISTORY_LIMIT = 100;
/** A change this long after the one before it starts a new undo step. */
export const SNAPSHOT_INTERVAL_MS = 1500;
/** A change of more than this many characters at once (a paste) is an undo step of its own. */
export const SNAPSHOT_LENGTH_STEP = 10;

/** What a change typed or pasted into the editor did. */
export interface TypedChange {
  /** Where it was made, in the text before it. */
  at: number;
  /** The text it inserted; empty for a deletion. */
  typed: string;
  /** Whether it replaced (or deleted) a selection. */
  replacedSelection: boolean;
}

const startsWord = (before: string, { at, typed }: TypedChange) =>
  typed !== "" && !/\s/.test(typed.charAt(0)) && /[ \t\n]/.test(before.charAt(at - 1));

class TextStack {
  private top: string | null = null;
  /** The entry below the top, whole until its patch is worked out (settle). */
  private below: string | null = null;
  /** older[i] turns entry i + 1 back into entry i. */
  private older: TextPatch[] = [];
  private settling: ReturnType<typeof setTimeout> | undefined;

  get size(): number {
    if (this.top === null) return 0;
    return this.older.length + (this.below === null ? 1 : 2);
  }

  peek(): string | null {
    return this.top;
  }

  push(text: string): void {
    if (this.top !== null) {
      this.settle();
      this.below = this.top;
      this.settling = setTimeout(() => this.settle(), 0);
    }
    this.top = text;
  }

  pop(): string | null {
    const text = this.top;
    if (text === null) return null;
    if (this.below !== null) {
      this.top = this.below;
      this.below = null;
    } else {
      const patch = this.older.pop();
      this.top = patch ? applyPatch(text, patch) : null;
    }
    return text;
  }

  dropOldest(): void {
    if (this.older.length > 0) this.older.shift();
    else if (this.below !== null) this.below = null;
    else this.top = null;
  }

  clear(): void {
    this.top = null;
    this.below = null;
    this.older = [];
  }

  /** Stores the entry below the top as its patch. */
  private settle(): void {
    clearTimeout(this.settling);
    if (this.below === null || this.top === null) return;
    this.older.push(diffText(this.top, this.below));
    this.below = null;
  }
}

export class EditorHistory {
  private snapshots = new TextStack();
  private redoList = new TextStack();
  /** When the history last changed: a snapshot, or a change typed. */
  private lastChangeAt = 0;

  constructor(text: string, now: number) {
    this.reset(text, now);
  }

  /** A value from outside: the history becomes that one text. */
  reset(text: string, now: number): void {
    this.snapshots.clear();
    this.redoList.clear();
    this.snapshots.push(text);
    this.lastChangeAt = now;
  }

  get latest(): string {
    return this.snapshots.peek() ?? "";
  }

  get size(): number {
    return this.snapshots.size;
  }

  get redoSize(): number {
    return this.redoList.size;
  }

  /** Pushes `text` unless it equals the latest snapshot. */
  push(text: string, now: number, clearRedo: boolean): void {
    if (text === this.snapshots.peek()) return;
    this.snapshots.push(text);
    if (this.snapshots.size > HISTORY_LIMIT) this.snapshots.dropOldest();
    if (clearRedo) this.redoList.clear();
    this.lastChangeAt = now;
  }

  /**
   * A change typed or pasted, which turned `before` into `text`. One that
   * starts a new undo step keeps `before` as a snapshot: the first change
   * after a pause, one that replaced a selection, the first letter of a word
   * after a space or line break, and a large one: a large insertion (a
   * paste) also ends its step.
   */
  recordTyping(before: string, text: string, now: number, change: TypedChange): void {
    const largeInsertion = change.typed.length > SNAPSHOT_LENGTH_STEP;
    const large = largeInsertion || before.length - text.length + change.typed.length > SNAPSHOT_LENGTH_STEP;
    if (
      now - this.lastChangeAt > SNAPSHOT_INTERVAL_MS ||
      change.replacedSelection ||
      large ||
      startsWord(before, change)
    ) {
      this.push(before, now, true);
    }
    if (largeInsertion) this.push(text, now, true);
    this.redoList.clear();
    this.lastChangeAt = now;
  }

  /** The text after an undo of `current`, or null when there is nothing to undo. */
  undo(current: string): string | null {
    if (current !== this.latest) {
      this.redoList.push(current);
      return this.latest;
    }
    if (this.snapshots.size <= 1) return null;
    this.redoList.push(this.snapshots.pop()!);
    return this.latest;
  }

  /** The text after a redo, or null when the redo list is empty. */
  redo(now: number): string | null {
    const text = this.redoList.pop();
    if (text === null) return null;
    this.push(text, now, false);
    return text;
  }
}
