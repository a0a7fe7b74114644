import { useCallback, useEffect, useRef, useState } from "react";
import { isApplePlatform, recordBinding, setRecordingShortcut, type KeyBinding } from "../../preferences/keybindings";

const MODIFIER_KEYS = new Set(["Control", "Shift", "Alt", "Meta", "CapsLock"]);

/**
 * Records one chord for one action at a time. While recording, every key
 * press is taken in the capture phase before anything else sees it, and the
 * global flag keeps the application's shortcuts out of the way.
 */
export function useBindingRecorder(onRecord: (actionId: string, binding: KeyBinding) => void) {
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
