// The document's text for the outline and the counts, which follow typing
// 300 ms after the last edit. The update is rendered as a transition, so a
// long document's outline never holds up the editor or a preview answer.

import { startTransition, useCallback, useEffect, useRef, useState } from "react";

export const DEBOUNCED_TEXT_DELAY_MS = 300;

export function useDebouncedText(initial: string) {
  const [debouncedText, setDebouncedText] = useState(initial);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  /** `text` at once (a document entered or read again); an update still waiting is dropped. */
  const settleNow = useCallback((text: string) => {
    clearTimeout(timer.current);
    startTransition(() => setDebouncedText(text));
  }, []);

  /** `text` once the typing pauses. */
  const settleSoon = useCallback((text: string) => {
    clearTimeout(timer.current);
    timer.current = setTimeout(() => startTransition(() => setDebouncedText(text)), DEBOUNCED_TEXT_DELAY_MS);
  }, []);

  return { debouncedText, settleNow, settleSoon };
}
