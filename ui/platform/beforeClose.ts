// The window asks the page, just before it closes, to finish what must
// reach the disk; it waits for the returned promise (a short while at
// most). The host calls the page function by this name.
export const BEFORE_CLOSE_FUNCTION = "quilloryBeforeClose";

type BeforeCloseHost = Record<typeof BEFORE_CLOSE_FUNCTION, (() => Promise<void>) | undefined>;

/** Runs `finish` when the window is about to close; returns the function that stops it. */
export function onBeforeClose(finish: () => Promise<void>): () => void {
  const host = globalThis as unknown as BeforeCloseHost;
  host[BEFORE_CLOSE_FUNCTION] = finish;
  return () => {
    if (host[BEFORE_CLOSE_FUNCTION] === finish) host[BEFORE_CLOSE_FUNCTION] = undefined;
  };
}
