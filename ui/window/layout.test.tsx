import { fireEvent, render, screen } from "@testing-library/react";
import Resizer from "../editor/views/Resizer";
import { resizedEditorWidthPct, resizedTocWidth, shownFontSize, zoomedIn, zoomedOut, zoomReset } from "./layout";

describe("zoom", () => {
  it.each([
    [16, 18, 14],
    [32, 32, 30],
    [12, 14, 12],
  ])("from %i: in %i, out %i", (size, bigger, smaller) => {
    expect(zoomedIn(size)).toBe(bigger);
    expect(zoomedOut(size)).toBe(smaller);
  });

  it("resets to 16", () => expect(zoomReset()).toBe(16));

  it.each([
    [14, false, 14],
    [14, true, 18],
    [20, true, 20],
  ])("font %i in zen mode %s shows as %i", (size, zen, shown) => {
    expect(shownFontSize(size, zen)).toBe(shown);
  });
});

describe("resizer limits", () => {
  it.each([
    [256, -1000, 150],
    [256, 1000, 600],
    [256, 44, 300],
  ])("outline %i moved by %i is %i", (width, delta, result) => {
    expect(resizedTocWidth(width, delta)).toBe(result);
  });

  it.each([
    [50, -5000, 1000, 10],
    [50, 5000, 1000, 90],
    [50, 100, 1000, 60],
    [50, 10, 0, 50],
  ])("editor at %i%% moved by %i of %i pixels is %i%%", (pct, delta, available, result) => {
    expect(resizedEditorWidthPct(pct, delta, available)).toBeCloseTo(result);
  });
});

describe("Resizer", () => {
  it("reports movement while dragging and restores the page afterwards", () => {
    const onResize = vi.fn();
    render(<Resizer onResize={onResize} />);
    const strip = screen.getByRole("separator");
    fireEvent.mouseDown(strip, { clientX: 100 });
    expect(document.body).toHaveClass("select-none");
    fireEvent.mouseMove(window, { clientX: 100, movementX: 5 });
    fireEvent.mouseMove(window, { clientX: 110 });
    fireEvent.mouseMove(window, { clientX: 110 });
    fireEvent.mouseMove(window, { clientX: 104 });
    fireEvent.mouseUp(window);
    fireEvent.mouseMove(window, { clientX: 200 });
    expect(onResize.mock.calls).toEqual([[5], [10], [-6]]);
    expect(document.body).not.toHaveClass("select-none");
  });
});
