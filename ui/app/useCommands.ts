// Everything a key, a button, the menu bar or the palette can do, gathered
// into one `actions` object under identities that last for the life of the
// window, and what runs it: the key handler and the host's menu, command
// line and drop events.

import { useCallback } from "react";
import { commandById, runCommand, type CommandId } from "../commands/registry";
import { isApplePlatform } from "../preferences/keybindings";
import { useShortcuts } from "../window/shortcuts";
import { useHostFileEvents } from "../window/useHostFileEvents";
import type { Overlays } from "../window/useOverlays";
import type { ActiveExports } from "./useActiveExports";
import type { DocumentSession } from "./useDocumentSession";
import type { EditorFind } from "./useEditorFind";
import type { PreferenceState } from "./usePreferenceState";
import type { Pictures } from "./usePictures";
import type { PreviewPaneWiring } from "./usePreviewPane";
import { useStableCallbacks } from "./useStableCallbacks";

export interface CommandSources {
  preferences: PreferenceState;
  session: DocumentSession;
  overlays: Overlays;
  find: EditorFind;
  preview: PreviewPaneWiring;
  pictures: Pictures;
  exports: ActiveExports;
}

export function useCommands({ preferences, session, overlays, find, preview, pictures, exports }: CommandSources) {
  const { workbench, flows } = session;
  const { settings } = preferences;
  const actions = useStableCallbacks({
    newDocument: workbench.newDocument,
    openDocuments: (path?: string, line?: number) => void flows.openDocuments(path, line),
    saveActiveDocument: () => void flows.saveActiveDocument(),
    saveActiveDocumentAs: () => void flows.saveActiveDocumentAs(),
    closeTabAt: (index: number) => void flows.closeTabAt(index),
    closeActiveTab: () => void flows.closeTabAt(workbench.documents.tabs().activeFileIndex),
    closeTabs: flows.closeTabs,
    switchToTab: workbench.switchToTab,
    reorderTabs: workbench.reorderTabs,
    previousTab: workbench.previousTab,
    nextTab: workbench.nextTab,
    openSpecialTab: workbench.openSpecialTab,
    clearRecentFiles: flows.clearRecentFiles,
    ...preferences.actions,
    jumpToHeading: preview.jumpToHeading,
    jumpToLine: preview.jumpToLine,
    openAtLine: preview.openAtLine,
    openPalette: overlays.openPalette,
    closePalette: overlays.closePalette,
    openHelp: overlays.openHelp,
    closeHelp: overlays.closeHelp,
    openUpdateDialog: overlays.openUpdateDialog,
    closeUpdateDialog: overlays.closeUpdateDialog,
    exportDocument: exports.exportDocument,
    printDocument: exports.printDocument,
    openFind: find.openFind,
    openReplace: find.openReplace,
    closeFind: find.closeFind,
    reloadFromDisk: session.reloadFromDisk,
  });
  const run = useCallback((command: CommandId) => runCommand(command, actions), [actions]);

  useShortcuts({
    bindings: settings.keybindings,
    apple: isApplePlatform(),
    run,
    escapeTargets: [
      { isOpen: overlays.helpOpen, close: actions.closeHelp },
      { isOpen: overlays.paletteOpen, close: actions.closePalette },
      { isOpen: settings.zenMode, close: actions.leaveZenMode },
      { isOpen: find.isSearchVisible, close: actions.closeFind },
    ],
  });
  useHostFileEvents({
    cliOpen: (path) => void flows.openFromCommandLine(path),
    menuCommand: (id) => {
      const command = commandById(id);
      if (command) run(command.id);
    },
    drop: (paths) =>
      void flows.openDroppedPaths(paths, (dropped) =>
        pictures.insertPictures(dropped.map((path) => ({ kind: "file", path }))),
      ),
  });

  return { actions, run };
}

export type AppActions = ReturnType<typeof useCommands>["actions"];
