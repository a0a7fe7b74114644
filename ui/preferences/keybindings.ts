// Key bindings: the chords of the rebindable commands (their defaults come
// from the command registry), and the platform-aware comparison of a key
// press with a chord. Pure: the dispatcher that acts on matches lives in
// shortcuts.ts.

import type { KeyBinding, KeyPress } from "../commands/chord";
import { BINDABLE_COMMANDS, type ActionId } from "../commands/registry";

export type { KeyBinding, KeyPress };

/** A command's chord, or null when it has none: no key press ever matches it. */
export type StoredBinding = KeyBinding | null;

export type KeyBindings = Record<ActionId, StoredBinding>;

/** The rebindable commands' default chords (null for those that start without a key), in the registry's (dispatch) order. */
export const DEFAULT_KEYBINDINGS: Readonly<KeyBindings> = Object.freeze(
  Object.fromEntries(BINDABLE_COMMANDS.map((c) => [c.id, c.defaultBinding])) as KeyBindings,
);

/** "newFile" reads "New File", "toggleToc" "Toggle Toc". */
export function actionLabel(id: string): string {
  const spaced = id.replace(/([A-Z])/g, " $1");
  return spaced.charAt(0).toUpperCase() + spaced.slice(1);
}

export function isApplePlatform(platform: string = navigator.platform): boolean {
  return /Mac|iPhone|iPod|iPad/.test(platform);
}

export function primaryModifierDown(event: KeyPress, apple: boolean): boolean {
  return apple ? event.metaKey : event.ctrlKey;
}

/** Keys whose physical code is also their key value ("Tab", "Enter", "ArrowUp"). */
const CODE_IS_KEY = /^(Tab|Enter|Escape|Backspace|Delete|Insert|Home|End|PageUp|PageDown|Arrow(Up|Down|Left|Right))$/;

/**
 * The key value of a press. An engine that cannot name the key reports
 * "Unidentified" (WebKitGTK under X does for Shift+Tab, whose X key is
 * ISO_Left_Tab); the physical key's name stands in for it then.
 */
export function pressedKey(event: Pick<KeyPress, "key" | "code">): string {
  if (event.key !== "Unidentified" && event.key !== "") return event.key;
  return keyNameFromCode(event.code) ?? (CODE_IS_KEY.test(event.code) ? event.code : event.key);
}

export function bindingMatches(event: KeyPress, binding: KeyBinding, apple: boolean): boolean {
  if (binding.key === "") return false;
  if (binding.mod !== primaryModifierDown(event, apple)) return false;
  if (Boolean(binding.shift) !== event.shiftKey) return false;
  if (Boolean(binding.alt) !== event.altKey) return false;
  if (apple ? binding.meta === true : Boolean(binding.meta) !== event.metaKey) return false;
  const key = binding.key.toLowerCase();
  if (pressedKey(event).toLowerCase() === key) return true;
  // Letters also match by physical key, so chords keep working under other
  // layouts (Cyrillic, Greek) and when Alt changes the produced character.
  return /^[a-z]$/.test(key) && event.code === `Key${key.toUpperCase()}`;
}

export function matchesBinding(
  event: KeyPress,
  actionId: string,
  bindings: Partial<Record<string, StoredBinding>>,
  apple: boolean = isApplePlatform(),
): boolean {
  const binding = Object.hasOwn(bindings, actionId) ? bindings[actionId] : undefined;
  return binding !== undefined && binding !== null && bindingMatches(event, binding, apple);
}

const NAMED_CODES: Readonly<Record<string, string>> = {
  Comma: ",",
  Period: ".",
  Slash: "/",
  Semicolon: ";",
  Quote: "'",
  BracketLeft: "[",
  BracketRight: "]",
  Backslash: "\\",
  Minus: "-",
  Equal: "=",
  Backquote: "`",
  Space: " ",
};

/** The bindable key name of a physical key code, or null when it cannot be bound. */
export function keyNameFromCode(code: string): string | null {
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) return letter[1].toLowerCase();
  const digit = /^Digit([0-9])$/.exec(code);
  if (digit) return digit[1];
  if (Object.hasOwn(NAMED_CODES, code)) return NAMED_CODES[code];
  if (/^F[0-9]+$/.test(code)) return code.toLowerCase();
  return null;
}

/** The binding the settings page records for a press, or null for an unbindable key. */
export function recordBinding(event: KeyPress, apple: boolean = isApplePlatform()): KeyBinding | null {
  const key = keyNameFromCode(event.code);
  if (key === null) return null;
  const binding: KeyBinding = { key, mod: primaryModifierDown(event, apple) };
  if (event.shiftKey) binding.shift = true;
  if (event.altKey) binding.alt = true;
  if (!apple && event.metaKey) binding.meta = true;
  return binding;
}

export function isKeyBinding(value: unknown): value is KeyBinding {
  if (typeof value !== "object" || value === null) return false;
  const v = value as Record<string, unknown>;
  const optionalBool = (x: unknown) => x === undefined || typeof x === "boolean";
  return (
    typeof v.key === "string" &&
    v.key !== "" &&
    typeof v.mod === "boolean" &&
    optionalBool(v.shift) &&
    optionalBool(v.alt) &&
    optionalBool(v.meta)
  );
}

/** An entry the stored bindings may hold: a chord, or null for a command left without one. */
export function isStoredBinding(value: unknown): value is StoredBinding {
  return value === null || isKeyBinding(value);
}

/** Action id to chord (null: no key); ids unknown to this version are kept as they came. */
export type KeyBindingMap = Record<string, StoredBinding>;

/**
 * `stored` laid over `base`: every entry of `base` in its order, each
 * replaced by the stored entry of the same id, then the stored ids `base`
 * lacks. A stored null leaves the command without a key; other stored
 * entries that are not chords are left out.
 */
export function mergeKeyBindings(base: KeyBindingMap, stored: Record<string, unknown>): KeyBindingMap {
  const merged: KeyBindingMap = { ...base };
  for (const [id, entry] of Object.entries(stored)) {
    if (isStoredBinding(entry)) merged[id] = entry;
  }
  return merged;
}

/**
 * Earlier versions bound the outline to plain Mod+L; that chord is replaced
 * by the current default wherever it is still stored.
 */
export function migrateToggleToc(stored: Record<string, unknown>): Record<string, unknown> {
  const toc = stored.toggleToc;
  if (!isKeyBinding(toc) || toc.key.toLowerCase() !== "l" || toc.shift) return stored;
  return { ...stored, toggleToc: DEFAULT_KEYBINDINGS.toggleToc };
}

declare global {
  interface Window {
    /** True while the settings page records a chord; the dispatcher then stands aside. */
    __quilloryRecordingShortcut?: boolean;
  }
}

export function setRecordingShortcut(recording: boolean): void {
  window.__quilloryRecordingShortcut = recording;
}

export function isRecordingShortcut(): boolean {
  return window.__quilloryRecordingShortcut === true;
}
