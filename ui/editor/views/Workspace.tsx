import type { CSSProperties, ReactNode } from "react";
import type { SpecialKind } from "../../documents/openFile";
import Resizer from "./Resizer";

/** What the active tab shows: a document, one of the special pages, or nothing (no tab yet). */
export type ActiveView = "document" | SpecialKind | null;

export interface WorkspaceProps {
  view: ActiveView;
  zenMode: boolean;
  tocVisible: boolean;
  previewVisible: boolean;
  statusBarVisible: boolean;
  tocWidth: number;
  editorWidthPct: number;
  onResizeToc: (delta: number) => void;
  onResizeEditor: (delta: number) => void;
  tabBar: ReactNode;
  /** The outline panel, given `tocWidth`. */
  outline: ReactNode;
  editor: ReactNode;
  preview: ReactNode;
  statusBar: ReactNode;
  /** The views of the special tabs. */
  pages: Record<SpecialKind, ReactNode>;
  /** Palette, shortcut help and find bar; each draws itself only while open. */
  overlays: ReactNode;
  updateDialog: ReactNode;
}

/**
 * The one screen, top to bottom: overlays, the main row (outline, then tabs
 * over the editor and preview or a special page), the status bar. Zen mode
 * keeps only the editor, centred.
 */
export default function Workspace(props: WorkspaceProps) {
  const { view, zenMode } = props;
  const isDocument = view === "document";
  const showOutline = !zenMode && props.tocVisible && isDocument;
  const showPreview = !zenMode && props.previewVisible;
  const showStatusBar = !zenMode && props.statusBarVisible && isDocument;

  let content: ReactNode = null;
  if (isDocument && zenMode) {
    content = <div className="mx-auto h-full w-full max-w-3xl">{props.editor}</div>;
  } else if (isDocument) {
    const editorStyle: CSSProperties = showPreview ? { width: `${props.editorWidthPct}%` } : { width: "100%" };
    content = (
      <>
        <div className="h-full min-w-0 shrink-0 bg-primary" style={editorStyle}>
          {props.editor}
        </div>
        {showPreview && (
          <>
            <Resizer onResize={props.onResizeEditor} />
            <div className="flex h-full min-w-0 flex-1">{props.preview}</div>
          </>
        )}
      </>
    );
  } else if (view !== null) {
    content = <div className="h-full min-w-0 flex-1 overflow-hidden">{props.pages[view]}</div>;
  }

  return (
    <div className="flex h-screen w-screen flex-col overflow-hidden bg-primary text-text-primary">
      {props.overlays}
      <div className="flex min-h-0 flex-1">
        {showOutline && (
          <>
            {props.outline}
            <Resizer onResize={props.onResizeToc} />
          </>
        )}
        <div className="flex min-w-0 flex-1 flex-col">
          {!zenMode && props.tabBar}
          <main className="flex min-h-0 flex-1">{content}</main>
        </div>
      </div>
      {showStatusBar && props.statusBar}
      {props.updateDialog}
    </div>
  );
}
