import { afterNextFrame } from "./afterNextFrame";

describe("afterNextFrame", () => {
  let frames: FrameRequestCallback[];

  beforeEach(() => {
    vi.useFakeTimers();
    frames = [];
    vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
  });

  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  /** Whether the pause is over once `steps` ran. */
  async function over(steps: () => Promise<void>): Promise<boolean> {
    let done = false;
    void afterNextFrame().then(() => (done = true));
    await steps();
    return done;
  }

  const wait = (ms: number) => async () => {
    await vi.advanceTimersByTimeAsync(ms);
  };

  it.each<[string, DocumentVisibilityState, (draw: () => void) => Promise<void>, boolean]>([
    ["waits for a frame of a shown page however many timers run meanwhile", "visible", wait(900), false],
    [
      "goes on just after the frame",
      "visible",
      async (draw) => {
        draw();
        await vi.advanceTimersByTimeAsync(0);
      },
      true,
    ],
    ["goes on without a frame that never comes", "visible", wait(1000), true],
    ["does not wait for frames on a hidden page", "hidden", wait(0), true],
  ])("%s", async (_, visibility, steps, expected) => {
    vi.spyOn(document, "visibilityState", "get").mockReturnValue(visibility);
    const draw = () => frames.splice(0).forEach((frame) => frame(performance.now()));
    expect(await over(() => steps(draw))).toBe(expected);
  });
});
