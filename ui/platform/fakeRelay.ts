// A fake of the host's relay for tests: answers each bridge request through
// `answer` (a failure's code is "failed" unless it names one), and sends host
// events to the page.

import { BRIDGE_EVENT, BRIDGE_REPLY, BRIDGE_REQUEST } from "./bridgeContract.generated";
import type { ErrorCode } from "./bridgeErrors";

export function relay(answer: (cmd: string, args: unknown) => { ok: boolean; value: unknown; code?: ErrorCode }) {
  const onRequest = (e: Event) => {
    const { id, cmd, args } = JSON.parse((e as CustomEvent<string>).detail);
    const { ok, value, code = "failed" } = answer(cmd, args);
    const reply = ok ? { id, ok, value } : { id, ok, value, code };
    document.dispatchEvent(new CustomEvent(BRIDGE_REPLY, { detail: JSON.stringify(reply) }));
  };
  document.addEventListener(BRIDGE_REQUEST, onRequest);
  return () => document.removeEventListener(BRIDGE_REQUEST, onRequest);
}

export function emitHostEvent(event: string, payload: unknown): void {
  document.dispatchEvent(new CustomEvent(BRIDGE_EVENT, { detail: JSON.stringify({ event, payload }) }));
}
