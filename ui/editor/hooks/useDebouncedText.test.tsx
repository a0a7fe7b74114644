import { act, renderHook } from "@testing-library/react";
import { DEBOUNCED_TEXT_DELAY_MS, useDebouncedText } from "./useDebouncedText";

describe("useDebouncedText", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("follows typing once it pauses, each edit starting the pause again", () => {
    const { result } = renderHook(() => useDebouncedText("start"));
    act(() => result.current.settleSoon("a"));
    act(() => vi.advanceTimersByTime(DEBOUNCED_TEXT_DELAY_MS - 1));
    act(() => result.current.settleSoon("ab"));
    act(() => vi.advanceTimersByTime(DEBOUNCED_TEXT_DELAY_MS - 1));
    expect(result.current.debouncedText).toBe("start");
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.debouncedText).toBe("ab");
  });

  it("takes an entered document at once and drops the edit still waiting", () => {
    const { result } = renderHook(() => useDebouncedText("start"));
    act(() => result.current.settleSoon("typed in the tab left"));
    act(() => result.current.settleNow("the tab entered"));
    expect(result.current.debouncedText).toBe("the tab entered");
    act(() => vi.advanceTimersByTime(DEBOUNCED_TEXT_DELAY_MS));
    expect(result.current.debouncedText).toBe("the tab entered");
  });
});
