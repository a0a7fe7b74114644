import { renderHook } from "@testing-library/react";
import { useStableCallbacks } from "./useStableCallbacks";

describe("useStableCallbacks", () => {
  it("keeps one object across renders whose operations run the latest closures with their arguments", () => {
    const calls: string[] = [];
    const { result, rerender } = renderHook(
      ({ tag }) => useStableCallbacks({ say: (word: string) => calls.push(`${tag} ${word}`) }),
      {
        initialProps: { tag: "first" },
      },
    );
    const stable = result.current;
    stable.say("a");
    rerender({ tag: "second" });
    expect(result.current).toBe(stable);
    expect(result.current.say).toBe(stable.say);
    stable.say("b");
    expect(calls).toEqual(["first a", "second b"]);
  });
});
