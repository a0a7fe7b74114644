// Following the links of the preview: a link to a Markdown or text file
// opens it in a tab (or switches to its tab) and then, once the caret is
// placed in it, scrolls to the anchor it names; a link to any other file
// shows that file in the file manager, never runs it.

import { useCallback, useState } from "react";
import { opener } from "../../platform/backend";
import type { FollowedLink, PendingAnchor } from "../../preview/PreviewPane";
import { afterCaretPlaced } from "./useCaretPlacement";

export const REVEAL_FAILED = "Failed to reveal file:";

export function usePreviewLinks(openLinkedDocument: (path: string) => Promise<boolean>) {
  const [pendingAnchor, setPendingAnchor] = useState<PendingAnchor | null>(null);

  const onFollowLink = useCallback(
    (link: FollowedLink) => {
      if (link.kind === "file") {
        opener.revealItemInDir(link.path).catch((error: unknown) => console.error(REVEAL_FAILED, error));
        return;
      }
      void openLinkedDocument(link.path).then((shown) => {
        const anchor = link.anchor;
        if (shown && anchor) afterCaretPlaced(() => setPendingAnchor({ path: link.path, id: anchor }));
      });
    },
    [openLinkedDocument],
  );
  const onAnchorShown = useCallback(() => setPendingAnchor(null), []);

  return { pendingAnchor, onFollowLink, onAnchorShown };
}
