import { act, fireEvent, render, screen } from "@testing-library/react";
import OutlinePanel, { OUTLINE_LOADER_MS, OUTLINE_ROW_PX } from "./OutlinePanel";

describe("OutlinePanel", () => {
  afterEach(() => vi.useRealTimers());

  it("draws the first list at once, indented by level, with full text as tooltip", () => {
    render(<OutlinePanel markdown={"# One\n## Two\n### Three"} onItemClick={() => {}} width={256} />);
    const buttons = screen.getAllByRole("button");
    expect(buttons.map((b) => b.textContent)).toEqual(["One", "Two", "Three"]);
    expect(buttons[2]).toHaveAttribute("title", "Three");
    expect(buttons.map((b) => b.className.match(/\bpl-\d+/)?.[0])).toEqual(["pl-2", "pl-5", "pl-8"]);
    expect(buttons[0]).toHaveClass("font-medium");
    expect(buttons[2]).toHaveClass("text-xs");
    expect(screen.queryByText("Navigation")).toBeNull();
    expect(screen.getByRole("complementary")).toHaveStyle({ width: "256px" });
  });

  it("shows the empty message under the title", () => {
    render(<OutlinePanel markdown="#### deep" onItemClick={() => {}} width={200} />);
    expect(screen.getByText("Navigation")).toBeInTheDocument();
    expect(screen.getByText("No headings found.")).toBeInTheDocument();
  });

  it("reports id and line of a clicked entry", () => {
    const onItemClick = vi.fn();
    render(<OutlinePanel markdown={"text\n# A\n\n## B"} onItemClick={onItemClick} width={200} />);
    fireEvent.click(screen.getByText("B"));
    expect(onItemClick).toHaveBeenCalledWith("heading-1", 3);
  });

  it("shows the loader for a while after the text changes, then the new list", () => {
    vi.useFakeTimers();
    const { rerender } = render(<OutlinePanel markdown="# Old" onItemClick={() => {}} width={200} />);
    rerender(<OutlinePanel markdown="# New" onItemClick={() => {}} width={200} />);
    expect(screen.getByTestId("outline-loader")).toBeInTheDocument();
    expect(screen.getByText("Navigation")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "New" })).toBeNull();
    act(() => vi.advanceTimersByTime(OUTLINE_LOADER_MS - 1));
    expect(screen.queryByRole("button", { name: "New" })).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole("button", { name: "New" })).toBeVisible();
    expect(screen.queryByTestId("outline-loader")).toBeNull();
  });

  it("draws only the entries in and near sight of a long outline, following its scrolling", () => {
    const markdown = Array.from({ length: 5000 }, (_, i) => `## H${i}`).join("\n");
    render(<OutlinePanel markdown={markdown} onItemClick={() => {}} width={200} />);
    const nav = screen.getByRole("navigation");
    const shown = () => screen.getAllByRole("button").map((b) => b.textContent);
    expect(shown()[0]).toBe("H0");
    expect(shown().length).toBeLessThan(200);
    expect((nav.firstElementChild as HTMLElement).style.height).toBe(`${5000 * OUTLINE_ROW_PX}px`);
    nav.scrollTop = 3000 * OUTLINE_ROW_PX;
    fireEvent.scroll(nav);
    expect(shown()).toContain("H3000");
    expect(shown()).not.toContain("H0");
  });
});
