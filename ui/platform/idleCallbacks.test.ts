import { IDLE_SLICE_MS, installIdleCallbacks } from "./idleCallbacks";

describe("idle callbacks for an engine without them", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const host = () => ({ setTimeout: window.setTimeout.bind(window), clearTimeout: window.clearTimeout.bind(window) });

  it("calls back soon, with a deadline of a short slice that runs down", () => {
    const target = host() as Parameters<typeof installIdleCallbacks>[0];
    installIdleCallbacks(target);
    const left: number[] = [];
    target.requestIdleCallback!((deadline) => {
      left.push(deadline.timeRemaining());
      vi.advanceTimersByTime(IDLE_SLICE_MS / 2);
      left.push(deadline.timeRemaining());
      vi.advanceTimersByTime(IDLE_SLICE_MS);
      left.push(deadline.timeRemaining());
      expect(deadline.didTimeout).toBe(false);
    });
    expect(left).toEqual([]);
    vi.advanceTimersByTime(0);
    expect(left).toEqual([IDLE_SLICE_MS, IDLE_SLICE_MS / 2, 0]);
  });

  it("can be cancelled, and leaves an engine's own idle callbacks alone", () => {
    const target = host() as Parameters<typeof installIdleCallbacks>[0];
    installIdleCallbacks(target);
    const callback = vi.fn();
    target.cancelIdleCallback!(target.requestIdleCallback!(callback));
    vi.advanceTimersByTime(100);
    expect(callback).not.toHaveBeenCalled();

    const own = vi.fn();
    const native = { ...host(), requestIdleCallback: own, cancelIdleCallback: vi.fn() };
    installIdleCallbacks(native);
    expect(native.requestIdleCallback).toBe(own);
  });
});
