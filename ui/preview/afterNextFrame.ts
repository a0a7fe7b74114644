// The pause between two slices of the preview's long work. A chain of
// zero-delay timers does not let the page be drawn: the engine runs the next
// timer before it draws, so a job cut into slices held the page until its
// last slice. Waiting for an animation frame lets the page draw, and keys be
// handled, between any two slices. A page that is not being drawn (a hidden
// window) gets no frames, so a timer stands in for one after a while.

/** How long a slice waits for a frame before it goes on anyway. */
const NO_FRAME_MS = 100;

/** Resolves just after the page's next frame, or after a while when no frame comes. */
export function afterNextFrame(): Promise<void> {
  return new Promise((resolve) => {
    const fallback = setTimeout(resolve, NO_FRAME_MS);
    requestAnimationFrame(() => {
      clearTimeout(fallback);
      setTimeout(resolve, 0);
    });
  });
}
