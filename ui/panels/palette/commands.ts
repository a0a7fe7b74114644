// The palette's list, read from the command registry: every command with a
// place in the palette, by group and place. The palette itself holds no
// behaviour; running an item runs its command.

import {
  choiceLabel,
  COMMANDS,
  shownBinding,
  type CommandId,
  type PaletteGroup,
  type PaletteIcon,
} from "../../commands/registry";
import type { KeyBinding } from "../../preferences/keybindings";

export type { PaletteGroup, PaletteIcon };

export interface PaletteCommand {
  id: CommandId;
  group: PaletteGroup;
  icon: PaletteIcon;
  label: string;
  /** A fixed text, the same on every platform; it does not follow rebinding. */
  shortcut: string | null;
}

export const PALETTE_GROUPS: readonly PaletteGroup[] = ["File", "View & UI", "Preferences"];

/** A default chord as the palette writes it: "Cmd+Shift+F". */
export function shortcutLabel(binding: KeyBinding): string {
  const parts = [binding.mod && "Cmd", binding.shift && "Shift", binding.alt && "Alt", binding.key.toUpperCase()];
  return parts.filter(Boolean).join("+");
}

export const PALETTE_COMMANDS: readonly PaletteCommand[] = PALETTE_GROUPS.flatMap((group) =>
  COMMANDS.flatMap((command) => (command.palette?.group === group ? [{ command, palette: command.palette }] : []))
    .sort((a, b) => a.palette.place - b.palette.place)
    .map(({ command, palette }) => {
      const binding = shownBinding(command);
      return {
        id: command.id,
        group,
        icon: palette.icon,
        label: choiceLabel(command),
        shortcut: binding ? shortcutLabel(binding) : null,
      };
    }),
);

/** The text a query is matched against: the visible label and shortcut label, run together. */
export function matchText(command: PaletteCommand): string {
  return `${command.label}${command.shortcut ?? ""}`.trim();
}
