// The interface's only way into the native host. Calls and events travel as
// JSON strings in DOM custom events between this page and a relay script the
// host injects into an isolated world; only that relay can reach the host.

import { BRIDGE_EVENT, BRIDGE_REPLY, BRIDGE_REQUEST } from "./bridgeContract.generated";
import { BridgeError, errorCodeOf } from "./bridgeErrors";

export type InvokeArgs = object;

interface Reply {
  id: number;
  ok: boolean;
  value: unknown;
  /** A failure's kind. */
  code?: string;
}

interface HostEvent {
  event: string;
  payload: unknown;
}

type Pending = { resolve: (value: unknown) => void; reject: (error: Error) => void };

const pending = new Map<number, Pending>();
const listeners = new Map<string, Map<number, (payload: unknown) => void>>();
let nextId = 1;
let installed = false;

function install(): void {
  if (installed) return;
  installed = true;
  document.addEventListener(BRIDGE_REPLY, (e) => {
    const reply = JSON.parse((e as CustomEvent<string>).detail) as Reply;
    const call = pending.get(reply.id);
    if (!call) return;
    pending.delete(reply.id);
    if (reply.ok) call.resolve(reply.value);
    else {
      const text = typeof reply.value === "string" ? reply.value : JSON.stringify(reply.value);
      call.reject(new BridgeError(text, errorCodeOf(reply.code)));
    }
  });
  document.addEventListener(BRIDGE_EVENT, (e) => {
    const { event, payload } = JSON.parse((e as CustomEvent<string>).detail) as HostEvent;
    for (const handler of [...(listeners.get(event)?.values() ?? [])]) handler(payload);
  });
}

/**
 * A lone UTF-16 surrogate (pasted from a broken source) has no UTF-8 form,
 * and the host refuses a request holding one. JSON.stringify writes a lone
 * surrogate, and only a lone one, as an escape from \ud800 to \udfff; an
 * escape not itself escaped (an even run of backslashes before it) becomes
 * U+FFFD, which takes the same one code unit in the text.
 */
const LONE_SURROGATE_ESCAPE = /(?<!\\)((?:\\\\)*)\\ud[89a-f][0-9a-f]{2}/g;

/** The JSON of `value` as the host accepts it: lone surrogates replaced by U+FFFD. */
export function requestJson(value: unknown): string {
  const json = JSON.stringify(value);
  return json.includes("\\ud") ? json.replace(LONE_SURROGATE_ESCAPE, "$1\\ufffd") : json;
}

/**
 * Sends one call to the host and resolves with its answer; rejects with a
 * BridgeError, the host's error text and its code. The names and their
 * types are the backend client's.
 */
export function invoke<T>(cmd: string, args: InvokeArgs = {}): Promise<T> {
  install();
  const id = nextId++;
  return new Promise<T>((resolve, reject) => {
    pending.set(id, { resolve: resolve as (v: unknown) => void, reject });
    document.dispatchEvent(new CustomEvent(BRIDGE_REQUEST, { detail: requestJson({ id, cmd, args }) }));
  });
}

/**
 * Hands every host event named `event` to `handler` until the returned
 * function is called. Only local: telling the host someone listens is the
 * backend client's `listen`.
 */
export function onHostEvent(event: string, handler: (payload: unknown) => void): () => void {
  install();
  const id = nextId++;
  let byId = listeners.get(event);
  if (!byId) {
    byId = new Map();
    listeners.set(event, byId);
  }
  byId.set(id, handler);
  return () => listeners.get(event)?.delete(id);
}
