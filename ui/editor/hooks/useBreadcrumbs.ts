// The headings that enclose the caret, for the status bar: worked out at
// once when a document is entered, and 150 ms after the caret last moved.

import { useCallback, useEffect, useRef, useState } from "react";
import { computeBreadcrumbs, type Breadcrumb } from "../../documents/statusInfo";

export const BREADCRUMBS_DELAY_MS = 150;

/** `textNow` gives the active document's text when the pause ends. */
export function useBreadcrumbs(textNow: () => string) {
  const [breadcrumbs, setBreadcrumbs] = useState<Breadcrumb[]>([]);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const showAt = useCallback((text: string, line: number) => setBreadcrumbs(computeBreadcrumbs(text, line)), []);

  const followCaret = useCallback(
    (line: number) => {
      clearTimeout(timer.current);
      timer.current = setTimeout(() => setBreadcrumbs(computeBreadcrumbs(textNow(), line)), BREADCRUMBS_DELAY_MS);
    },
    [textNow],
  );

  return { breadcrumbs, showAt, followCaret };
}
