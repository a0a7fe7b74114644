// The root component. It owns every piece of state the interface has (tabs
// and the editing state, preferences and layout, overlays, find) in a few
// hooks, gathers every operation into one `actions` object, and hands values
// and callbacks down; no other component holds application state.

import { useCallback, useEffect, useRef, useState } from "react";
import { clipboard, dialog, draftFiles, pictureFiles, window as appWindow } from "./platform/backend";
import { createStateWriter, readStoredState, TABS_NOT_KEPT_MESSAGE, TABS_NOT_KEPT_TITLE } from "./editor/model/persistence";
import { planStartup, restoreRememberedFile } from "./editor/model/startup";
import { useUserSettings } from "./panels/settings/useUserSettings";
import { useWorkbench } from "./editor/hooks/useWorkbench";
import { useDocumentFlows } from "./editor/hooks/useDocumentFlows";
import { documentToSave } from "./editor/model/fileFlows";
import { useOverlays } from "./editor/hooks/useOverlays";
import { useFind } from "./editor/hooks/useFind";
import { isPlainFind } from "./editor/model/find";
import { useShortcuts } from "./editor/hooks/shortcuts";
import { useAutosave } from "./editor/hooks/useAutosave";
import { useHostFileEvents } from "./editor/hooks/useHostFileEvents";
import { useDiskWatch } from "./editor/hooks/useDiskWatch";
import { readAnyText, UTF8 } from "./platform/diskFiles";
import DiskNoticeBar from "./editor/views/DiskNoticeBar";
import { useTextFieldContextMenu } from "./editor/hooks/useTextFieldContextMenu";
import { useSpellChecking } from "./editor/hooks/useSpellChecking";
import { useWindowTitle } from "./editor/hooks/windowTitle";
import { usePersistedTabs } from "./editor/hooks/usePersistedTabs";
import { useDrafts } from "./editor/hooks/useDrafts";
import { restoreTabTexts } from "./editor/model/drafts";
import { useScrollToMatch } from "./editor/hooks/useScrollToMatch";
import { useScrollSync } from "./editor/hooks/useScrollSync";
import { isApplePlatform } from "./preferences/keybindings";
import { commandById, runCommand, type CommandId, type ViewSwitch } from "./commands/registry";
import { useDocumentExports } from "./export/useDocumentExports";
import { useStableCallbacks } from "./editor/hooks/useStableCallbacks";
import { specialKindOf } from "./editor/model/openFile";
import { outlinePosition, scrollPreviewToHeading } from "./editor/model/outline";
import { resizedEditorWidthPct, resizedTocWidth, shownFontSize, zoomedIn, zoomedOut, zoomReset } from "./editor/model/layout";
import Workspace, { type ActiveView } from "./editor/views/Workspace";
import TabBar from "./editor/views/TabBar";
import MarkdownEditor from "./editor/views/MarkdownEditor";
import StatusBar from "./editor/views/StatusBar";
import OutlinePanel from "./editor/views/OutlinePanel";
import FindBar from "./editor/views/FindBar";
import SearchMarkers from "./editor/views/SearchMarkers";
import PreviewPane from "./preview/PreviewPane";
import { useRemoteContent } from "./preview/remoteContent";
import { previewDocument } from "./preview/documentRoot";
import { usePreviewLinks } from "./editor/hooks/usePreviewLinks";
import { ADD_PICTURE_FAILED, PICTURE_NOT_SAVED_TITLE, addPictures, type Picture } from "./editor/model/pictureFlows";
import CommandPalette from "./panels/palette/CommandPalette";
import ShortcutHelp from "./panels/help/ShortcutHelp";
import HomeScreen from "./panels/home/HomeScreen";
import GlobalSearch from "./panels/search/GlobalSearch";
import { SettingsPage } from "./panels/settings/SettingsPage";
import UpdateDialog from "./update/UpdateDialog";
import { useSilentUpdateCheck } from "./update/useSilentUpdateCheck";

const RELOAD_FAILED = "Failed to reload file:";

/** The text area takes the focus this long after the last overlay closes. */
const FOCUS_AFTER_OVERLAY_MS = 10;

/** Local storage, read synchronously so the first screen already has the last state. */
function readBootState() {
  const stored = readStoredState(localStorage);
  const writer = createStateWriter(localStorage, () => {
    void dialog.message(TABS_NOT_KEPT_MESSAGE, { title: TABS_NOT_KEPT_TITLE, kind: "warning" });
  });
  const plan = planStartup(stored, stored.preferences.showWelcomeOnStartup);
  return { stored, writer, plan };
}

/** Tells the end-to-end harness that the first screen has been painted. */
function useReadyFlag(): void {
  useEffect(() => {
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => {
        document.documentElement.dataset.ready = "1";
      });
    });
    return () => cancelAnimationFrame(frame);
  }, []);
}

export default function App() {
  const [boot] = useState(readBootState);
  const { writer } = boot;
  const {
    settings,
    loaded: settingsLoaded,
    setSetting,
    actions: settingsActions,
  } = useUserSettings(boot.stored.preferences, writer);
  const overlays = useOverlays();
  const [isUpdateAvailable, setIsUpdateAvailable] = useState(false);
  useSilentUpdateCheck(() => setIsUpdateAvailable(true));
  const fontSize = shownFontSize(settings.fontSize, settings.zenMode);

  const workbench = useWorkbench(boot.plan.tabs, {
    fontSize: () => fontSize,
    onLeaveDocument: (tab) => {
      if (settings.autoSaveEnabled && tab.path && tab.hasUnsavedChanges && !tab.loading && !diskWatch.isUnchecked(tab.path)) {
        void flows.saveDocument(documentToSave(tab, tab.content), "autosave");
      }
    },
  });
  const { editing, editorRef, selectionRef } = workbench;
  const flows = useDocumentFlows({
    ...workbench.documents,
    updateRecentFiles: (update) => setSetting("recentFiles", update),
  });
  const diskWatch = useDiskWatch(workbench.openFiles, {
    tabs: workbench.documents.tabs,
    writesSettled: flows.writesSettled,
    ...workbench.disk,
  });
  const find = useFind(editing.editorText, {
    text: () => workbench.documents.editing().text,
    replaceAsEdit: (next) => editorRef.current?.replaceAsEdit(next, { keepFocus: true }),
  });
  const findRanges = isPlainFind(find.options) ? null : find.matchRanges;
  const previewRef = useRef<HTMLDivElement>(null);
  const { onEditorScroll, onPreviewScroll, leadFrom } = useScrollSync(editorRef, previewRef);
  const previewLinks = usePreviewLinks(
    flows.openLinkedDocument,
    useCallback(() => leadFrom("preview"), [leadFrom]),
  );
  const insertPictures = useCallback(
    (pictures: Picture[]) =>
      addPictures(
        {
          documentPath: () => workbench.documents.editing().path,
          saveActiveDocument: () => flows.saveActiveDocument(),
          addPicture: pictureFiles.add,
          addPictureFile: pictureFiles.addFile,
          addClipboardPicture: clipboard.saveImage,
          tell: async (message) => {
            try {
              await dialog.message(message, { title: PICTURE_NOT_SAVED_TITLE, kind: "error" });
            } catch (error) {
              console.error(ADD_PICTURE_FAILED, message, error);
            }
          },
          insertAtCaret: (text) => {
            const handle = editorRef.current;
            if (!handle) return;
            const current = workbench.documents.editing().text;
            const start = handle.selectionStart;
            handle.replaceAsEdit(current.slice(0, start) + text + current.slice(handle.selectionEnd));
            handle.setSelectionRange(start + text.length, start + text.length);
          },
          now: () => new Date(),
        },
        pictures,
      ),
    [workbench.documents, flows, editorRef],
  );
  const pastePictures = async (files: File[]) => {
    if (files.length > 0) return insertPictures(files.map((bytes) => ({ kind: "pasted", bytes })));
    try {
      if (await clipboard.hasImage()) await insertPictures([{ kind: "clipboard" }]);
    } catch (error) {
      console.error(ADD_PICTURE_FAILED, error);
    }
  };

  const remoteContent = useRemoteContent(settingsLoaded ? settings.loadRemoteImages : null);
  const documentExports = useDocumentExports(remoteContent.allowed);
  /** The active document to export; none while a page such as the settings is shown. */
  const exportSource = () => {
    const tabs = workbench.documents.tabs();
    const tab = tabs.openFiles[tabs.activeFileIndex];
    if (!tab || specialKindOf(tab)) return null;
    return { markdown: workbench.documents.editing().text, path: tab.path };
  };

  // Everything a key, a button or the palette can do, under identities that
  // last for the life of the window.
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
    toggle: (view: ViewSwitch) => setSetting(view, (on) => !on),
    leaveZenMode: () => setSetting("zenMode", false),
    zoomIn: () => setSetting("fontSize", zoomedIn),
    zoomOut: () => setSetting("fontSize", zoomedOut),
    zoomReset: () => setSetting("fontSize", zoomReset()),
    resizeToc: (delta: number) => setSetting("tocWidth", (width) => resizedTocWidth(width, delta)),
    resizeEditor: (delta: number) => {
      const available = window.innerWidth - (settings.tocVisible ? settings.tocWidth : 0);
      setSetting("editorWidthPct", (pct) => resizedEditorWidthPct(pct, delta, available));
    },
    jumpToHeading: (id: string, lineIndex: number) => {
      workbench.moveCaretToLine(lineIndex);
      const position = outlinePosition(id);
      const previewContent = previewDocument(previewRef.current);
      if (position !== null && previewContent) scrollPreviewToHeading(previewContent, position);
    },
    openPalette: overlays.openPalette,
    closePalette: overlays.closePalette,
    openHelp: overlays.openHelp,
    closeHelp: overlays.closeHelp,
    openUpdateDialog: overlays.openUpdateDialog,
    exportDocument: (format: "html" | "pdf") => {
      const source = exportSource();
      if (source) void documentExports.exports.exportAs(source, format);
    },
    printDocument: () => {
      const source = exportSource();
      if (source) void documentExports.exports.print(source);
    },
    closeUpdateDialog: overlays.closeUpdateDialog,
    openFind: find.openFind,
    openReplace: find.openReplace,
    closeFind: find.closeFind,
    reloadFromDisk: async () => {
      const path = workbench.documents.tabs().openFiles[workbench.documents.tabs().activeFileIndex]?.path;
      if (!path) return;
      try {
        workbench.reloadFromDisk(await readAnyText(path));
      } catch (error) {
        console.error(RELOAD_FAILED, error);
      }
    },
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
  useHostFileEvents({
    cliOpen: (path) => void flows.openFromCommandLine(path),
    menuCommand: (id) => {
      const command = commandById(id);
      if (command) run(command.id);
    },
    drop: (paths) =>
      void flows.openDroppedPaths(paths, (dropped) => insertPictures(dropped.map((path) => ({ kind: "file", path })))),
  });
  useTextFieldContextMenu();
  const spellChecking = useSpellChecking(settings.spellCheck, settings.spellingLanguages);
  useWindowTitle(editing.currentPath, editing.isDirty, appWindow.setTitle);
  usePersistedTabs(writer, workbench.openFiles, workbench.activeFileIndex);
  useScrollToMatch({
    editorRef,
    text: editing.editorText,
    fontSize,
    isSearchVisible: find.isSearchVisible,
    searchMatches: find.searchMatches,
    searchMatchIndex: find.searchMatchIndex,
  });

  // The text area takes the focus once every overlay is closed, and once at
  // start. The update dialog counts as one: keys typed while it is open must
  // not reach the document behind it.
  const anyOverlay = find.isSearchVisible || overlays.paletteOpen || overlays.helpOpen || overlays.updateDialogOpen;
  useEffect(() => {
    if (anyOverlay) return;
    const timer = setTimeout(() => editorRef.current?.focus(), FOCUS_AFTER_OVERLAY_MS);
    return () => clearTimeout(timer);
  }, [anyOverlay, editorRef]);
  useReadyFlag();

  const active = workbench.active;
  const view: ActiveView = active ? (specialKindOf(active) ?? "document") : null;

  return (
    <Workspace
      view={view}
      zenMode={settings.zenMode}
      tocVisible={settings.tocVisible}
      previewVisible={settings.previewVisible}
      statusBarVisible={settings.statusBarVisible}
      tocWidth={settings.tocWidth}
      editorWidthPct={settings.editorWidthPct}
      onResizeToc={actions.resizeToc}
      onResizeEditor={actions.resizeEditor}
      tabBar={
        <TabBar
          openFiles={workbench.openFiles}
          activeFileIndex={workbench.activeFileIndex}
          onTabSwitch={actions.switchToTab}
          onTabClose={actions.closeTabAt}
          onTabCloseBulk={actions.closeTabs}
          onReorderTabs={actions.reorderTabs}
        />
      }
      outline={<OutlinePanel markdown={workbench.debouncedText} onItemClick={actions.jumpToHeading} width={settings.tocWidth} />}
      editor={
        <div className="flex h-full w-full flex-col">
          {active?.diskNotice && (
            <DiskNoticeBar
              notice={active.diskNotice}
              path={active.path}
              onReload={() => void actions.reloadFromDisk()}
              onKeepMine={workbench.keepMyVersion}
            />
          )}
          <div className="min-h-0 flex-1">
            <MarkdownEditor
              value={editing.editorText}
              onChange={workbench.onEditorChange}
              editorRef={editorRef}
              selectionRef={selectionRef}
              onPasteWithoutText={(files) => void pastePictures(files)}
              onScroll={onEditorScroll}
              fontSize={fontSize}
              showLineNumbers={settings.showLineNumbers && !settings.zenMode}
              continueLists={settings.continueLists}
              wrapLongLines={settings.wrapLongLines}
              syntaxHighlighting={settings.syntaxHighlighting}
              spellCheck={settings.spellCheck}
              activeLine={editing.activeLine}
              readOnly={active?.loading === true}
              onCursorChange={workbench.onCursorChange}
              documentId={active?.id}
              openDocumentIds={workbench.openDocumentIds}
              searchTerm={find.searchTerm}
              isSearchVisible={find.isSearchVisible}
              searchMatches={find.searchMatches}
              searchMatchIndex={find.searchMatchIndex}
              searchRanges={findRanges}
            >
              <SearchMarkers
                text={editing.editorText}
                searchTerm={find.searchTerm}
                matchOffsets={findRanges === null ? null : find.searchMatches}
              />
            </MarkdownEditor>
          </div>
        </div>
      }
      preview={
        <PreviewPane
          htmlContent={workbench.previewHtml}
          documentPath={workbench.previewPath}
          documentId={workbench.previewDocumentId}
          openDocumentIds={workbench.openDocumentIds}
          paused={workbench.previewPaused}
          onRenderAnyway={workbench.renderPreviewAnyway}
          remoteImages={remoteContent.allowed}
          previewRef={previewRef}
          onScroll={onPreviewScroll}
          {...previewLinks}
        />
      }
      statusBar={
        <StatusBar
          markdown={workbench.debouncedText}
          breadcrumbs={workbench.breadcrumbs}
          hasUnsavedChanges={editing.isDirty}
          encoding={workbench.openFiles[workbench.activeFileIndex]?.encoding ?? UTF8}
          exportProgress={documentExports.progress}
        />
      }
      pages={{
        settings: (
          <SettingsPage
            settings={settings}
            actions={settingsActions}
            spelling={spellChecking}
            remoteImagesAfterRestart={remoteContent.afterRestart}
          />
        ),
        welcome: (
          <HomeScreen
            recentFiles={settings.recentFiles}
            isUpdateAvailable={isUpdateAvailable}
            isMac={isApplePlatform()}
            onOpenFile={actions.openDocuments}
            onRun={run}
            onClearRecentFiles={actions.clearRecentFiles}
          />
        ),
        "global-search": <GlobalSearch recentFiles={settings.recentFiles} onOpenResult={actions.openDocuments} />,
      }}
      overlays={
        <>
          <CommandPalette
            isOpen={overlays.paletteOpen}
            onClose={actions.closePalette}
            onRun={run}
          />
          <ShortcutHelp isOpen={overlays.helpOpen} onClose={actions.closeHelp} />
          {!settings.zenMode && (
            <FindBar
              isVisible={find.isSearchVisible}
              searchTerm={find.searchTerm}
              onSearchTermChange={find.setSearchTerm}
              matchCount={find.searchMatches.length}
              onNext={find.findNext}
              onPrev={find.findPrev}
              onClose={actions.closeFind}
              options={find.options}
              onOptionsChange={find.setOptions}
              error={find.findError}
              replaceVisible={find.isReplaceVisible}
              replacement={find.replacement}
              onReplacementChange={find.setReplacement}
              onReplace={find.replaceCurrent}
              onReplaceAll={find.replaceAll}
              replacedCount={find.replacedCount}
            />
          )}
        </>
      }
      updateDialog={
        overlays.updateDialogOpen && (
          <UpdateDialog onClose={actions.closeUpdateDialog} onAvailabilityChange={setIsUpdateAvailable} />
        )
      }
    />
  );
}
