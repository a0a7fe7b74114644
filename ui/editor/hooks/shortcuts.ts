// The one key-down listener that sees every press before the page does
// (capture phase on the document). In order: the rebindable actions in
// table order, the fixed zen-mode chord, then Escape for the topmost open
// overlay. Anything else passes on to the focused element.

import { useEffect, useLayoutEffect, useRef } from "react";
import { ACTION_IDS, isRecordingShortcut, matchesBinding, type ActionId, type KeyBinding, type KeyPress } from "../../preferences/keybindings";

export interface EscapeTarget {
  isOpen: boolean;
  close(): void;
}

export interface ShortcutContext {
  bindings: Partial<Record<string, KeyBinding>>;
  apple: boolean;
  run(action: ActionId): void;
  toggleZenMode(): void;
  /** Closed by Escape, first open one only: help, palette, zen mode, find bar. */
  escapeTargets: readonly EscapeTarget[];
}

/** Meta with a bracket always steps through the tabs, whatever the bindings say. */
function fixedTabStep(event: KeyPress, action: ActionId): boolean {
  if (!event.metaKey) return false;
  if (action === "prevTab") return event.key === "[" || event.code === "BracketLeft";
  if (action === "nextTab") return event.key === "]" || event.code === "BracketRight";
  return false;
}

function isZenChord(event: KeyPress): boolean {
  return (event.ctrlKey || event.metaKey) && event.altKey && (event.key.toLowerCase() === "z" || event.code === "KeyZ");
}

type Press = KeyPress & Pick<KeyboardEvent, "preventDefault" | "stopPropagation">;

/** Handles `event` if it is an application shortcut; true when it was taken (and stopped). */
export function dispatchShortcut(event: Press, context: ShortcutContext): boolean {
  if (isRecordingShortcut()) return false;
  let effect: (() => void) | undefined;
  const action = ACTION_IDS.find(
    (id) => matchesBinding(event, id, context.bindings, context.apple) || fixedTabStep(event, id),
  );
  if (action !== undefined) {
    effect = () => context.run(action);
  } else if (isZenChord(event)) {
    effect = context.toggleZenMode;
  } else if (event.key === "Escape") {
    const target = context.escapeTargets.find((t) => t.isOpen);
    if (target) effect = () => target.close();
  }
  if (!effect) return false;
  event.preventDefault();
  event.stopPropagation();
  effect();
  return true;
}

/** Installs the dispatcher once; it always reads the context of the latest render. */
export function useShortcuts(context: ShortcutContext): void {
  const latest = useRef(context);
  useLayoutEffect(() => {
    latest.current = context;
  });
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => void dispatchShortcut(event, latest.current);
    document.addEventListener("keydown", onKeyDown, true);
    return () => document.removeEventListener("keydown", onKeyDown, true);
  }, []);
}
