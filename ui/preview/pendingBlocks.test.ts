import { finishPending, takeBatch, type Span } from "./pendingBlocks";
import type { Block } from "./renderPreview";

const DIAGRAM = '<pre><code class="language-mermaid">graph TD; A</code></pre>';

/** Blocks 100 pixels tall, one under the other from `top`; `hidden` ones show nothing, `diagrams` hold one. */
function column(count: number, { top = 0, hidden = [] as number[], diagrams = [] as number[] } = {}) {
  const blocks: Block[] = Array.from({ length: count }, (_, i) => ({
    html: diagrams.includes(i) ? `<p>${i}</p>${DIAGRAM}` : `<p>${i}</p>`,
    nodes: [],
    pending: true,
  }));
  const spans = new Map<Block, Span | null>(
    blocks.map((block, i) => [block, hidden.includes(i) ? null : { top: top + i * 100, bottom: top + i * 100 + 100 }]),
  );
  return { blocks, spanOf: (block: Block) => spans.get(block) ?? null };
}

const numbers = (blocks: readonly Block[]) => blocks.map((b) => Number(/<p>(\d+)/.exec(b.html)![1]));

describe("takeBatch", () => {
  it.each([
    [
      "the blocks in sight in document order, then the nearest around them",
      { top: 250, bottom: 480 },
      6,
      [],
      [2, 3, 4, 5, 1, 6],
    ],
    ["no more than the batch size, nearest first", { top: 250, bottom: 480 }, 2, [], [2, 3]],
    ["below before above when below is nearer", { top: 290, bottom: 390 }, 4, [], [2, 3, 4, 1]],
    ["the near ones when none is in sight", { top: 1050, bottom: 1250 }, 5, [], [9, 8]],
    ["none when the view is far past the last block", { top: 2000, bottom: 2500 }, 5, [], []],
    ["none when the view is far before the first block", { top: -900, bottom: -700 }, 5, [], []],
    ["the first blocks when the view starts above them", { top: -500, bottom: 150 }, 5, [], [0, 1, 2, 3, 4]],
    ["a diagram alone when it is nearest", { top: 250, bottom: 280 }, 5, [2], [2]],
    ["the blocks nearer than a diagram, leaving it for a batch of its own", { top: 250, bottom: 480 }, 5, [4], [2, 3]],
  ])("takes %s", (_, sight, size, diagrams, expected) => {
    const { blocks, spanOf } = column(10, { diagrams });
    const batch = takeBatch(blocks, sight, size, spanOf);
    expect(numbers(batch)).toEqual(expected);
    expect(numbers(blocks)).toEqual([...Array(10).keys()].filter((i) => !expected.includes(i)));
  });

  it("stops at a block that shows nothing", () => {
    const { blocks, spanOf } = column(10, { hidden: [4] });
    expect(numbers(takeBatch(blocks, { top: 250, bottom: 480 }, 9, spanOf))).toEqual([2, 3, 1, 0]);
  });
});

describe("finishPending", () => {
  /** A scroller showing 0 to 300 on screen, and a clock that only moves when a batch is finished. */
  function setting(count: number, diagrams: number[] = []) {
    const { blocks, spanOf } = column(count, { diagrams });
    const scroller = document.createElement("div");
    scroller.getBoundingClientRect = () => ({ top: 0, bottom: 300 }) as DOMRect;
    let now = 0;
    vi.spyOn(performance, "now").mockImplementation(() => now);
    const batches: number[][] = [];
    const finish = vi.fn(async (batch: Block[]) => {
      batches.push(numbers(batch));
      // Three milliseconds per formula block, fifty per diagram.
      now += batch.reduce((sum, block) => sum + (block.html.includes("mermaid") ? 50 : 3), 0);
      for (const block of batch) block.pending = false;
      return true;
    });
    return { blocks, spanOf, scroller, batches, finish };
  }

  afterEach(() => vi.restoreAllMocks());

  it("finishes the near blocks a batch at a time, each batch as large as the last one's pace allows, a diagram alone", async () => {
    const { blocks, spanOf, scroller, batches, finish } = setting(12, [1]);
    finishPending(blocks, scroller, finish, spanOf);
    await vi.waitFor(() => expect(batches.flat()).toHaveLength(7));
    // Near is -300 to 600: blocks 0 to 6. Four at first, then as many as take
    // twelve milliseconds at three each; the diagram's pace changes nothing.
    expect(batches).toEqual([[0], [1], [2, 3, 4, 5], [6]]);
    expect(blocks.slice(7).every((block) => block.pending)).toBe(true);
  });

  it("goes on after a scroll brings more blocks near, and stops for good once a batch is stale or it is stopped", async () => {
    const { blocks, spanOf, scroller, batches, finish } = setting(30);
    const stop = finishPending(blocks, scroller, finish, spanOf);
    await vi.waitFor(() => expect(batches.flat()).toHaveLength(7));
    // Scrolled down a screen: 700 to 1000 on screen, near 400 to 1300.
    scroller.getBoundingClientRect = () => ({ top: 700, bottom: 1000 }) as DOMRect;
    scroller.dispatchEvent(new Event("scroll"));
    await vi.waitFor(() => expect(batches.flat()).toHaveLength(14));
    expect(batches.flat().slice(7)).toEqual([7, 8, 9, 10, 11, 12, 13]);
    stop();
    scroller.getBoundingClientRect = () => ({ top: 2000, bottom: 2300 }) as DOMRect;
    scroller.dispatchEvent(new Event("scroll"));
    await new Promise((resolve) => setTimeout(resolve, 200));
    expect(batches.flat()).toHaveLength(14);
  });

  it("drops the rest once finishing answers that the render was overtaken", async () => {
    const { blocks, spanOf, scroller, batches } = setting(10);
    const stale = vi.fn(async (batch: Block[]) => {
      batches.push(numbers(batch));
      return false;
    });
    finishPending(blocks, scroller, stale, spanOf);
    await vi.waitFor(() => expect(stale).toHaveBeenCalled());
    scroller.dispatchEvent(new Event("scroll"));
    await new Promise((resolve) => setTimeout(resolve, 200));
    expect(batches).toEqual([[0, 1, 2, 3]]);
  });
});
