// The fixed list the shortcut help shows. It does not follow the user's key
// bindings; the footer tells other platforms how to read the Mac symbols.

export interface HelpShortcut {
  description: string;
  keys: readonly string[];
}

export interface HelpSection {
  title: string;
  shortcuts: readonly HelpShortcut[];
}

export const HELP_SECTIONS: readonly HelpSection[] = [
  {
    title: "Global",
    shortcuts: [
      { description: "Command Palette", keys: ["⌘", "⇧", "P"] },
      { description: "Settings", keys: ["⌘", ","] },
      { description: "Shortcut Help", keys: ["⌘", "/"] },
      { description: "Previous Tab", keys: ["⌘", "["] },
      { description: "Next Tab", keys: ["⌘", "]"] },
    ],
  },
  {
    title: "File Content",
    shortcuts: [
      { description: "New File", keys: ["⌘", "N"] },
      { description: "Open File", keys: ["⌘", "O"] },
      { description: "Save File", keys: ["⌘", "S"] },
      { description: "Save As", keys: ["⌘", "⇧", "S"] },
      { description: "Global Search", keys: ["⌘", "⇧", "F"] },
    ],
  },
  {
    title: "View",
    shortcuts: [
      { description: "Toggle Preview", keys: ["⌘", "P"] },
      { description: "Toggle Outline (ToC)", keys: ["⌘", "⇧", "E"] },
      { description: "Zen Mode", keys: ["⌘", "⌥", "Z"] },
      { description: "Increase Font Size", keys: ["⌘", "+"] },
      { description: "Decrease Font Size", keys: ["⌘", "-"] },
    ],
  },
  {
    title: "Editor Formatting",
    shortcuts: [
      { description: "Bold", keys: ["⌘", "B"] },
      { description: "Italic", keys: ["⌘", "I"] },
      { description: "Inline Code", keys: ["⌘", "E"] },
      { description: "Link", keys: ["⌘", "K"] },
    ],
  },
  {
    title: "Search",
    shortcuts: [{ description: "Find in current file", keys: ["⌘", "F"] }],
  },
];
