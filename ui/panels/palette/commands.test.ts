import { COMMANDS } from "../../commands/registry";
import { PALETTE_COMMANDS, matchText, shortcutLabel } from "./commands";

describe("the palette's commands", () => {
  it("are the registry's palette commands, in groups and places, with the fixed shortcut labels", () => {
    expect(PALETTE_COMMANDS.map((c) => [c.group, c.label, c.shortcut])).toEqual([
      ["File", "New File", "Cmd+N"],
      ["File", "Open File...", "Cmd+O"],
      ["File", "Global Search", "Cmd+Shift+F"],
      ["File", "Save File", "Cmd+S"],
      ["File", "Save As...", "Cmd+Shift+S"],
      ["File", "Export as HTML...", null],
      ["File", "Export as PDF...", null],
      ["File", "Print...", null],
      ["File", "Replace...", "Cmd+H"],
      ["View & UI", "Toggle Preview", "Cmd+P"],
      ["View & UI", "Toggle Table Of Contents", "Cmd+Shift+E"],
      ["View & UI", "Toggle Status Bar", "Cmd+J"],
      ["View & UI", "Toggle Zen Mode", "Cmd+Alt+Z"],
      ["Preferences", "Settings", "Cmd+,"],
      ["Preferences", "Check for Updates...", null],
    ]);
    expect(PALETTE_COMMANDS.map((c) => c.id).sort()).toEqual(
      COMMANDS.filter((c) => c.palette)
        .map((c) => c.id)
        .sort(),
    );
  });

  it.each<[Parameters<typeof shortcutLabel>[0], string]>([
    [{ key: "n", mod: true }, "Cmd+N"],
    [{ key: "f", mod: true, shift: true }, "Cmd+Shift+F"],
    [{ key: "z", mod: true, alt: true }, "Cmd+Alt+Z"],
    [{ key: "f5", mod: false }, "F5"],
  ])("writes %o as %s", (binding, label) => {
    expect(shortcutLabel(binding)).toBe(label);
  });

  it("match on the label and shortcut label run together", () => {
    expect(PALETTE_COMMANDS.map(matchText).slice(0, 2)).toEqual(["New FileCmd+N", "Open File...Cmd+O"]);
  });
});
