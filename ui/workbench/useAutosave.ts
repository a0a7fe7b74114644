// Autosave: while it is on and the active document has a path, a repeating
// timer writes the document whenever its text differs from the saved text.
// The timer restarts whenever the document's path or unsaved state changes,
// so the first write after an edit comes one full interval after the edit
// that made the document dirty.

import { useEffect, useLayoutEffect, useRef } from "react";

export interface AutosaveOptions {
  enabled: boolean;
  intervalSeconds: number;
  currentPath: string | null;
  isDirty: boolean;
  /** True when the editor's text differs from the last saved text, asked at each tick. */
  hasChanges(): boolean;
  save(): void;
}

export function useAutosave(options: AutosaveOptions): void {
  const latest = useRef(options);
  useLayoutEffect(() => {
    latest.current = options;
  });
  const { enabled, intervalSeconds, currentPath, isDirty } = options;
  useEffect(() => {
    if (!enabled || !currentPath) return;
    const timer = setInterval(() => {
      if (latest.current.hasChanges()) latest.current.save();
    }, intervalSeconds * 1000);
    return () => clearInterval(timer);
  }, [enabled, intervalSeconds, currentPath, isDirty]);
}
