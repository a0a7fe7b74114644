// The pause between two slices of the preview's long work. A chain of
// zero-delay timers does not let the page be drawn: the engine runs the next
// timer before it draws, so a job cut into slices held the page until its
// last slice. Waiting for an animation frame lets the page draw, and keys be
// handled, between any two slices. A slice must not go on before the frame
// while the page is shown: a change made while a slow frame is being drawn
// asks for another, and changes coming faster than frames would keep the page
// from ever showing one. A hidden page draws no frames, so there a timer
// stands in for one, and also in case a frame never comes.

/** How long a slice waits for a frame of a shown page before it goes on anyway. */
const NO_FRAME_MS = 1000;

/** Resolves just after the page's next frame; at once (after a timer) when the page is hidden. */
export function afterNextFrame(): Promise<void> {
  return new Promise((resolve) => {
    if (document.visibilityState === "hidden") {
      setTimeout(resolve, 0);
      return;
    }
    const fallback = setTimeout(resolve, NO_FRAME_MS);
    requestAnimationFrame(() => {
      clearTimeout(fallback);
      setTimeout(resolve, 0);
    });
  });
}
