// The file flows bound to the native host: dialogs, paths and the backend's
// file commands. The application component supplies its tab state through
// `DocumentState`; the returned operations are stable across renders and
// always act on the latest state.

import { useLayoutEffect, useMemo, useRef } from "react";
import { invoke } from "../platform/bridge";
import { dialog, paths } from "../platform/services";
import {
  closeTabAt,
  closeTabs,
  openDocuments,
  openDroppedPaths,
  saveActiveDocument,
  saveDocument,
  type Caret,
  type DocumentToSave,
  type FlowHost,
} from "./fileFlows";
import { withRecentFile } from "./recentFiles";
import type { CloseMode, TabsState } from "./tabModel";

export interface DocumentState {
  /** The tab list and active index as they are now, not as of the last render. */
  tabs(): TabsState;
  /** `editorText` and `currentPath` as they are now. */
  editing(): { text: string; path: string | null };
  commit(state: TabsState, enter?: Caret): void;
  saved(id: string, path: string, text: string): void;
  updateRecentFiles(update: (list: string[]) => string[]): void;
}

export interface DocumentFlows {
  openDocuments(path?: string, line?: number): Promise<void>;
  saveActiveDocument(): Promise<string | null>;
  /** Saves a document that may not be the active one (autosave when leaving a tab). */
  saveDocument(doc: DocumentToSave): Promise<string | null>;
  closeTabAt(index: number): Promise<void>;
  closeTabs(mode: CloseMode, index: number): Promise<void>;
  openDroppedPaths(paths: string[]): Promise<void>;
  addRecentFile(path: string): void;
  clearRecentFiles(): void;
  /**
   * True while a close waits on its question or its save. Autosave holds
   * off meanwhile: a document whose owner is about to answer no must not be
   * written while the question is open.
   */
  isClosing(): boolean;
}

export function useDocumentFlows(state: DocumentState): DocumentFlows {
  const latest = useRef(state);
  useLayoutEffect(() => {
    latest.current = state;
  });

  return useMemo(() => {
    let closing = 0;
    const whileClosing = async (close: () => Promise<void>) => {
      closing += 1;
      try {
        await close();
      } finally {
        closing -= 1;
      }
    };
    const addRecentFile = (path: string) => latest.current.updateRecentFiles((list) => withRecentFile(list, path));
    const host: FlowHost = {
      dialog,
      paths,
      readFile: (path) => invoke<string>("open_file", { path }),
      writeFile: (path, content) => invoke("save_file", { path, content }),
      tabs: () => latest.current.tabs(),
      editing: () => latest.current.editing(),
      commit: (s, enter) => latest.current.commit(s, enter),
      saved: (id, path, text) => latest.current.saved(id, path, text),
      addRecentFile,
    };
    return {
      openDocuments: (path, line) => openDocuments(host, path, line),
      saveActiveDocument: () => saveActiveDocument(host),
      saveDocument: (doc) => saveDocument(host, doc),
      closeTabAt: (index) => whileClosing(() => closeTabAt(host, index)),
      closeTabs: (mode, index) => whileClosing(() => closeTabs(host, mode, index)),
      openDroppedPaths: (dropped) => openDroppedPaths(host, dropped),
      addRecentFile,
      clearRecentFiles: () => latest.current.updateRecentFiles(() => []),
      isClosing: () => closing > 0,
    };
  }, []);
}
