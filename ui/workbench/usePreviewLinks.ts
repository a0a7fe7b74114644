// Following the links of the preview: a link to a Markdown or text file
// opens it in a tab (or switches to its tab) with the caret on the heading
// it names, and then, once the caret is placed, scrolls the preview to that
// heading; a link to any other file shows that file in the file manager,
// never runs it.

import { useCallback, useState } from "react";
import { opener } from "../platform/backend";
import type { FollowedLink, PendingAnchor } from "../preview/PreviewPane";
import { afterCaretPlaced } from "../editor/hooks/useCaretPlacement";

export const REVEAL_FAILED = "Failed to reveal file:";

/**
 * `previewLeads` is called as the preview scrolls to a followed link's
 * heading, so that the editor follows it rather than the other way round.
 */
export function usePreviewLinks(openLinkedDocument: (path: string, anchor?: string) => Promise<boolean>, previewLeads: () => void) {
  const [pendingAnchor, setPendingAnchor] = useState<PendingAnchor | null>(null);

  const onFollowLink = useCallback(
    (link: FollowedLink) => {
      if (link.kind === "file") {
        opener.revealItemInDir(link.path).catch((error: unknown) => console.error(REVEAL_FAILED, error));
        return;
      }
      const anchor = link.anchor ?? undefined;
      void openLinkedDocument(link.path, anchor).then((shown) => {
        if (shown && anchor) afterCaretPlaced(() => setPendingAnchor({ path: link.path, id: anchor }));
      });
    },
    [openLinkedDocument],
  );
  const onAnchorShown = useCallback(() => {
    previewLeads();
    setPendingAnchor(null);
  }, [previewLeads]);

  return { pendingAnchor, onFollowLink, onAnchorShown };
}
