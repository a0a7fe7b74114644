// The palette's fixed commands, in display order. Each names the operation of
// the application it runs; the palette itself holds no behaviour.

export type PaletteGroup = "File" | "View & UI" | "Preferences";

export type PaletteOperation =
  | "onNewFile"
  | "onOpenFile"
  | "onGlobalSearch"
  | "onSaveFile"
  | "onSaveFileAs"
  | "onTogglePreview"
  | "onToggleToc"
  | "onToggleStatusBar"
  | "onToggleZenMode"
  | "onOpenSettings"
  | "onCheckForUpdates";

export type PaletteIcon = "filePlus" | "fileUp" | "search" | "fileDown" | "columns" | "maximize" | "gear";

export interface PaletteCommand {
  group: PaletteGroup;
  icon: PaletteIcon;
  label: string;
  /** A fixed text, the same on every platform; it does not follow rebinding. */
  shortcut: string | null;
  operation: PaletteOperation;
}

export const PALETTE_GROUPS: readonly PaletteGroup[] = ["File", "View & UI", "Preferences"];

export const PALETTE_COMMANDS: readonly PaletteCommand[] = [
  { group: "File", icon: "filePlus", label: "New File", shortcut: "Cmd+N", operation: "onNewFile" },
  { group: "File", icon: "fileUp", label: "Open File...", shortcut: "Cmd+O", operation: "onOpenFile" },
  { group: "File", icon: "search", label: "Global Search", shortcut: "Cmd+Shift+F", operation: "onGlobalSearch" },
  { group: "File", icon: "fileDown", label: "Save File", shortcut: "Cmd+S", operation: "onSaveFile" },
  { group: "File", icon: "fileDown", label: "Save As...", shortcut: "Cmd+Shift+S", operation: "onSaveFileAs" },
  { group: "View & UI", icon: "columns", label: "Toggle Preview", shortcut: "Cmd+P", operation: "onTogglePreview" },
  { group: "View & UI", icon: "columns", label: "Toggle Table Of Contents", shortcut: "Cmd+Shift+E", operation: "onToggleToc" },
  { group: "View & UI", icon: "columns", label: "Toggle Status Bar", shortcut: "Cmd+J", operation: "onToggleStatusBar" },
  { group: "View & UI", icon: "maximize", label: "Toggle Zen Mode", shortcut: "Cmd+Alt+Z", operation: "onToggleZenMode" },
  { group: "Preferences", icon: "gear", label: "Settings", shortcut: "Cmd+,", operation: "onOpenSettings" },
  { group: "Preferences", icon: "fileDown", label: "Check for Updates...", shortcut: null, operation: "onCheckForUpdates" },
];

/** The text a query is matched against: the visible label and shortcut label, run together. */
export function matchText(command: PaletteCommand): string {
  return `${command.label}${command.shortcut ?? ""}`.trim();
}
