// The interface's list of calls held to the host's tables, as the host wrote
// them into bridgeContract.generated.ts. The checks are the compiler's: on a
// disagreement tsc fails here and names the calls. The module itself is
// checked against the host's tables by the backend's test BridgeContract.

import type { BridgeCalls } from "./backend";
import type { HostCommands, HostServices } from "./bridgeContract.generated";

type CallName = keyof BridgeCalls;
type HostCalls = HostCommands & HostServices;
type ArgKeys<N extends CallName> = BridgeCalls[N]["args"] extends undefined ? never : keyof BridgeCalls[N]["args"];
type Same<A, B> = [A] extends [B] ? ([B] extends [A] ? true : false) : false;

/** `true` when there is no name in `Names`; else a type that names them, to which `true` cannot be given. */
type NoneOf<Names> = [Names] extends [never] ? true : { disagreeing: Names };

describe("the bridge's contract", () => {
  it("has the page call only what the host answers, with the argument keys the host reads", () => {
    type Disagreeing = {
      [N in CallName]: N extends keyof HostCalls ? (Same<ArgKeys<N>, HostCalls[N]> extends true ? never : N) : N;
    }[CallName];
    const agreed: NoneOf<Disagreeing> = true;
    expect(agreed).toBe(true);
  });

  it("has the page know every backend command", () => {
    const agreed: NoneOf<Exclude<keyof HostCommands, CallName>> = true;
    expect(agreed).toBe(true);
  });
});
