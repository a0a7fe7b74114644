// The preview beside the editor: the two scrolled together, the preview's
// links followed, and the outline's jumps shown in both.

import { useCallback, useRef } from "react";
import { useScrollSync } from "../editor/hooks/useScrollSync";
import { outlinePosition, scrollPreviewToHeading } from "../documents/outline";
import { previewDocument } from "../preview/documentRoot";
import { usePreviewLinks } from "../workbench/usePreviewLinks";
import type { DocumentSession } from "./useDocumentSession";

export function usePreviewPane({ workbench, flows }: DocumentSession) {
  const previewRef = useRef<HTMLDivElement>(null);
  const { onEditorScroll, onPreviewScroll, leadFrom } = useScrollSync(workbench.editorRef, previewRef);
  const links = usePreviewLinks(
    flows.openLinkedDocument,
    useCallback(() => leadFrom("preview"), [leadFrom]),
  );

  /** The outline's jump: the caret to the heading's line, the preview to the heading. */
  const jumpToHeading = (id: string, lineIndex: number) => {
    workbench.moveCaretToLine(lineIndex);
    const position = outlinePosition(id);
    const previewContent = previewDocument(previewRef.current);
    if (position !== null && previewContent) scrollPreviewToHeading(previewContent, position);
  };

  return { previewRef, onEditorScroll, onPreviewScroll, links, jumpToHeading };
}

export type PreviewPaneWiring = ReturnType<typeof usePreviewPane>;
