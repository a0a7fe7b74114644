// A fake of the host's relay for tests: answers each bridge request through
// `answer`, and sends host events to the page.

import { BRIDGE_EVENT, BRIDGE_REPLY, BRIDGE_REQUEST } from "./bridgeEvents";

export function relay(answer: (cmd: string, args: unknown) => { ok: boolean; value: unknown }) {
  const onRequest = (e: Event) => {
    const { id, cmd, args } = JSON.parse((e as CustomEvent<string>).detail);
    const { ok, value } = answer(cmd, args);
    document.dispatchEvent(new CustomEvent(BRIDGE_REPLY, { detail: JSON.stringify({ id, ok, value }) }));
  };
  document.addEventListener(BRIDGE_REQUEST, onRequest);
  return () => document.removeEventListener(BRIDGE_REQUEST, onRequest);
}

export function emitHostEvent(event: string, payload: unknown): void {
  document.dispatchEvent(new CustomEvent(BRIDGE_EVENT, { detail: JSON.stringify({ event, payload }) }));
}
