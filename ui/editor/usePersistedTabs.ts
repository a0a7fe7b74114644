// The tab list (with the full text of every open document) and the active
// index go to local storage at start and after every change, so unsaved
// text survives the window closing or the process being killed.

import { useEffect } from "react";
import { STORAGE_KEYS, type StateWriter } from "./persistence";
import type { OpenFile } from "./openFile";

export function usePersistedTabs(writer: StateWriter, openFiles: readonly OpenFile[], activeFileIndex: number): void {
  useEffect(() => {
    writer.write(STORAGE_KEYS.openFiles, JSON.stringify(openFiles));
  }, [writer, openFiles]);
  useEffect(() => {
    writer.write(STORAGE_KEYS.activeFileIndex, String(activeFileIndex));
  }, [writer, activeFileIndex]);
}
