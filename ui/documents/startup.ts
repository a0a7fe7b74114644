// What the first screen shows. The tab list comes from local storage at
// once; with the Welcome preference on, a Welcome tab is added and shown.
// Only when no tabs were stored is the single remembered file read, which
// needs the backend and so finishes after the first paint.

import { STORAGE_KEYS, type StateWriter, type StoredState } from "./persistence";
import { createFileDocument, createSpecialTab, createUntitledDocument } from "./openFile";
import type { Caret } from "./caretPlacement";
import type { FlowHost } from "./fileFlows";
import type { TabsState } from "./tabModel";

export const RESTORE_FAILED = "Failed to restore last file, falling back to welcome:";
export const INITIAL_CONTENT_FAILED = "Failed to load initial content:";

export interface StartupPlan {
  tabs: TabsState;
  /** The remembered file still to be read, when no tabs were stored. */
  restorePath: string | null;
}

export function planStartup(
  stored: Pick<StoredState, "openFiles" | "activeFileIndex" | "currentFile">,
  showWelcomeOnStartup: boolean,
  nowMs: number = Date.now(),
): StartupPlan {
  const openFiles = [...stored.openFiles];
  let activeFileIndex = stored.activeFileIndex < openFiles.length ? stored.activeFileIndex : 0;
  if (showWelcomeOnStartup && !openFiles.some((tab) => tab.isWelcome)) {
    openFiles.push(createSpecialTab("welcome"));
    activeFileIndex = openFiles.length - 1;
  }
  const restored = stored.openFiles.length > 0;
  const restorePath = restored ? null : stored.currentFile;
  if (!restored && restorePath === null && !showWelcomeOnStartup) {
    openFiles.push(createUntitledDocument(nowMs));
    activeFileIndex = openFiles.length - 1;
  }
  return { tabs: { openFiles, activeFileIndex }, restorePath };
}

export type RestoreHost = Pick<FlowHost, "readFile" | "tabs" | "addRecentFile"> & {
  commit(state: TabsState, enter: Caret): void;
};

/**
 * Reads the remembered file into a tab of its own, replacing the Welcome
 * tab. When it cannot be read the key is forgotten and the Welcome tab
 * stays, or a new document is made when Welcome is off. Tabs opened while
 * the file was being read are kept, and a tab already holding the file is
 * shown rather than doubled.
 */
export async function restoreRememberedFile(
  host: RestoreHost,
  writer: Pick<StateWriter, "remove">,
  path: string,
  showWelcomeOnStartup: boolean,
): Promise<void> {
  try {
    let file: Awaited<ReturnType<RestoreHost["readFile"]>>;
    try {
      file = await host.readFile(path);
    } catch (error) {
      console.warn(RESTORE_FAILED, error);
      writer.remove(STORAGE_KEYS.currentFile);
      const { openFiles } = host.tabs();
      if (!showWelcomeOnStartup && openFiles.length === 0) {
        host.commit({ openFiles: [createUntitledDocument()], activeFileIndex: 0 }, "start");
      }
      return;
    }
    const openFiles = host.tabs().openFiles.filter((tab) => !tab.isWelcome);
    const existing = openFiles.findIndex((tab) => tab.path === path);
    if (existing >= 0) {
      host.commit({ openFiles, activeFileIndex: existing }, "start");
      return;
    }
    openFiles.push(createFileDocument(path, file.content, 0, file.version));
    host.commit({ openFiles, activeFileIndex: openFiles.length - 1 }, "start");
    host.addRecentFile(path);
  } catch (error) {
    console.error(INITIAL_CONTENT_FAILED, error);
  }
}
