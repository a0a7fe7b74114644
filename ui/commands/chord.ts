// A chord: the keys of a binding as stored, and the parts of a key press that
// matching reads. The command registry gives its defaults in this form; the
// matcher and the recorder are in preferences/keybindings.ts.

export interface KeyBinding {
  /** Lower-case letter, digit, punctuation, " " or "f<n>"; compared without regard to case. */
  key: string;
  /** Cmd on Apple platforms, Ctrl elsewhere. */
  mod: boolean;
  shift?: boolean;
  /** Alt, Option on Apple platforms. */
  alt?: boolean;
  /** Windows/Super key; never matches on Apple platforms. */
  meta?: boolean;
}

/** The parts of a key press the matcher and the recorder read. */
export type KeyPress = Pick<KeyboardEvent, "key" | "code" | "ctrlKey" | "metaKey" | "shiftKey" | "altKey">;
