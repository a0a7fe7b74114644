// The one key-down listener that sees every press before the page does
// (capture phase on the document). In order: the rebindable commands in the
// registry's order, with their fixed keys; the commands that have fixed keys
// only (zen mode); then Escape for the topmost open overlay. Anything else
// passes on to the focused element.

import { useEffect, useLayoutEffect, useRef } from "react";
import { BINDABLE_COMMANDS, COMMANDS, type CommandId } from "../commands/registry";
import {
  isRecordingShortcut,
  matchesBinding,
  pressedKey,
  type KeyPress,
  type StoredBinding,
} from "../preferences/keybindings";

export interface EscapeTarget {
  isOpen: boolean;
  close(): void;
}

export interface ShortcutContext {
  bindings: Partial<Record<string, StoredBinding>>;
  apple: boolean;
  run(command: CommandId): void;
  /** Closed by Escape, first open one only: help, palette, zen mode, find bar. */
  escapeTargets: readonly EscapeTarget[];
}

/** The commands with fixed keys and no binding, tried after every binding. */
const FIXED_KEY_COMMANDS = COMMANDS.filter((c) => c.defaultBinding === undefined && c.alsoMatches !== undefined);

type Press = KeyPress & Pick<KeyboardEvent, "preventDefault" | "stopPropagation">;

function commandFor(event: KeyPress, context: ShortcutContext): CommandId | undefined {
  const bound = BINDABLE_COMMANDS.find(
    (c) => matchesBinding(event, c.id, context.bindings, context.apple) || c.alsoMatches?.(event) === true,
  );
  return (bound ?? FIXED_KEY_COMMANDS.find((c) => c.alsoMatches?.(event) === true))?.id;
}

/** Handles `event` if it is an application shortcut; true when it was taken (and stopped). */
export function dispatchShortcut(event: Press, context: ShortcutContext): boolean {
  if (isRecordingShortcut()) return false;
  let effect: (() => void) | undefined;
  const command = commandFor(event, context);
  if (command !== undefined) {
    effect = () => context.run(command);
  } else if (pressedKey(event) === "Escape") {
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
