// The list the shortcut help shows: the commands the registry places in the
// help, by section, with their default chords in Mac symbols, and the
// editor's own formatting keys. It does not follow the user's key bindings;
// the footer tells other platforms how to read the symbols.

import { COMMANDS, shownBinding, type HelpSectionTitle } from "../../commands/registry";
import type { KeyBinding } from "../../preferences/keybindings";

export interface HelpShortcut {
  description: string;
  keys: readonly string[];
}

export interface HelpSection {
  title: string;
  shortcuts: readonly HelpShortcut[];
}

/** Keys the editor handles itself; they are not application commands. */
const EDITOR_FORMATTING: HelpSection = {
  title: "Editor Formatting",
  shortcuts: [
    { description: "Bold", keys: ["⌘", "B"] },
    { description: "Italic", keys: ["⌘", "I"] },
    { description: "Inline Code", keys: ["⌘", "E"] },
    { description: "Link", keys: ["⌘", "K"] },
  ],
};

/** A chord as key caps: ⌘ for the primary modifier, ⇧ for Shift, ⌥ for Alt, then the key. */
export function keyCaps(binding: KeyBinding): string[] {
  const caps = [binding.mod && "⌘", binding.shift && "⇧", binding.alt && "⌥", binding.key.toUpperCase()];
  return caps.filter((cap): cap is string => typeof cap === "string");
}

function commandSection(title: HelpSectionTitle): HelpSection {
  return {
    title,
    shortcuts: COMMANDS.flatMap((command) => {
      const binding = shownBinding(command);
      if (command.help?.section !== title || !binding) return [];
      return [{ description: command.help.label ?? command.label, keys: command.help.keys ?? keyCaps(binding) }];
    }),
  };
}

export const HELP_SECTIONS: readonly HelpSection[] = [
  commandSection("Global"),
  commandSection("File Content"),
  commandSection("View"),
  EDITOR_FORMATTING,
  commandSection("Search"),
];
