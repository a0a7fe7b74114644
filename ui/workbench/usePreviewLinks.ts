// Following the links of the preview that lead out of the document: a link
// to a Markdown or text file opens it in a tab (or switches to its tab) with
// the caret on the heading it names; a link to any other file shows that
// file in the file manager, never runs it.

import { useCallback } from "react";
import { opener } from "../platform/backend";
import type { FollowedLink } from "../preview/PreviewPane";

export const REVEAL_FAILED = "Failed to reveal file:";

/** `onEnteredAtHeading` is called once a document is shown with the caret put on the heading a link named. */
export function usePreviewLinks(
  openLinkedDocument: (path: string, anchor?: string) => Promise<boolean>,
  onEnteredAtHeading: () => void,
) {
  const onFollowLink = useCallback(
    (link: FollowedLink) => {
      if (link.kind === "file") {
        opener.revealItemInDir(link.path).catch((error: unknown) => console.error(REVEAL_FAILED, error));
        return;
      }
      const anchor = link.anchor ?? undefined;
      void openLinkedDocument(link.path, anchor).then((shown) => {
        if (shown && anchor) onEnteredAtHeading();
      });
    },
    [openLinkedDocument, onEnteredAtHeading],
  );

  return { onFollowLink };
}
