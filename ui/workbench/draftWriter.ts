// When the drafts of the open documents are written (drafts.ts), apart
// from React so that its timing can be followed step by step.
//
// A change is written DRAFT_DELAY_MS after typing pauses, and never later
// than DRAFT_MAX_WAIT_MS after the first change not yet written, however
// long typing goes on: a crash loses at most the last few hundred
// milliseconds. The key only marks the draft as changed; the draft is built
// and sent in a timer, and written by the backend off the window's thread.
// One draft has at most one write in flight, and the next one sends the
// text as it is then, so the newest text always wins.
//
// A write that fails (the state folder full, read-only or gone) is kept
// waiting and tried again: after a back-off that grows from DRAFT_RETRY_MS
// to DRAFT_RETRY_MAX_MS, and at the next change. Meanwhile `onProblem` has
// the backend's reason, and null again once no unsaved text is left
// unwritten.

import { errorText } from "../documents/fileMessages";
import { DRAFTS_FAILED, draftOf, needsDraft, type DraftStore } from "../documents/drafts";
import type { OpenFile } from "../documents/openFile";

export const DRAFT_DELAY_MS = 100;
export const DRAFT_MAX_WAIT_MS = 200;
export const DRAFT_RETRY_MS = 1000;
export const DRAFT_RETRY_MAX_MS = 30000;

export interface DraftWriter {
  /** Brings the drafts in line with `tabs`: changed texts are written soon, drafts no tab needs removed at once. */
  sync(tabs: readonly OpenFile[]): void;
  /** Takes note of drafts on disk already (read at start), with their texts. */
  adopt(drafts: ReadonlyMap<string, string>): void;
  /** Sends every waiting draft now; resolves once each has answered, written or not. */
  flushNow(): Promise<void>;
  dispose(): void;
}

export function createDraftWriter(store: () => DraftStore, onProblem: (reason: string | null) => void): DraftWriter {
  /** The text each draft on disk (or on its way there) holds. */
  const kept = new Map<string, string>();
  /** Drafts to write (a tab) or remove (null) at the next flush. */
  const pending = new Map<string, OpenFile | null>();
  const inFlight = new Set<string>();
  /** Drafts whose last write failed, each waiting for its retry: the reason, or null for a removal. */
  const failed = new Map<string, string | null>();
  let timer: ReturnType<typeof setTimeout> | undefined;
  let waitingSince = 0;
  let retryTimer: ReturnType<typeof setTimeout> | undefined;
  let retryDelay = DRAFT_RETRY_MS;
  let problem: string | null = null;
  /** Called once nothing is in flight and nothing waits but failed drafts. */
  let whenIdle: (() => void)[] = [];

  const report = () => {
    const reasons = [...failed.values()].filter((reason): reason is string => reason !== null);
    const next = reasons.at(-1) ?? null;
    if (next === problem) return;
    problem = next;
    onProblem(next);
  };

  const checkIdle = () => {
    if (inFlight.size > 0 || [...pending.keys()].some((name) => !failed.has(name))) return;
    for (const resolve of whenIdle.splice(0)) resolve();
  };

  const retryLater = () => {
    if (retryTimer !== undefined) return;
    retryTimer = setTimeout(() => {
      retryTimer = undefined;
      flush();
    }, retryDelay);
    retryDelay = Math.min(retryDelay * 2, DRAFT_RETRY_MAX_MS);
  };

  const written = (name: string) => {
    inFlight.delete(name);
    failed.delete(name);
    if (failed.size === 0) {
      clearTimeout(retryTimer);
      retryTimer = undefined;
      retryDelay = DRAFT_RETRY_MS;
    }
    if (pending.has(name)) flush();
    report();
    checkIdle();
  };

  const notWritten = (name: string, tab: OpenFile | null, error: unknown) => {
    console.error(DRAFTS_FAILED, name, error);
    inFlight.delete(name);
    // A newer text that came meanwhile takes this one's place in the retry.
    if (!pending.has(name)) pending.set(name, tab);
    failed.set(name, pending.get(name) === null ? null : errorText(error));
    retryLater();
    report();
    checkIdle();
  };

  function flush() {
    clearTimeout(timer);
    timer = undefined;
    for (const [name, tab] of [...pending]) {
      if (inFlight.has(name)) continue;
      pending.delete(name);
      inFlight.add(name);
      store()
        .store(name, tab === null ? null : draftOf(tab))
        .then(
          () => written(name),
          (error: unknown) => notWritten(name, tab, error),
        );
    }
  }

  const sync = (tabs: readonly OpenFile[]) => {
    const wanted = new Map<string, OpenFile>();
    // A tab still loading has its draft read, not yet its text: leave that draft be.
    const waiting = new Set<string>();
    for (const tab of tabs) {
      if (needsDraft(tab)) wanted.set(tab.id, tab);
      if (tab.loading) waiting.add(tab.id);
    }
    let removals = false;
    for (const name of [...kept.keys()]) {
      if (wanted.has(name) || waiting.has(name)) continue;
      kept.delete(name);
      pending.set(name, null);
      // Saved or closed: its text no longer waits to be kept.
      if (failed.has(name)) failed.set(name, null);
      removals = true;
    }
    let edits = false;
    for (const [name, tab] of wanted) {
      if (kept.get(name) === tab.content) continue;
      kept.set(name, tab.content);
      pending.set(name, tab);
      edits = true;
    }
    if (removals) report();
    if (removals && !edits) {
      flush();
      return;
    }
    if (!edits) return;
    const now = Date.now();
    if (timer === undefined) waitingSince = now;
    clearTimeout(timer);
    timer = setTimeout(flush, Math.min(DRAFT_DELAY_MS, Math.max(0, waitingSince + DRAFT_MAX_WAIT_MS - now)));
  };

  return {
    sync,
    adopt(drafts) {
      for (const [name, text] of drafts) if (!kept.has(name)) kept.set(name, text);
    },
    flushNow() {
      flush();
      return new Promise((resolve) => {
        whenIdle.push(resolve);
        checkIdle();
      });
    },
    dispose() {
      clearTimeout(timer);
      clearTimeout(retryTimer);
      whenIdle = [];
    },
  };
}
