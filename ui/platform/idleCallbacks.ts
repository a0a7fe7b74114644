// Idle callbacks for an engine without them. WebKitGTK has none, and the
// editor library then parses a long document in the background in slices of
// 100 ms, long enough to hold up the keys typed meanwhile. Given idle
// callbacks whose deadline is a few milliseconds, it works in short slices
// between the keys. Imported first, before the editor library is loaded,
// since the library looks for them once, as it loads.

/** How long a callback is told it may run. */
export const IDLE_SLICE_MS = 8;

type IdleHost = Pick<Window, "setTimeout" | "clearTimeout"> &
  Partial<Pick<Window, "requestIdleCallback" | "cancelIdleCallback">>;

export function installIdleCallbacks(host: IdleHost): void {
  if (typeof host.requestIdleCallback === "function") return;
  host.requestIdleCallback = (callback) =>
    host.setTimeout(() => {
      const end = performance.now() + IDLE_SLICE_MS;
      callback({ didTimeout: false, timeRemaining: () => Math.max(0, end - performance.now()) });
    }, 0);
  host.cancelIdleCallback = (handle) => host.clearTimeout(handle);
}

installIdleCallbacks(window);
