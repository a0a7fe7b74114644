// Where each line of the editor's text starts on screen, counted in visual
// rows (a long line wraps onto several). The gutter draws only the numbers
// near the viewport, so it needs the row of any line without laying out the
// whole text again on every key press: an edit re-counts only the lines it
// touched, and the offsets of the lines after it move by the edit's length.

import { commonPrefixLength, commonSuffixLength } from "./textDiff";

/** The number of visual rows of each line (at least 1), in order. */
export type RowCounter = (lines: readonly string[]) => number[];

export class LineLayout {
  private text = "";
  private starts: number[] = [0];
  private rows: number[] = [1];
  /** prefix[i] = rows before line i; rebuilt after a change when first read. */
  private prefix: Float64Array | null = null;

  constructor(private readonly countRows: RowCounter) {}

  get lineCount(): number {
    return this.starts.length;
  }

  get totalRows(): number {
    const prefix = this.prefixRows();
    return prefix[prefix.length - 1];
  }

  /** Counts every line again (a new width or font size). */
  reset(text: string): void {
    this.text = text;
    this.starts = [0];
    for (let nl = text.indexOf("\n"); nl >= 0; nl = text.indexOf("\n", nl + 1)) this.starts.push(nl + 1);
    this.rows = this.countRows(this.starts.map((_, i) => this.lineText(i)));
    this.prefix = null;
  }

  /** Follows an edit: only the lines between the unchanged head and tail are counted again. */
  update(next: string): void {
    const prev = this.text;
    if (next === prev) return;
    const head = commonPrefixLength(prev, next);
    const tail = commonSuffixLength(prev, next, head);
    const first = this.lineOfOffset(head);
    const lastOld = this.lineOfOffset(prev.length - tail);
    // The end of the last touched line (its line feed, or the text's end) lies in the unchanged tail.
    const oldEnd = lastOld + 1 < this.starts.length ? this.starts[lastOld + 1] - 1 : prev.length;
    const delta = next.length - prev.length;
    const newEnd = oldEnd + delta;

    const newStarts = [this.starts[first]];
    for (let nl = next.indexOf("\n", newStarts[0]); nl >= 0 && nl < newEnd; nl = next.indexOf("\n", nl + 1)) {
      newStarts.push(nl + 1);
    }
    const lines = newStarts.map((start, k) => next.slice(start, k + 1 < newStarts.length ? newStarts[k + 1] - 1 : newEnd));

    this.starts = this.starts
      .slice(0, first)
      .concat(newStarts, this.starts.slice(lastOld + 1).map((start) => start + delta));
    this.rows = this.rows.slice(0, first).concat(this.countRows(lines), this.rows.slice(lastOld + 1));
    this.text = next;
    this.prefix = null;
  }

  /** Offset of the first character of `line`. */
  lineStart(line: number): number {
    return this.starts[line];
  }

  lineText(line: number): string {
    const end = line + 1 < this.starts.length ? this.starts[line + 1] - 1 : this.text.length;
    return this.text.slice(this.starts[line], end);
  }

  /** The line holding `offset`. */
  lineOfOffset(offset: number): number {
    return lastAtMost(this.starts, offset);
  }

  rowsBefore(line: number): number {
    return this.prefixRows()[line];
  }

  rowCount(line: number): number {
    return this.rows[line];
  }

  /** The line that covers visual row `row` (clamped to the text). */
  lineAtRow(row: number): number {
    const prefix = this.prefixRows();
    return Math.min(lastAtMost(prefix, row), this.starts.length - 1);
  }

  private prefixRows(): Float64Array {
    if (!this.prefix) {
      const prefix = new Float64Array(this.rows.length + 1);
      for (let i = 0; i < this.rows.length; i++) prefix[i + 1] = prefix[i] + this.rows[i];
      this.prefix = prefix;
    }
    return this.prefix;
  }
}

/** The last index whose value is at most `value` in an ascending list (0 when none is). */
function lastAtMost(sorted: ArrayLike<number>, value: number): number {
  let lo = 0;
  let hi = sorted.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (sorted[mid] <= value) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}
