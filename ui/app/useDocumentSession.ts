// The open documents and everything that follows them: the tabs and the
// editing state, the file flows, the disk watch, the drafts, the start-up
// restore, autosave, the stored tab list and the window's title.

import { useEffect } from "react";
import { draftFiles, window as appWindow } from "../platform/backend";
import { readAnyText } from "../platform/diskFiles";
import { documentToSave } from "../documents/documentFiles";
import { restoreTabTexts } from "../documents/drafts";
import { restoreRememberedFile } from "../documents/startup";
import { useWorkbench } from "../workbench/useWorkbench";
import { useDocumentFlows } from "../workbench/useDocumentFlows";
import { useDiskWatch } from "../workbench/useDiskWatch";
import { useDrafts } from "../workbench/useDrafts";
import { useAutosave } from "../workbench/useAutosave";
import { usePersistedTabs } from "../workbench/usePersistedTabs";
import { useWindowTitle } from "../window/windowTitle";
import type { PreferenceState } from "./usePreferenceState";

const RELOAD_FAILED = "Failed to reload file:";

export function useDocumentSession({ boot, writer, settings, setSetting, fontSize }: PreferenceState) {
  const workbench = useWorkbench(boot.plan.tabs, {
    fontSize: () => fontSize,
    onLeaveDocument: (tab) => {
      if (
        settings.autoSaveEnabled &&
        tab.path &&
        tab.hasUnsavedChanges &&
        !tab.loading &&
        !diskWatch.isUnchecked(tab.path)
      ) {
        void flows.saveDocument(documentToSave(tab, tab.content), "autosave");
      }
    },
  });
  const { editing } = workbench;
  const flows = useDocumentFlows({
    ...workbench.documents,
    updateRecentFiles: (update) => setSetting("recentFiles", update),
  });
  const diskWatch = useDiskWatch(workbench.openFiles, {
    tabs: workbench.documents.tabs,
    writesSettled: flows.writesSettled,
    ...workbench.disk,
  });

  const drafts = useDrafts(draftFiles, workbench.openFiles, () => workbench.documents.tabs().openFiles);
  // Start-up: the texts of the restored documents, from their drafts and files.
  useEffect(() => {
    void restoreTabTexts(
      { tabs: workbench.documents.tabs, commit: workbench.documents.commit, readFile: readAnyText },
      draftFiles,
      drafts.adopt,
    );
  }, [workbench.documents, drafts.adopt]);

  // Start-up: the remembered single file, when no tabs were stored.
  useEffect(() => {
    const path = boot.plan.restorePath;
    if (path === null) return;
    void restoreRememberedFile(
      {
        readFile: readAnyText,
        tabs: workbench.documents.tabs,
        commit: workbench.documents.commit,
        addRecentFile: flows.addRecentFile,
      },
      writer,
      path,
      boot.stored.preferences.showWelcomeOnStartup,
    );
  }, [boot, writer, workbench.documents, flows]);

  useAutosave({
    enabled: settings.autoSaveEnabled,
    intervalSeconds: settings.autoSaveInterval,
    currentPath: editing.currentPath,
    isDirty: editing.isDirty,
    hasChanges: () =>
      !flows.isClosing() &&
      !(editing.currentPath !== null && diskWatch.isUnchecked(editing.currentPath)) &&
      workbench.documents.editing().text !== editing.lastSavedText,
    save: () => void flows.saveActiveDocument("autosave"),
  });
  useWindowTitle(editing.currentPath, editing.isDirty, appWindow.setTitle);
  usePersistedTabs(writer, workbench.openFiles, workbench.activeFileIndex);

  /** "Reload" on the bar above the editor: the file as it is on disk now. */
  const reloadFromDisk = async () => {
    const path = workbench.documents.tabs().openFiles[workbench.documents.tabs().activeFileIndex]?.path;
    if (!path) return;
    try {
      workbench.reloadFromDisk(await readAnyText(path));
    } catch (error) {
      console.error(RELOAD_FAILED, error);
    }
  };

  return { workbench, flows, reloadFromDisk, draftsProblem: drafts.problem };
}

export type DocumentSession = ReturnType<typeof useDocumentSession>;
