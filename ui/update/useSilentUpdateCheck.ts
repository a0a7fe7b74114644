import { useEffect, useRef } from "react";
import { updater } from "../platform/backend";
import { UPDATE_TEXT } from "./texts";

/**
 * Checks once for a newer release when the interface starts and calls
 * `onFound` if there is one. Nothing is shown: a failure only reaches the
 * console, and the handle is not kept (the dialog checks afresh).
 */
export function useSilentUpdateCheck(onFound: () => void): void {
  const found = useRef(onFound);
  found.current = onFound;
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    updater.check().then(
      (update) => {
        if (update) found.current();
      },
      (error: unknown) => console.error(UPDATE_TEXT.silentCheckFailed, error),
    );
  }, []);
}
