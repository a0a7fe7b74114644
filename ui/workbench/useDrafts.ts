// Keeps a draft of every document with unsaved text (drafts.ts): written
// DRAFT_DELAY_MS after the last edit of that document, and never later than
// DRAFT_MAX_WAIT_MS after the first edit not yet written while typing goes
// on, so that a crash loses at most the last 300 ms of typing. The
// keystroke itself only schedules; the write runs in a timer and in the
// backend. A document that is saved, closed or
// renamed has its draft removed. Writes of one draft never overtake each
// other: the next waits for the one in flight. When the window closes, the
// drafts still waiting for their timer are written at once, from the tabs
// as they are then (typed keys the last render does not show yet included).

import { useCallback, useEffect, useRef } from "react";
import { onBeforeClose } from "../platform/beforeClose";
import { DRAFTS_FAILED, draftOf, needsDraft, type Drafts, type DraftStore } from "../documents/drafts";
import type { OpenFile } from "../documents/openFile";

export const DRAFT_DELAY_MS = 100;
export const DRAFT_MAX_WAIT_MS = 200;

/**
 * `openFiles` is the rendered list; `currentTabs`, when given, gives the
 * list as it is at the moment the window closes.
 */
export function useDrafts(store: DraftStore, openFiles: readonly OpenFile[], currentTabs?: () => readonly OpenFile[]): Drafts {
  const storeRef = useRef(store);
  storeRef.current = store;
  /** The text each draft on disk (or on its way there) holds. */
  const kept = useRef(new Map<string, string>());
  /** Drafts to write (a tab) or remove (null) at the next flush. */
  const pending = useRef(new Map<string, OpenFile | null>());
  const inFlight = useRef(new Set<string>());
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const waitingSince = useRef(0);
  /** Called once no draft is waiting or being written. */
  const whenIdle = useRef<(() => void)[]>([]);

  const flush = useCallback(() => {
    clearTimeout(timer.current);
    timer.current = undefined;
    for (const [name, tab] of [...pending.current]) {
      if (inFlight.current.has(name)) continue;
      pending.current.delete(name);
      inFlight.current.add(name);
      storeRef.current
        .store(name, tab === null ? null : draftOf(tab))
        .catch((error: unknown) => console.error(DRAFTS_FAILED, name, error))
        .finally(() => {
          inFlight.current.delete(name);
          if (pending.current.has(name)) flush();
          if (pending.current.size === 0 && inFlight.current.size === 0) {
            for (const resolve of whenIdle.current.splice(0)) resolve();
          }
        });
    }
  }, []);

  const sync = useCallback(
    (tabs: readonly OpenFile[]) => {
      const wanted = new Map<string, OpenFile>();
      // A tab still loading has its draft read, not yet its text: leave that draft be.
      const waiting = new Set<string>();
      for (const tab of tabs) {
        if (needsDraft(tab)) wanted.set(tab.id, tab);
        if (tab.loading) waiting.add(tab.id);
      }
      let removals = false;
      for (const name of [...kept.current.keys()]) {
        if (wanted.has(name) || waiting.has(name)) continue;
        kept.current.delete(name);
        pending.current.set(name, null);
        removals = true;
      }
      let edits = false;
      for (const [name, tab] of wanted) {
        if (kept.current.get(name) === tab.content) continue;
        kept.current.set(name, tab.content);
        pending.current.set(name, tab);
        edits = true;
      }
      if (removals && !edits) {
        flush();
        return;
      }
      if (!edits) return;
      const now = Date.now();
      if (timer.current === undefined) waitingSince.current = now;
      clearTimeout(timer.current);
      const wait = Math.min(DRAFT_DELAY_MS, Math.max(0, waitingSince.current + DRAFT_MAX_WAIT_MS - now));
      timer.current = setTimeout(flush, wait);
    },
    [flush],
  );

  const latestTabs = useRef(openFiles);
  const currentTabsRef = useRef(currentTabs);
  currentTabsRef.current = currentTabs;
  useEffect(() => {
    latestTabs.current = openFiles;
    sync(openFiles);
  }, [openFiles, sync]);

  useEffect(() => () => clearTimeout(timer.current), []);

  useEffect(
    () =>
      onBeforeClose(() => {
        sync(currentTabsRef.current?.() ?? latestTabs.current);
        flush();
        if (pending.current.size === 0 && inFlight.current.size === 0) return Promise.resolve();
        return new Promise((resolve) => whenIdle.current.push(resolve));
      }),
    [sync, flush],
  );

  return {
    adopt: useCallback(
      (drafts) => {
        for (const [name, text] of drafts) if (!kept.current.has(name)) kept.current.set(name, text);
        sync(latestTabs.current);
      },
      [sync],
    ),
  };
}
