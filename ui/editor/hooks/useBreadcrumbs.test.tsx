import { act, renderHook } from "@testing-library/react";
import { BREADCRUMBS_DELAY_MS, useBreadcrumbs } from "./useBreadcrumbs";

describe("useBreadcrumbs", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("shows the headings at once on entering, and after the caret rests on the text as it is then", () => {
    let text = "# One\nbody\n## Two\nbody";
    const { result } = renderHook(() => useBreadcrumbs(() => text));
    const titles = () => result.current.breadcrumbs.map((crumb) => crumb.title);
    act(() => result.current.showAt(text, 1));
    expect(titles()).toEqual(["One"]);
    act(() => result.current.followCaret(3));
    text = "# One\nbody\n## Renamed\nbody";
    act(() => vi.advanceTimersByTime(BREADCRUMBS_DELAY_MS - 1));
    expect(titles()).toEqual(["One"]);
    act(() => vi.advanceTimersByTime(1));
    expect(titles()).toEqual(["One", "Renamed"]);
  });
});
