import { render } from "@testing-library/react";
import FindHighlights, { splitIntoBlocks } from "./FindHighlights";

function marks(container: HTMLElement) {
  return [...container.querySelectorAll("mark")].map((m) => [m.textContent, m.hasAttribute("data-current")]);
}

describe("FindHighlights", () => {
  it("keeps the whole text in order, with the current piece marked", () => {
    const { container } = render(<FindHighlights text="one Two two" searchTerm="two" currentOffset={8} />);
    expect(container.textContent).toBe("one Two two ");
    expect(marks(container)).toEqual([
      ["Two", false],
      ["two", true],
    ]);
  });

  it("shows no current highlight for an occurrence inside another piece", () => {
    const { container } = render(<FindHighlights text="aaaa" searchTerm="aa" currentOffset={1} />);
    expect(marks(container)).toEqual([
      ["aa", false],
      ["aa", false],
    ]);
  });

  it("finds the same pieces across block boundaries as in one piece of text", () => {
    const text = Array.from({ length: 350 }, (_, i) => `line ${i} aaa`).join("\n");
    const { container } = render(<FindHighlights text={text} searchTerm="aa" currentOffset={text.lastIndexOf("aaa")} />);
    expect(container.textContent).toBe(`${text} `);
    expect(container.querySelectorAll("mark")).toHaveLength(350);
    expect(container.querySelector("mark[data-current]")?.previousSibling?.textContent).toMatch(/line 349 $/);
  });

  it.each([
    ["", 2, [""]],
    ["a\nb", 2, ["a\nb"]],
    ["a\nb\n", 2, ["a\nb\n", ""]],
    ["a\nb\nc\nd\ne", 2, ["a\nb\n", "c\nd\n", "e"]],
  ])("splits %j into blocks of %i lines", (text, lines, blocks) => {
    expect(splitIntoBlocks(text, lines).map((b) => b.text)).toEqual(blocks);
    expect(splitIntoBlocks(text, lines).map((b) => b.start)).toEqual(
      blocks.map((_, i) => blocks.slice(0, i).join("").length),
    );
  });
});
