import { memo } from "react";
import type { ReactNode } from "react";
import { highlightOffsets } from "./find";

export interface FindHighlightsProps {
  /** The editor text, drawn transparent so only the highlight backgrounds show. */
  text: string;
  searchTerm: string;
  /** Offset of the current occurrence, or -1. */
  currentOffset: number;
}

const MARK = "rounded-sm text-transparent transition-colors duration-200";
const OTHER = `${MARK} bg-accent/40`;
const CURRENT = `${MARK} bg-amber-500/60 ring-1 ring-amber-500`;

// The text is drawn in blocks of lines so that a keystroke or a step to the
// next occurrence redraws one or two blocks, not every highlight of a long
// document. A term never holds a line break, so no piece spans two blocks and
// matching block by block finds the same pieces as matching the whole text.
const LINES_PER_BLOCK = 100;

interface Block {
  start: number;
  text: string;
}

export function splitIntoBlocks(text: string, linesPerBlock: number = LINES_PER_BLOCK): Block[] {
  const blocks: Block[] = [];
  let start = 0;
  let lines = 0;
  for (let nl = text.indexOf("\n"); nl >= 0; nl = text.indexOf("\n", nl + 1)) {
    if (++lines < linesPerBlock) continue;
    blocks.push({ start, text: text.slice(start, nl + 1) });
    start = nl + 1;
    lines = 0;
  }
  blocks.push({ start, text: text.slice(start) });
  return blocks;
}

/** The offset inside the block, or -1 when it lies elsewhere (so other blocks keep their props). */
function localOffset(offset: number, block: Block): number {
  const local = offset - block.start;
  return local >= 0 && local < block.text.length ? local : -1;
}

const HighlightBlock = memo(function HighlightBlock({
  text,
  searchTerm,
  currentOffset,
}: FindHighlightsProps) {
  const nodes: ReactNode[] = [];
  let from = 0;
  for (const offset of highlightOffsets(text, searchTerm)) {
    if (offset > from) nodes.push(text.slice(from, offset));
    from = offset + searchTerm.length;
    const current = offset === currentOffset;
    nodes.push(
      <mark key={offset} className={current ? CURRENT : OTHER} data-current={current || undefined}>
        {text.slice(offset, from)}
      </mark>,
    );
  }
  nodes.push(text.slice(from));
  return <span>{nodes}</span>;
});

/**
 * The content of the editor's highlight layer. The layer must share the text
 * area's font, padding and wrapping so the pieces line up with its text.
 */
function FindHighlights({ text, searchTerm, currentOffset }: FindHighlightsProps) {
  return (
    <>
      {splitIntoBlocks(text).map((block, i) => (
        <HighlightBlock
          key={i}
          text={block.text}
          searchTerm={searchTerm}
          currentOffset={localOffset(currentOffset, block)}
        />
      ))}
      {/* Gives a final empty line the same height as in the text area. */}{" "}
    </>
  );
}

export default memo(FindHighlights);
