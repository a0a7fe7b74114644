// The window title follows the active document's name and unsaved state,
// settling 100 ms after the last change so a burst of state changes sets
// the native title once.

import { useEffect, useLayoutEffect, useRef } from "react";
import { displayFileName } from "../documents/fileName";

export const APP_TITLE = "Quillory";
export const TITLE_DELAY_MS = 100;
const DIRTY_MARK = " •";

export function composeWindowTitle(path: string | null, isDirty: boolean): string {
  const mark = isDirty ? DIRTY_MARK : "";
  return path ? `${displayFileName(path)}${mark} - ${APP_TITLE}` : `${APP_TITLE}${mark}`;
}

/** Sets the native title through `setTitle` whenever the composed title differs from the last one set. */
export function useWindowTitle(
  path: string | null,
  isDirty: boolean,
  setTitle: (title: string) => Promise<unknown>,
): void {
  const lastSet = useRef(APP_TITLE);
  const setter = useRef(setTitle);
  useLayoutEffect(() => {
    setter.current = setTitle;
  });

  useEffect(() => {
    const timer = setTimeout(() => {
      const title = composeWindowTitle(path, isDirty);
      if (title === lastSet.current) return;
      lastSet.current = title;
      setter.current(title).catch((error: unknown) => console.error("Failed to set window title:", error));
    }, TITLE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [path, isDirty]);
}
