// The tab list and the active index go to local storage at start and after
// every change, so the tabs come back at the next start. The records are
// stored without their texts: a document's text is read from its file at
// start and its unsaved text is kept as a draft by the backend (useDrafts),
// so the list stays a few hundred bytes a tab, whatever the documents hold,
// and is written at once. A write that would store what is stored already
// is skipped.

import { useEffect, useLayoutEffect, useRef } from "react";
import { STORAGE_KEYS, storedRecord, type StateWriter } from "../documents/persistence";
import type { OpenFile } from "../documents/openFile";

/** The stored form of the list: its records without their texts. */
export function serializeTabs(openFiles: readonly OpenFile[]): string {
  return JSON.stringify(openFiles.map(storedRecord));
}

export function usePersistedTabs(writer: StateWriter, openFiles: readonly OpenFile[], activeFileIndex: number): void {
  const writerRef = useRef(writer);
  const written = useRef<{ tabs: string | null; index: number | null }>({ tabs: null, index: null });

  useLayoutEffect(() => {
    writerRef.current = writer;
  }, [writer]);

  useEffect(() => {
    const tabs = serializeTabs(openFiles);
    if (tabs !== written.current.tabs && writerRef.current.write(STORAGE_KEYS.openFiles, tabs))
      written.current.tabs = tabs;
  }, [openFiles]);

  useEffect(() => {
    if (
      activeFileIndex !== written.current.index &&
      writerRef.current.write(STORAGE_KEYS.activeFileIndex, String(activeFileIndex))
    )
      written.current.index = activeFileIndex;
  }, [activeFileIndex]);
}
