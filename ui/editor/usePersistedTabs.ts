// The tab list (with the full text of every open document) and the active
// index go to local storage at start and after every change, so unsaved
// text survives the window closing or the process being killed.
//
// A tab list holding long documents takes tens of milliseconds to write, so
// edits of the text are written once typing pauses (and at least every
// TABS_WRITE_MAX_WAIT_MS while it goes on), and whatever is pending is
// written when the page goes away. Opening, closing, moving and switching
// tabs are written at once.

import { useEffect, useLayoutEffect, useRef } from "react";
import { STORAGE_KEYS, type StateWriter } from "./persistence";
import type { OpenFile } from "./openFile";

/** Pause in editing after which the tab list is written. */
export const TABS_WRITE_DELAY_MS = 300;
/** Longest time an edit waits to be written while editing goes on. */
export const TABS_WRITE_MAX_WAIT_MS = 2000;

interface Stored {
  openFiles: readonly OpenFile[];
  activeFileIndex: number;
}

/** Each record's JSON, kept while the record lives: records are replaced, never changed. */
const recordJson = new WeakMap<OpenFile, string>();

/** The same text as JSON.stringify(openFiles), serializing only records not seen before. */
export function serializeTabs(openFiles: readonly OpenFile[]): string {
  const parts = openFiles.map((record) => {
    let json = recordJson.get(record);
    if (json === undefined) {
      json = JSON.stringify(record);
      recordJson.set(record, json);
    }
    return json;
  });
  return `[${parts.join(",")}]`;
}

const sameTabs = (a: readonly OpenFile[], b: readonly OpenFile[]) =>
  a.length === b.length && a.every((record, i) => record.id === b[i].id);

export function usePersistedTabs(writer: StateWriter, openFiles: readonly OpenFile[], activeFileIndex: number): void {
  const writerRef = useRef(writer);
  const written = useRef<Stored | null>(null);
  const pending = useRef<Stored | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const waitingSince = useRef(0);
  const flush = useRef(() => {
    clearTimeout(timer.current);
    timer.current = undefined;
    const next = pending.current;
    pending.current = null;
    if (!next) return;
    const before = written.current;
    if (before?.openFiles !== next.openFiles) writerRef.current.write(STORAGE_KEYS.openFiles, serializeTabs(next.openFiles));
    if (before?.activeFileIndex !== next.activeFileIndex)
      writerRef.current.write(STORAGE_KEYS.activeFileIndex, String(next.activeFileIndex));
    written.current = next;
  });

  useLayoutEffect(() => {
    writerRef.current = writer;
  }, [writer]);

  useEffect(() => {
    pending.current = { openFiles, activeFileIndex };
    const before = written.current;
    const onlyEdits =
      before !== null && before.activeFileIndex === activeFileIndex && sameTabs(before.openFiles, openFiles);
    if (!onlyEdits) {
      flush.current();
      return;
    }
    const now = Date.now();
    if (timer.current === undefined) waitingSince.current = now;
    clearTimeout(timer.current);
    const wait = Math.min(TABS_WRITE_DELAY_MS, Math.max(0, waitingSince.current + TABS_WRITE_MAX_WAIT_MS - now));
    timer.current = setTimeout(() => flush.current(), wait);
  }, [openFiles, activeFileIndex]);

  useEffect(() => {
    const onLeave = () => flush.current();
    window.addEventListener("pagehide", onLeave);
    window.addEventListener("beforeunload", onLeave);
    return () => {
      window.removeEventListener("pagehide", onLeave);
      window.removeEventListener("beforeunload", onLeave);
      onLeave();
    };
  }, []);
}
