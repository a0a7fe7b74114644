// The bar across the top of the window while unsaved text cannot be kept
// as drafts: a crash now would lose it, so it stays until a draft is
// written again. An alert, so that a screen reader says it when it comes.

import { draftsNotKeptText } from "../documents/drafts";

export default function DraftsNotice({ reason }: { reason: string | null }) {
  if (reason === null) return null;
  return (
    <div
      role="alert"
      data-testid="drafts-notice"
      className="shrink-0 border-b border-red-500/60 bg-red-500/10 px-4 py-1.5 text-sm text-text-primary"
    >
      {draftsNotKeptText(reason)}
    </div>
  );
}
