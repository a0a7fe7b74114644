// The file flows bound to the native host: dialogs, paths and the backend's
// file commands. The application component supplies its tab state through
// `DocumentState`; the returned operations are stable across renders and
// always act on the latest state.

import { useLayoutEffect, useMemo, useRef } from "react";
import { readAnyText, writeText } from "../platform/diskFiles";
import { writeInDocumentEncoding, type EncodedSaveHost } from "../documents/encodedSave";
import { dialog, diskFiles, paths, type DiskVersion } from "../platform/backend";
import {
  closeTabAt,
  closeTabs,
  openDocuments,
  openDroppedPaths,
  openLinkedDocument,
  saveActiveDocument,
  saveActiveDocumentAs,
  saveDocument,
  type FlowHost,
} from "../documents/fileFlows";
import type { Caret } from "../documents/caretPlacement";
import type { DocumentToSave, SaveOrigin } from "../documents/documentFiles";
import { fileChangedMessage, FILE_CHANGED_BUTTONS, FILE_CHANGED_TITLE } from "../documents/fileMessages";
import { withRecentFile } from "../documents/recentFiles";
import type { DiskNotice } from "../documents/openFile";
import type { CloseMode, TabsState } from "../documents/tabModel";

export interface DocumentState {
  /** The tab list and active index as they are now, not as of the last render. */
  tabs(): TabsState;
  /** `editorText` and `currentPath` as they are now. */
  editing(): { text: string; path: string | null };
  commit(state: TabsState, enter?: Caret): void;
  saved(id: string, path: string, text: string, version: DiskVersion): void;
  noteDisk(id: string, notice: DiskNotice): void;
  updateRecentFiles(update: (list: string[]) => string[]): void;
}

export interface DocumentFlows {
  openDocuments(path?: string, line?: number): Promise<void>;
  /** Opens a path given on the command line; one that does not exist yet opens as a new document. */
  openFromCommandLine(path: string): Promise<void>;
  /** "autosave" never asks and never replaces a file changed on disk; its failures are shown once per file. */
  saveActiveDocument(origin?: SaveOrigin): Promise<string | null>;
  saveActiveDocumentAs(): Promise<string | null>;
  /** Saves a document that may not be the active one (autosave when leaving a tab). */
  saveDocument(doc: DocumentToSave, origin?: SaveOrigin): Promise<string | null>;
  /** Resolves once the writes of `path` under way have finished. */
  writesSettled(path: string): Promise<void>;
  closeTabAt(index: number): Promise<void>;
  closeTabs(mode: CloseMode, index: number): Promise<void>;
  /** Opens a dropped document; dropped pictures go to `addPictures` when a document is active. */
  openDroppedPaths(paths: string[], addPictures?: (paths: readonly string[]) => Promise<void>): Promise<void>;
  /** Opens the document a preview link leads to, at its heading `anchor`; false when it could not be read (the user was told). */
  openLinkedDocument(path: string, anchor?: string): Promise<boolean>;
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
    const writing = new Map<string, Promise<unknown>>();
    // Files named on the command line open one after the other, in the order given.
    let commandLineOpens = Promise.resolve();
    const encodedSave: EncodedSaveHost = {
      openFiles: () => latest.current.tabs().openFiles,
      write: writeText,
      ask: (message, options) => dialog.ask(message, options),
      dropEncoding: (path) => {
        const state = latest.current.tabs();
        const openFiles = state.openFiles.map((tab) => {
          if (tab.path !== path || tab.encoding === undefined) return tab;
          const { encoding: _dropped, ...utf8 } = tab;
          return utf8;
        });
        latest.current.commit({ openFiles, activeFileIndex: state.activeFileIndex });
      },
    };
    const host: FlowHost = {
      dialog,
      paths,
      readFile: (path) => readAnyText(path),
      writeFile: (path, content, expected) => {
        const write = writeInDocumentEncoding(encodedSave, path, content, expected);
        const settled = write.catch(() => undefined);
        writing.set(path, settled);
        void settled.then(() => writing.get(path) === settled && writing.delete(path));
        return write;
      },
      confirmOverwrite: async (name) =>
        (await dialog.choose(fileChangedMessage(name), {
          title: FILE_CHANGED_TITLE,
          kind: "warning",
          buttons: FILE_CHANGED_BUTTONS,
        })) === "Overwrite",
      noteDisk: (id, notice) => latest.current.noteDisk(id, notice),
      folderExists: diskFiles.folderExists,
      autosaveFailuresShown: new Set(),
      tabs: () => latest.current.tabs(),
      editing: () => latest.current.editing(),
      commit: (s, enter) => latest.current.commit(s, enter),
      saved: (id, path, text, version) => latest.current.saved(id, path, text, version),
      addRecentFile,
    };
    return {
      openDocuments: (path, line) => openDocuments(host, path, { line }),
      openFromCommandLine: (path) => {
        const opened = commandLineOpens.then(() => openDocuments(host, path, { missingIsNew: true }));
        commandLineOpens = opened.catch(() => undefined);
        return opened;
      },
      saveActiveDocument: (origin) => saveActiveDocument(host, origin),
      openLinkedDocument: (path, anchor) => openLinkedDocument(host, path, anchor),
      saveActiveDocumentAs: () => saveActiveDocumentAs(host),
      saveDocument: (doc, origin) => saveDocument(host, doc, origin),
      writesSettled: async (path) => {
        await writing.get(path);
      },
      closeTabAt: (index) => whileClosing(() => closeTabAt(host, index)),
      closeTabs: (mode, index) => whileClosing(() => closeTabs(host, mode, index)),
      openDroppedPaths: (dropped, addPictures) => openDroppedPaths(host, dropped, addPictures),
      addRecentFile,
      clearRecentFiles: () => latest.current.updateRecentFiles(() => []),
      isClosing: () => closing > 0,
    };
  }, []);
}
