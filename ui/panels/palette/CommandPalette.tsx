import { Command } from "cmdk";
import { useState } from "react";
import type { KeyboardEvent } from "react";
import { Columns2, FileDown, FilePlus, FileUp, Maximize, Search, Settings } from "lucide-react";
import type { LucideIcon } from "lucide-react";
import type { CommandId } from "../../commands/registry";
import { matchText } from "./commands";
import type { PaletteIcon } from "./commands";
import { TABLE_RANKING, rankPalette } from "./ranking";

export interface CommandPaletteProps {
  isOpen: boolean;
  onClose: () => void;
  /** Runs the chosen command; the palette then closes. */
  onRun: (command: CommandId) => void;
}

const ICONS: Record<PaletteIcon, LucideIcon> = {
  filePlus: FilePlus,
  fileUp: FileUp,
  search: Search,
  fileDown: FileDown,
  columns: Columns2,
  maximize: Maximize,
  gear: Settings,
};

// The rule between groups goes on every group after the first, whatever the
// order the query gives them.
const LIST_CLASSES = [
  "max-h-[300px] overflow-y-auto p-2",
  "[&_[cmdk-group]~[cmdk-group]]:mt-1 [&_[cmdk-group]~[cmdk-group]]:border-t",
  "[&_[cmdk-group]~[cmdk-group]]:border-border [&_[cmdk-group]~[cmdk-group]]:pt-1",
  "[&_[cmdk-group-heading]]:px-2 [&_[cmdk-group-heading]]:py-1.5 [&_[cmdk-group-heading]]:text-xs",
  "[&_[cmdk-group-heading]]:font-medium [&_[cmdk-group-heading]]:text-text-muted",
].join(" ");

/**
 * The command palette: the registry's palette commands in their groups,
 * filtered and ranked by command-score as the user types, with cmdk's list,
 * selection and keys. Choosing a command runs it, then closes the palette.
 */
export default function CommandPalette({ isOpen, ...rest }: CommandPaletteProps) {
  // Mounted afresh at every opening, so each starts with an empty query.
  return isOpen ? <OpenPalette {...rest} /> : null;
}

function OpenPalette({ onClose, onRun }: Omit<CommandPaletteProps, "isOpen">) {
  const [ranking, setRanking] = useState(TABLE_RANKING);
  const [query, setQuery] = useState("");

  const onQueryChange = (next: string) => {
    setQuery(next);
    setRanking((previous) => rankPalette(next, previous.order));
  };

  const run = (command: CommandId) => {
    onRun(command);
    onClose();
  };

  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key !== "Escape" || e.nativeEvent.isComposing) return;
    e.preventDefault();
    onClose();
  };

  return (
    <div
      className="fixed inset-0 z-40 bg-black/50 backdrop-blur-sm"
      data-testid="palette-backdrop"
      onClick={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <Command
        label="Command palette"
        shouldFilter={false}
        onKeyDown={onKeyDown}
        className="absolute top-[20%] left-1/2 w-full max-w-lg -translate-x-1/2 overflow-hidden rounded-xl border border-border bg-secondary text-text-primary shadow-2xl"
      >
        <Command.Input
          autoFocus
          value={query}
          onValueChange={onQueryChange}
          placeholder="Type a command or search..."
          className="w-full border-b border-border bg-transparent px-4 py-3 text-sm outline-none placeholder:text-text-muted"
        />
        <Command.List className={LIST_CLASSES}>
          <Command.Empty className="py-6 text-center text-sm text-text-muted">No results found.</Command.Empty>
          {ranking.groups.map(({ group, commands }) => (
            <Command.Group key={group} heading={group}>
              {commands.map((command) => {
                const Icon = ICONS[command.icon];
                return (
                  <Command.Item
                    key={command.label}
                    value={matchText(command)}
                    onSelect={() => run(command.id)}
                    className="flex cursor-pointer items-center gap-3 rounded-md px-2 py-2 text-sm data-[selected=true]:bg-accent/20 data-[selected=true]:text-accent"
                  >
                    <Icon size={16} className="shrink-0" />
                    <span className="flex-1">{command.label}</span>
                    {command.shortcut && (
                      <span className="rounded border border-border px-1.5 py-0.5 font-mono text-[10px] uppercase opacity-50">
                        {command.shortcut}
                      </span>
                    )}
                  </Command.Item>
                );
              })}
            </Command.Group>
          ))}
        </Command.List>
      </Command>
    </div>
  );
}
