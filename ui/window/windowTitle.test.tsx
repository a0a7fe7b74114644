import { renderHook } from "@testing-library/react";
import { composeWindowTitle, useWindowTitle } from "./windowTitle";

describe("composeWindowTitle", () => {
  it.each<[string | null, boolean, string]>([
    ["/home/ana/notes.md", false, "notes.md - Quillory"],
    ["/home/ana/notes.md", true, "notes.md • - Quillory"],
    ["C:\\docs\\plan.md", true, "plan.md • - Quillory"],
    [null, false, "Quillory"],
    [null, true, "Quillory •"],
  ])("%j dirty=%s → %s", (path, dirty, title) => {
    expect(composeWindowTitle(path, dirty)).toBe(title);
  });
});

describe("useWindowTitle", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("sets the title 100 ms after the last change, only when it differs", () => {
    const setTitle = vi.fn(() => Promise.resolve());
    const { rerender } = renderHook(({ path, dirty }) => useWindowTitle(path, dirty, setTitle), {
      initialProps: { path: null as string | null, dirty: false },
    });
    vi.advanceTimersByTime(200);
    expect(setTitle).not.toHaveBeenCalled();

    rerender({ path: "/a/notes.md", dirty: false });
    vi.advanceTimersByTime(60);
    rerender({ path: "/a/notes.md", dirty: true });
    vi.advanceTimersByTime(60);
    expect(setTitle).not.toHaveBeenCalled();
    vi.advanceTimersByTime(40);
    expect(setTitle).toHaveBeenCalledExactlyOnceWith("notes.md • - Quillory");

    rerender({ path: "/a/notes.md", dirty: false });
    vi.advanceTimersByTime(100);
    expect(setTitle).toHaveBeenLastCalledWith("notes.md - Quillory");
    expect(setTitle).toHaveBeenCalledTimes(2);
  });
});
