// Everything the application component needs for files in one call: the
// flows, the tab list in local storage, the window title, autosave, the
// command-line and drop events, the text-field menu and the restore of the
// remembered file at start.

import { useEffect, useLayoutEffect, useRef } from "react";
import { invoke } from "../platform/bridge";
import { contextMenu, window as appWindow } from "../platform/services";
import type { OpenFile } from "./openFile";
import type { StateWriter } from "./persistence";
import { restoreRememberedFile } from "./startup";
import { useAutosave } from "./useAutosave";
import { useDocumentFlows, type DocumentFlows, type DocumentState } from "./useDocumentFlows";
import { useHostFileEvents } from "./useHostFileEvents";
import { usePersistedTabs } from "./usePersistedTabs";
import { useTextFieldContextMenu } from "./useTextFieldContextMenu";
import { useWindowTitle } from "./windowTitle";

export interface FileOperationsOptions extends DocumentState {
  writer: StateWriter;
  openFiles: readonly OpenFile[];
  activeFileIndex: number;
  currentPath: string | null;
  isDirty: boolean;
  autoSaveEnabled: boolean;
  autoSaveInterval: number;
  /** The editor's text differs from `lastSavedText` now. */
  hasUnsavedText(): boolean;
  /** The remembered file of the start-up plan, read once after the first paint. */
  restorePath: string | null;
  /** The Welcome preference as local storage gave it at start. */
  showWelcomeOnStartup: boolean;
}

export function useFileOperations(options: FileOperationsOptions): DocumentFlows {
  const flows = useDocumentFlows(options);
  usePersistedTabs(options.writer, options.openFiles, options.activeFileIndex);
  useWindowTitle(options.currentPath, options.isDirty, appWindow.setTitle);
  useAutosave({
    enabled: options.autoSaveEnabled,
    intervalSeconds: options.autoSaveInterval,
    currentPath: options.currentPath,
    isDirty: options.isDirty,
    hasChanges: () => !flows.isClosing() && options.hasUnsavedText(),
    save: () => void flows.saveActiveDocument(),
  });
  useHostFileEvents({
    cliOpen: (path) => void flows.openDocuments(path),
    drop: (paths) => void flows.openDroppedPaths(paths),
  });
  useTextFieldContextMenu(contextMenu.popupEditMenu);

  const latest = useRef(options);
  useLayoutEffect(() => {
    latest.current = options;
  });
  const restored = useRef(false);
  useEffect(() => {
    const { restorePath, showWelcomeOnStartup, writer } = latest.current;
    if (restored.current || restorePath === null) return;
    restored.current = true;
    const host = {
      readFile: (path: string) => invoke<string>("open_file", { path }),
      tabs: () => latest.current.tabs(),
      commit: (...args: Parameters<DocumentState["commit"]>) => latest.current.commit(...args),
      addRecentFile: flows.addRecentFile,
    };
    void restoreRememberedFile(host, writer, restorePath, showWelcomeOnStartup);
  }, [flows]);

  return flows;
}
