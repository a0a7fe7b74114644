// Counts the visual rows of editor lines by laying them out in a hidden
// mirror that has the text area's font, padding and wrapping. Most lines of a
// Markdown document are short printable ASCII in a monospace font; a line
// whose characters all fit in the width is one row without asking the layout
// engine, so only long or non-ASCII lines are laid out.

import type { RowCounter } from "./lineLayout";

const PRINTABLE_ASCII = /^[\x20-\x7e]*$/;
const PROBE_CHARS = 64;
const CALIBRATION_ROWS = 100;

export interface RowMeasure {
  count: RowCounter;
  /** Height of one visual row inside a block of text, in CSS pixels (0 when nothing is laid out). */
  rowHeight: number;
}

export function createRowMeasure(mirror: HTMLElement): RowMeasure {
  const probe = document.createElement("span");
  probe.textContent = "0".repeat(PROBE_CHARS);
  const block = document.createElement("div");
  block.textContent = Array(CALIBRATION_ROWS).fill("0").join("\n");
  mirror.replaceChildren(probe, block);
  const charWidth = probe.getBoundingClientRect().width / PROBE_CHARS;
  const rowHeight = block.getBoundingClientRect().height / CALIBRATION_ROWS;
  const style = getComputedStyle(mirror);
  const contentWidth = mirror.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  mirror.replaceChildren();

  const count: RowCounter = (lines) => {
    const rows = new Array<number>(lines.length).fill(1);
    if (rowHeight <= 0) return rows;
    const measured: [number, HTMLDivElement][] = [];
    lines.forEach((line, i) => {
      if (line.length * charWidth <= contentWidth - 0.5 && PRINTABLE_ASCII.test(line)) return;
      const div = document.createElement("div");
      div.textContent = line === "" ? " " : line;
      measured.push([i, div]);
    });
    if (measured.length === 0) return rows;
    const batch = document.createDocumentFragment();
    for (const [, div] of measured) batch.append(div);
    mirror.replaceChildren(batch);
    for (const [i, div] of measured) rows[i] = Math.max(1, Math.round(div.getBoundingClientRect().height / rowHeight));
    mirror.replaceChildren();
    return rows;
  };
  return { count, rowHeight };
}
