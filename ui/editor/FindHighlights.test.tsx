import { act, render } from "@testing-library/react";
import FindHighlights, { markPieces } from "./FindHighlights";

function Layer(props: { text: string; searchTerm: string; currentOffset: number }) {
  return (
    <div data-testid="layer">
      <FindHighlights fontSize={10} {...props} />
    </div>
  );
}

const marks = (container: HTMLElement) =>
  [...container.querySelectorAll("mark")].map((m) => [m.textContent, m.hasAttribute("data-current")]);

describe("markPieces", () => {
  it.each([
    // range, pieces inside it and the current one
    [0, 11, [["Two", false], ["two", true]]],
    [5, 11, [["two", true]]],
    [0, 6, []],
  ])("marks the pieces wholly inside %i..%i", (start, end, expected) => {
    const { container } = render(<p>{markPieces("one Two two", start, end, [4, 8], 3, 8)}</p>);
    expect(container.textContent).toBe("one Two two".slice(start, end));
    expect(marks(container)).toEqual(expected);
  });

  it("gives an occurrence inside another piece no current highlight", () => {
    const { container } = render(<p>{markPieces("aaaa", 0, 4, [0, 2], 2, 1)}</p>);
    expect(marks(container)).toEqual([
      ["aa", false],
      ["aa", false],
    ]);
  });
});

describe("FindHighlights", () => {
  const viewport = { height: 0 };
  beforeAll(() => {
    Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => viewport.height });
  });
  afterAll(() => {
    delete (HTMLElement.prototype as { clientHeight?: number }).clientHeight;
  });

  it("draws the lines near the viewport with their pieces", () => {
    viewport.height = 160;
    const text = Array.from({ length: 1000 }, (_, i) => `line ${i} aaa`).join("\n");
    const { container } = render(<Layer text={text} searchTerm="aa" currentOffset={text.indexOf("line 3 ") + 7} />);
    const shown = container.querySelector("mark")!.parentElement!;
    // Rows of 16 px: two viewports of 10 rows below the top, nothing above it.
    expect(shown.textContent).toBe(`${text.split("\n").slice(0, 21).join("\n")}\n`);
    expect(shown.style.top).toBe("0px");
    expect(marks(container)).toHaveLength(21);
    expect(container.querySelector("mark[data-current]")?.previousSibling?.textContent).toMatch(/line 3 $/);
  });

  it("draws the lines around a scrolled viewport at their row", () => {
    viewport.height = 160;
    const text = Array.from({ length: 1000 }, (_, i) => `line ${i}`).join("\n");
    const { getByTestId, container } = render(<Layer text={text} searchTerm="line" currentOffset={-1} />);
    const layer = getByTestId("layer");
    Object.defineProperty(layer, "scrollTop", { value: 1600 });
    act(() => void layer.dispatchEvent(new Event("scroll")));
    const shown = container.querySelector("mark")!.parentElement!;
    expect(shown.style.top).toBe(`${90 * 16}px`);
    expect(shown.textContent!.startsWith("line 90\n")).toBe(true);
    expect(shown.textContent!.endsWith("line 120\n")).toBe(true);
  });
});
