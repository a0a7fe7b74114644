import { takeBatch, type Span } from "./pendingBlocks";
import type { Block } from "./renderPreview";

/** Blocks 100 pixels tall, one under the other from `top`; `hidden` ones show nothing. */
function column(count: number, top = 0, hidden: number[] = []) {
  const blocks: Block[] = Array.from({ length: count }, (_, i) => ({ html: `<p>${i}</p>`, nodes: [], pending: true }));
  const spans = new Map<Block, Span | null>(blocks.map((block, i) => [block, hidden.includes(i) ? null : { top: top + i * 100, bottom: top + i * 100 + 100 }]));
  return { blocks, spanOf: (block: Block) => spans.get(block) ?? null };
}

describe("takeBatch", () => {
  it.each([
    ["the blocks in view, from the first one reaching into it", 10, { top: 250, bottom: 480 }, 5, ["2", "3", "4"]],
    ["no more than the batch size", 10, { top: 250, bottom: 980 }, 2, ["2", "3"]],
    ["none when the view is past the last block", 10, { top: 2000, bottom: 2500 }, 5, []],
    ["none when the view is before the first block", 10, { top: -500, bottom: -10 }, 5, []],
    ["the first blocks when the view starts above them", 10, { top: -500, bottom: 150 }, 5, ["0", "1"]],
  ])("takes %s", (_, count, view, size, expected) => {
    const { blocks, spanOf } = column(count);
    const batch = takeBatch(blocks, view, size, spanOf);
    expect(batch.map((b) => b.html.replace(/\D/g, ""))).toEqual(expected);
    expect(blocks).toHaveLength(count - expected.length);
  });

  it("stops at a block that shows nothing", () => {
    const { blocks, spanOf } = column(10, 0, [4]);
    expect(takeBatch(blocks, { top: 250, bottom: 980 }, 9, spanOf).map((b) => b.html)).toEqual(["<p>2</p>", "<p>3</p>"]);
  });
});
