// The root component. It owns every piece of state the interface has (tabs
// and the editing state, preferences and layout, overlays, find) through the
// feature hooks of ui/app, gathers every operation into one `actions`
// object, and hands values and callbacks down; no other component holds
// application state.

import { useEffect, useState, type RefObject } from "react";
import { isApplePlatform } from "./preferences/keybindings";
import { UTF8 } from "./platform/diskFiles";
import { specialKindOf } from "./documents/openFile";
import type { EditorHandle } from "./editor/codemirror/editorHandle";
import Workspace, { type ActiveView } from "./editor/views/Workspace";
import TabBar from "./editor/views/TabBar";
import StatusBar from "./editor/views/StatusBar";
import OutlinePanel from "./editor/views/OutlinePanel";
import PreviewPane from "./preview/PreviewPane";
import { useRemoteContent } from "./preview/remoteContent";
import { useOverlays } from "./window/useOverlays";
import { useTextFieldContextMenu } from "./window/useTextFieldContextMenu";
import { useSpellChecking } from "./window/useSpellChecking";
import HomeScreen from "./panels/home/HomeScreen";
import GlobalSearch from "./panels/search/GlobalSearch";
import { SettingsPage } from "./panels/settings/SettingsPage";
import UpdateDialog from "./update/UpdateDialog";
import { useSilentUpdateCheck } from "./update/useSilentUpdateCheck";
import { usePreferenceState } from "./app/usePreferenceState";
import { useDocumentSession } from "./app/useDocumentSession";
import { useEditorFind } from "./app/useEditorFind";
import { usePreviewPane } from "./app/usePreviewPane";
import { usePictures } from "./app/usePictures";
import { useActiveExports } from "./app/useActiveExports";
import { useCommands } from "./app/useCommands";
import DocumentEditor from "./app/DocumentEditor";
import WindowOverlays from "./app/WindowOverlays";
import DraftsNotice from "./app/DraftsNotice";

/** The text area takes the focus this long after the last overlay closes. */
const FOCUS_AFTER_OVERLAY_MS = 10;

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

/**
 * The text area takes the focus once every overlay is closed, and once at
 * start. The update dialog counts as one: keys typed while it is open must
 * not reach the document behind it.
 */
function useFocusAfterOverlays(anyOverlay: boolean, editorRef: RefObject<EditorHandle | null>): void {
  useEffect(() => {
    if (anyOverlay) return;
    const timer = setTimeout(() => editorRef.current?.focus(), FOCUS_AFTER_OVERLAY_MS);
    return () => clearTimeout(timer);
  }, [anyOverlay, editorRef]);
}

export default function App() {
  const preferences = usePreferenceState();
  const { settings, fontSize } = preferences;
  const overlays = useOverlays();
  const [isUpdateAvailable, setIsUpdateAvailable] = useState(false);
  useSilentUpdateCheck(() => setIsUpdateAvailable(true));
  const session = useDocumentSession(preferences);
  const { workbench } = session;
  const find = useEditorFind(workbench, fontSize);
  const preview = usePreviewPane(session);
  const pictures = usePictures(session);
  const remoteContent = useRemoteContent(preferences.loaded ? settings.loadRemoteImages : null);
  const exports = useActiveExports(remoteContent.allowed, workbench);
  const { actions, run } = useCommands({ preferences, session, overlays, find, preview, pictures, exports });
  useTextFieldContextMenu();
  const spellChecking = useSpellChecking(settings.spellCheck, settings.spellingLanguages);
  useFocusAfterOverlays(
    find.isSearchVisible || overlays.paletteOpen || overlays.helpOpen || overlays.updateDialogOpen,
    workbench.editorRef,
  );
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
      outline={
        <OutlinePanel
          markdown={workbench.debouncedText}
          onItemClick={actions.jumpToHeading}
          width={settings.tocWidth}
        />
      }
      editor={
        <DocumentEditor
          workbench={workbench}
          find={find}
          settings={settings}
          fontSize={fontSize}
          onReload={() => void actions.reloadFromDisk()}
          onPasteWithoutText={(files) => void pictures.pastePictures(files)}
          onScroll={preview.onEditorScroll}
        />
      }
      preview={
        <PreviewPane
          htmlContent={workbench.previewHtml}
          documentPath={workbench.previewPath}
          documentId={workbench.previewDocumentId}
          recentPreviews={workbench.recentPreviews}
          paused={workbench.previewPaused}
          onRenderAnyway={workbench.renderPreviewAnyway}
          remoteImages={remoteContent.allowed}
          previewRef={preview.previewRef}
          onScroll={preview.onPreviewScroll}
          {...preview.links}
        />
      }
      statusBar={
        <StatusBar
          markdown={workbench.debouncedText}
          breadcrumbs={workbench.breadcrumbs}
          onBreadcrumbClick={actions.jumpToLine}
          hasUnsavedChanges={workbench.editing.isDirty}
          encoding={workbench.openFiles[workbench.activeFileIndex]?.encoding ?? UTF8}
          exportProgress={exports.progress}
        />
      }
      pages={{
        settings: (
          <SettingsPage
            settings={settings}
            actions={preferences.settingsActions}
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
        "global-search": <GlobalSearch recentFiles={settings.recentFiles} onOpenResult={actions.openAtLine} />,
      }}
      overlays={
        <>
          <DraftsNotice reason={session.draftsProblem} />
          <WindowOverlays overlays={overlays} find={find} zenMode={settings.zenMode} actions={actions} run={run} />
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
