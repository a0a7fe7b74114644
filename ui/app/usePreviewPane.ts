// The preview beside the editor: the two scrolled together, the preview's
// links followed, and a place chosen from outside the editor (an outline
// entry, a breadcrumb, a link to a heading, a search result) shown in both.

import { useCallback, useRef, useState } from "react";
import { afterCaretPlaced } from "../editor/hooks/useCaretPlacement";
import { useScrollSync } from "../editor/hooks/useScrollSync";
import { headingLine, previewPlace } from "../documents/outline";
import { previewDocument } from "../preview/documentRoot";
import type { PendingPlace } from "../preview/PreviewPane";
import { scrollToPlace } from "../preview/scrollToPlace";
import { usePreviewLinks } from "../workbench/usePreviewLinks";
import type { DocumentSession } from "./useDocumentSession";

export function usePreviewPane({ workbench, flows }: DocumentSession) {
  const previewRef = useRef<HTMLDivElement>(null);
  const { onEditorScroll, onPreviewScroll, holdBoth } = useScrollSync(workbench.editorRef, previewRef);
  const [pendingPlace, setPendingPlace] = useState<PendingPlace | null>(null);
  const { caretLine, revealLine } = workbench;

  /**
   * A document entered with the caret on a chosen line: once the caret is
   * placed, the preview shows that line too, as soon as it shows the document.
   */
  const showPlacedCaret = useCallback(
    () =>
      afterCaretPlaced(() => {
        const at = caretLine();
        if (at?.path) setPendingPlace({ path: at.path, place: previewPlace(at.text, at.line) });
      }),
    [caretLine],
  );
  // Each pane stays at the place it was put: following the other's scroll
  // position in proportion could take the caret's line out of sight.
  const onPlaceShown = useCallback(() => {
    holdBoth();
    setPendingPlace(null);
  }, [holdBoth]);
  const { onFollowLink } = usePreviewLinks(flows.openLinkedDocument, showPlacedCaret);

  /** A line of the active document chosen: the caret there with the focus, the line at the top of both panes. */
  const jumpToLine = useCallback(
    (line: number) => {
      const text = revealLine(line);
      if (text === null) return;
      holdBoth();
      const scroller = previewRef.current;
      const content = previewDocument(scroller);
      if (scroller && content) scrollToPlace(scroller, content, previewPlace(text, line));
    },
    [revealLine, holdBoth],
  );

  /** A link in the preview to a heading of the document goes there; other anchors (footnotes) are the preview's. */
  const { editing } = workbench.documents;
  const onFollowAnchor = useCallback(
    (id: string): boolean => {
      const line = headingLine(editing().text, id);
      if (line === null) return false;
      jumpToLine(line);
      return true;
    },
    [editing, jumpToLine],
  );

  /** Opens `path` with the caret at the start of 1-based `line`, shown in both panes. */
  const openAtLine = (path: string, line: number) => void flows.openDocuments(path, line).then(showPlacedCaret);

  return {
    previewRef,
    onEditorScroll,
    onPreviewScroll,
    links: { onFollowLink, onFollowAnchor, pendingPlace, onPlaceShown },
    jumpToHeading: (_id: string, lineIndex: number) => jumpToLine(lineIndex),
    jumpToLine,
    openAtLine,
  };
}

export type PreviewPaneWiring = ReturnType<typeof usePreviewPane>;
