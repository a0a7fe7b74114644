import { renderHook } from "@testing-library/react";
import { useAutosave, type AutosaveOptions } from "./useAutosave";

describe("useAutosave", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup(initial: Partial<AutosaveOptions>) {
    const save = vi.fn();
    let changes = true;
    const props: AutosaveOptions = {
      enabled: true,
      intervalSeconds: 10,
      currentPath: "/a.md",
      isDirty: false,
      hasChanges: () => changes,
      save,
      ...initial,
    };
    const hook = renderHook((p: AutosaveOptions) => useAutosave(p), { initialProps: props });
    return { save, hook, props, setChanges: (c: boolean) => (changes = c) };
  }

  it("writes one full interval after the edit that made the document dirty", () => {
    const { save, hook, props } = setup({ isDirty: false });
    vi.advanceTimersByTime(7000);
    hook.rerender({ ...props, isDirty: true });
    vi.advanceTimersByTime(9999);
    expect(save).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(save).toHaveBeenCalledTimes(1);
  });

  it("skips a tick without changes", () => {
    const { save, setChanges } = setup({ isDirty: true });
    setChanges(false);
    vi.advanceTimersByTime(30000);
    expect(save).not.toHaveBeenCalled();
  });

  it.each<[string, Partial<AutosaveOptions>]>([
    ["untitled documents", { currentPath: null, isDirty: true }],
    ["autosave switched off", { enabled: false, isDirty: true }],
  ])("never writes %s", (_, options) => {
    const { save } = setup(options);
    vi.advanceTimersByTime(60000);
    expect(save).not.toHaveBeenCalled();
  });

  it("follows a new interval and stops when unmounted", () => {
    const { save, hook, props } = setup({ isDirty: true });
    hook.rerender({ ...props, intervalSeconds: 2 });
    vi.advanceTimersByTime(2000);
    expect(save).toHaveBeenCalledTimes(1);
    hook.unmount();
    vi.advanceTimersByTime(10000);
    expect(save).toHaveBeenCalledTimes(1);
  });
});
