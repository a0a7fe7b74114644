import type { PreviewPlace } from "../documents/outline";
import { HEADING_MARGIN_PX, scrollToPlace } from "./scrollToPlace";

/**
 * A pane 200 pixels high showing 3000 pixels of document, its top at 50 on
 * the page and scrolled by 400; the heading "a" is 1000 pixels into the
 * document and "b" 2000.
 */
function preview() {
  const scroller = document.createElement("div");
  scroller.innerHTML = '<div><h2 id="a">A</h2><h2 id="b">B</h2></div>';
  document.body.append(scroller);
  Object.defineProperty(scroller, "scrollHeight", { value: 3000 });
  Object.defineProperty(scroller, "clientHeight", { value: 200 });
  scroller.scrollTop = 400;
  const top: Record<string, number> = { a: 1000, b: 2000 };
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    const pageTop = this === scroller ? 50 : 50 + top[this.id] - scroller.scrollTop;
    return { top: pageTop } as DOMRect;
  });
  return { scroller, content: scroller.firstElementChild! };
}

afterEach(() => {
  vi.restoreAllMocks();
  document.body.innerHTML = "";
});

const A = { line: 10, id: "a" };
const B = { line: 30, id: "b" };

describe("scrolling the preview to a line's place", () => {
  it.each<[string, PreviewPlace, number]>([
    ["a heading's line: the heading at the top", { line: 10, lines: 50, above: A, below: B }, 1000 - HEADING_MARGIN_PX],
    [
      "a line between two headings: in proportion, in the middle",
      { line: 15, lines: 50, above: A, below: B },
      1250 - 100,
    ],
    ["a line after the last heading: towards the end", { line: 40, lines: 50, above: B, below: null }, 2500 - 100],
    ["a line before the first heading: from the start", { line: 5, lines: 50, above: null, below: A }, 500 - 100],
    [
      "a heading the preview does not have: from the start",
      { line: 5, lines: 50, above: { line: 0, id: "gone" }, below: A },
      500 - 100,
    ],
    ["a place at the very top", { line: 0, lines: 50, above: null, below: A }, 0],
  ])("%s", (_, place, top) => {
    const { scroller, content } = preview();
    scrollToPlace(scroller, content, place);
    expect(scroller.scrollTop).toBe(top);
  });
});
