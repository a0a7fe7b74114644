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

/**
 * Pause in editing after which the tab list is written: long enough that the
 * write does not land while the preview of the last edit is on its way.
 */
export const TABS_WRITE_DELAY_MS = 1000;
/** Longest time an edit waits to be written while editing goes on. */
export const TABS_WRITE_MAX_WAIT_MS = 2000;

interface Stored {
  openFiles: readonly OpenFile[];
  activeFileIndex: number;
}

/** Each record's JSON, kept while the record lives: records are replaced, never changed. */
const recordJson = new WeakMap<OpenFile, string>();

/** Strings at least this long have their JSON kept between writes. */
const LONG_STRING = 4096;
/**
 * JSON of the long strings of the records last written. A record replaced
 * for a caret move or an edit keeps the other texts it holds (the saved
 * text, the other tabs' texts), which need not be escaped again.
 */
let longStringJson = new Map<string, string>();

function recordToJson(record: OpenFile, strings: Map<string, string>): string {
  const fields: string[] = [];
  for (const [key, value] of Object.entries(record)) {
    if (value === undefined) continue;
    let json: string;
    if (typeof value === "string" && value.length >= LONG_STRING) {
      json = longStringJson.get(value) ?? JSON.stringify(value);
      strings.set(value, json);
    } else {
      json = JSON.stringify(value);
    }
    fields.push(`${JSON.stringify(key)}:${json}`);
  }
  return `{${fields.join(",")}}`;
}

/** The same text as JSON.stringify(openFiles), serializing only what was not seen before. */
export function serializeTabs(openFiles: readonly OpenFile[]): string {
  const strings = new Map<string, string>();
  const parts = openFiles.map((record) => {
    let json = recordJson.get(record);
    if (json === undefined) {
      json = recordToJson(record, strings);
      recordJson.set(record, json);
    } else {
      for (const value of Object.values(record)) {
        const known = typeof value === "string" ? longStringJson.get(value) : undefined;
        if (known !== undefined) strings.set(value as string, known);
      }
    }
    return json;
  });
  longStringJson = strings;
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
