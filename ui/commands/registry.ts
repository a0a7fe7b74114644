// The user's commands, each defined once: its id, its name, the chord it
// starts with, where the palette, the shortcut help and the menu bar show
// it, and what it does. The key dispatcher, the palette, the shortcut help,
// the settings page's key bindings, the home screen and the menu bar's File
// menu all read this list; none keeps a list of its own. Pure: `run` acts through the operations the application
// hands it.

import type { MenuItem } from "../platform/backend";
import type { KeyBinding, KeyPress } from "./chord";

/** The pages that open in a tab of their own. */
export type SpecialPage = "settings" | "welcome" | "global-search";

/** The parts of the window a command shows and hides. */
export type ViewSwitch = "previewVisible" | "tocVisible" | "statusBarVisible" | "zenMode";

/** What the application offers the commands. */
export interface AppOperations {
  newDocument(): void;
  /** Asks for the files with the open dialog. */
  openDocuments(): void;
  saveActiveDocument(): void;
  saveActiveDocumentAs(): void;
  closeActiveTab(): void;
  toggle(view: ViewSwitch): void;
  openPalette(): void;
  openFind(): void;
  /** The find bar with its replacement row. */
  openReplace(): void;
  /** Switches to the page's tab, opening it when there is none. */
  openSpecialTab(page: SpecialPage): void;
  openHelp(): void;
  zoomIn(): void;
  zoomOut(): void;
  zoomReset(): void;
  previousTab(): void;
  nextTab(): void;
  openUpdateDialog(): void;
  /** Asks where, then writes the active document as HTML or PDF. */
  exportDocument(format: "html" | "pdf"): void;
  /** Shows the print dialog for the active document. */
  printDocument(): void;
}

export type PaletteGroup = "File" | "View & UI" | "Preferences";
export type PaletteIcon = "filePlus" | "fileUp" | "search" | "fileDown" | "columns" | "maximize" | "gear";
export type HelpSectionTitle = "Global" | "File Content" | "View" | "Search";

export interface CommandDefinition {
  /** Also the key of its binding in the stored key bindings. */
  id: string;
  /** Its name in the palette, the shortcut help and on the home screen. */
  label: string;
  /** Asks for more before it acts (a dialog): the palette adds "..." to the label. */
  asks?: true;
  /**
   * The chord it starts with, or null for a command the user may bind but
   * that starts without a key. Commands with either are rebindable: tried by
   * the key dispatcher in the order of this list, and listed in that order
   * on the settings page with `description`.
   */
  defaultBinding?: KeyBinding | null;
  description?: string;
  /** The chord of a command that cannot be rebound, as the palette and the help show it. */
  fixedBinding?: KeyBinding;
  /** Keys that run it whatever the bindings say. */
  alsoMatches?: (event: KeyPress) => boolean;
  /** Shown in the palette: its group, icon, and place in the group (lower first). */
  palette?: { group: PaletteGroup; icon: PaletteIcon; place: number };
  /** Shown in the shortcut help, in the order of this list within the section. */
  help?: { section: HelpSectionTitle; label?: string; keys?: readonly string[] };
  /**
   * Shown in the menu bar's File menu, in the order of this list within its
   * section (sections apart, lower first); `mnemonic` is the letter of the
   * label that Alt chooses it with.
   */
  menu?: { section: number; mnemonic: string };
  run(app: AppOperations): void;
}

const metaWith = (key: string, code: string) => (event: KeyPress) =>
  event.metaKey && (event.key === key || event.code === code);

/** Ctrl or Meta with Alt and Z; Shift is not examined. */
const isZenChord = (event: KeyPress) =>
  (event.ctrlKey || event.metaKey) && event.altKey && (event.key.toLowerCase() === "z" || event.code === "KeyZ");

const COMMAND_LIST = [
  {
    id: "newFile",
    label: "New File",
    defaultBinding: { key: "n", mod: true },
    description: "Create a new blank document",
    palette: { group: "File", icon: "filePlus", place: 1 },
    help: { section: "File Content" },
    run: (app) => app.newDocument(),
  },
  {
    id: "openFile",
    label: "Open File",
    asks: true,
    defaultBinding: { key: "o", mod: true },
    description: "Open an existing markdown file",
    palette: { group: "File", icon: "fileUp", place: 2 },
    help: { section: "File Content" },
    run: (app) => app.openDocuments(),
  },
  {
    id: "saveFile",
    label: "Save File",
    defaultBinding: { key: "s", mod: true },
    description: "Save changes to the current file",
    palette: { group: "File", icon: "fileDown", place: 4 },
    help: { section: "File Content" },
    run: (app) => app.saveActiveDocument(),
  },
  {
    id: "saveFileAs",
    label: "Save As",
    asks: true,
    defaultBinding: { key: "s", mod: true, shift: true },
    description: "Save the current document under a new name",
    palette: { group: "File", icon: "fileDown", place: 5 },
    help: { section: "File Content" },
    run: (app) => app.saveActiveDocumentAs(),
  },
  {
    id: "exportHtml",
    label: "Export as HTML",
    asks: true,
    defaultBinding: null,
    description: "Export the current document as one HTML file",
    palette: { group: "File", icon: "fileDown", place: 6 },
    menu: { section: 1, mnemonic: "H" },
    run: (app) => app.exportDocument("html"),
  },
  {
    id: "exportPdf",
    label: "Export as PDF",
    asks: true,
    defaultBinding: null,
    description: "Export the current document as a PDF file",
    palette: { group: "File", icon: "fileDown", place: 7 },
    menu: { section: 1, mnemonic: "D" },
    run: (app) => app.exportDocument("pdf"),
  },
  {
    id: "print",
    label: "Print",
    asks: true,
    defaultBinding: null,
    description: "Print the current document",
    palette: { group: "File", icon: "fileDown", place: 8 },
    menu: { section: 2, mnemonic: "P" },
    run: (app) => app.printDocument(),
  },
  {
    id: "closeTab",
    label: "Close Tab",
    defaultBinding: { key: "w", mod: true },
    description: "Close the active document",
    run: (app) => app.closeActiveTab(),
  },
  {
    id: "togglePreview",
    label: "Toggle Preview",
    defaultBinding: { key: "p", mod: true },
    description: "Toggle side-by-side preview",
    palette: { group: "View & UI", icon: "columns", place: 1 },
    help: { section: "View" },
    run: (app) => app.toggle("previewVisible"),
  },
  {
    id: "toggleToc",
    label: "Toggle Table Of Contents",
    defaultBinding: { key: "e", mod: true, shift: true },
    description: "Show or hide the document outline",
    palette: { group: "View & UI", icon: "columns", place: 2 },
    help: { section: "View", label: "Toggle Outline (ToC)" },
    run: (app) => app.toggle("tocVisible"),
  },
  {
    id: "toggleStatusBar",
    label: "Toggle Status Bar",
    defaultBinding: { key: "j", mod: true },
    description: "Toggle bottom information bar",
    palette: { group: "View & UI", icon: "columns", place: 3 },
    run: (app) => app.toggle("statusBarVisible"),
  },
  {
    id: "toggleZenMode",
    label: "Toggle Zen Mode",
    fixedBinding: { key: "z", mod: true, alt: true },
    alsoMatches: isZenChord,
    palette: { group: "View & UI", icon: "maximize", place: 4 },
    help: { section: "View", label: "Zen Mode" },
    run: (app) => app.toggle("zenMode"),
  },
  {
    id: "commandPalette",
    label: "Command Palette",
    defaultBinding: { key: "p", mod: true, shift: true },
    description: "Quick command and file search",
    help: { section: "Global" },
    run: (app) => app.openPalette(),
  },
  {
    id: "search",
    label: "Find in current file",
    defaultBinding: { key: "f", mod: true },
    description: "Find text within the current file",
    help: { section: "Search" },
    run: (app) => app.openFind(),
  },
  {
    id: "replace",
    label: "Replace",
    asks: true,
    defaultBinding: { key: "h", mod: true },
    description: "Find and replace text within the current file",
    palette: { group: "File", icon: "search", place: 9 },
    help: { section: "Search" },
    run: (app) => app.openReplace(),
  },
  {
    id: "globalSearch",
    label: "Global Search",
    defaultBinding: { key: "f", mod: true, shift: true },
    description: "Search all recent files and contents",
    palette: { group: "File", icon: "search", place: 3 },
    help: { section: "File Content" },
    run: (app) => app.openSpecialTab("global-search"),
  },
  {
    id: "settings",
    label: "Settings",
    defaultBinding: { key: ",", mod: true },
    description: "Configure application behavior",
    palette: { group: "Preferences", icon: "gear", place: 1 },
    help: { section: "Global" },
    run: (app) => app.openSpecialTab("settings"),
  },
  {
    id: "help",
    label: "Shortcut Help",
    defaultBinding: { key: "/", mod: true },
    description: "View all keyboard shortcuts",
    help: { section: "Global" },
    run: (app) => app.openHelp(),
  },
  {
    id: "zoomIn",
    label: "Increase Font Size",
    defaultBinding: { key: "=", mod: true },
    description: "Increase editor font size",
    // Shown as the key's shifted face, as printed on the key cap.
    help: { section: "View", keys: ["⌘", "+"] },
    run: (app) => app.zoomIn(),
  },
  {
    id: "zoomOut",
    label: "Decrease Font Size",
    defaultBinding: { key: "-", mod: true },
    description: "Decrease editor font size",
    help: { section: "View" },
    run: (app) => app.zoomOut(),
  },
  {
    id: "zoomReset",
    label: "Reset Font Size",
    defaultBinding: { key: "0", mod: true },
    description: "Reset font size to default",
    run: (app) => app.zoomReset(),
  },
  {
    id: "prevTab",
    label: "Previous Tab",
    defaultBinding: { key: "[", mod: true },
    description: "Switch to the previous open tab",
    alsoMatches: metaWith("[", "BracketLeft"),
    help: { section: "Global" },
    run: (app) => app.previousTab(),
  },
  {
    id: "nextTab",
    label: "Next Tab",
    defaultBinding: { key: "]", mod: true },
    description: "Switch to the next open tab",
    alsoMatches: metaWith("]", "BracketRight"),
    help: { section: "Global" },
    run: (app) => app.nextTab(),
  },
  {
    id: "checkForUpdates",
    label: "Check for Updates",
    asks: true,
    palette: { group: "Preferences", icon: "fileDown", place: 2 },
    run: (app) => app.openUpdateDialog(),
  },
] as const satisfies readonly CommandDefinition[];

type Listed = (typeof COMMAND_LIST)[number];
export type CommandId = Listed["id"];
/** The ids of the commands the user can rebind. */
export type ActionId = Extract<Listed, { defaultBinding: KeyBinding | null }>["id"];

export interface Command extends CommandDefinition {
  id: CommandId;
}

export interface BindableCommand extends Command {
  id: ActionId;
  defaultBinding: KeyBinding | null;
  description: string;
}

/** Every command, in the order above. */
export const COMMANDS: readonly Command[] = COMMAND_LIST;

/** The rebindable commands, in dispatch order. */
export const BINDABLE_COMMANDS: readonly BindableCommand[] = COMMANDS.filter(
  (c): c is BindableCommand => c.defaultBinding !== undefined,
);

const BY_ID: ReadonlyMap<string, Command> = new Map(COMMANDS.map((c) => [c.id, c]));

/** The command of `id`; undefined for an id this version does not know (a stored binding may name one). */
export function commandById(id: string): Command | undefined {
  return BY_ID.get(id);
}

export function getCommand(id: CommandId): Command {
  // Every CommandId names an entry of the list.
  return BY_ID.get(id)!;
}

export function runCommand(id: CommandId, app: AppOperations): void {
  getCommand(id).run(app);
}

/** The command's name in a list to choose from: with "..." when it asks for more. */
export function choiceLabel(command: CommandDefinition): string {
  return command.asks ? `${command.label}...` : command.label;
}

/**
 * The File menu's commands in their sections, each label marked for the
 * menu bar: "_" before its mnemonic, and any "_" of its own doubled.
 */
export function fileMenuSections(commands: readonly CommandDefinition[] = COMMANDS): MenuItem[][] {
  const sections = new Map<number, MenuItem[]>();
  for (const command of commands) {
    if (!command.menu) continue;
    const label = choiceLabel(command).replaceAll("_", "__");
    const at = label.indexOf(command.menu.mnemonic);
    const marked = at < 0 ? label : `${label.slice(0, at)}_${label.slice(at)}`;
    sections.set(command.menu.section, [
      ...(sections.get(command.menu.section) ?? []),
      { id: command.id, label: marked },
    ]);
  }
  return [...sections].sort(([a], [b]) => a - b).map(([, items]) => items);
}

/** The chord the palette, the help and the home screen show for `command`; they do not follow rebinding. */
export function shownBinding(command: CommandDefinition): KeyBinding | undefined {
  return command.defaultBinding ?? command.fixedBinding;
}
