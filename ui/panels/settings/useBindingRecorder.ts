import { useCallback, useEffect, useRef, useState } from "react";
import {
  isApplePlatform,
  recordBinding,
  setRecordingShortcut,
  type StoredBinding,
} from "../../preferences/keybindings";

const MODIFIER_KEYS = new Set(["Control", "Shift", "Alt", "Meta", "CapsLock"]);

/** Keys that, pressed alone while recording, leave the command without a key. */
const CLEARING_CODES = new Set(["Backspace", "Delete"]);

/** The tooltip of a binding button: how to change and how to clear it. */
export const RECORDING_HINT = "Click, then press the new keys; Backspace removes the binding";

/**
 * Records one chord for one action at a time. While recording, every key
 * press is taken in the capture phase before anything else sees it, and the
 * global flag keeps the application's shortcuts out of the way. Backspace or
 * Delete without modifiers records "no key".
 */
export function useBindingRecorder(onRecord: (actionId: string, binding: StoredBinding) => void) {
  const [recordingId, setRecordingId] = useState<string | null>(null);
  const onRecordRef = useRef(onRecord);
  useEffect(() => {
    onRecordRef.current = onRecord;
  }, [onRecord]);

  const toggleRecording = useCallback((actionId: string) => {
    setRecordingId((current) => (current === actionId ? null : actionId));
  }, []);

  useEffect(() => {
    if (recordingId === null) return;
    setRecordingShortcut(true);
    const apple = isApplePlatform();
    const onKeyDown = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.key === "Escape") {
        setRecordingId(null);
        return;
      }
      if (MODIFIER_KEYS.has(event.key)) return;
      const modified = event.ctrlKey || event.metaKey || event.altKey || event.shiftKey;
      if (CLEARING_CODES.has(event.code) && !modified) {
        onRecordRef.current(recordingId, null);
        setRecordingId(null);
        return;
      }
      const binding = recordBinding(event, apple);
      if (binding === null) return;
      onRecordRef.current(recordingId, binding);
      setRecordingId(null);
    };
    document.addEventListener("keydown", onKeyDown, true);
    return () => {
      document.removeEventListener("keydown", onKeyDown, true);
      setRecordingShortcut(false);
    };
  }, [recordingId]);

  return { recordingId, toggleRecording };
}
