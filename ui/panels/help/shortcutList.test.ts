import { HELP_SECTIONS, keyCaps } from "./shortcutList";

describe("the shortcut help's list", () => {
  it("holds the fixed rows by section, in order, from the registry and the editor's keys", () => {
    const rows = HELP_SECTIONS.flatMap((s) => s.shortcuts.map((r) => [s.title, r.description, r.keys.join(" ")]));
    expect(rows).toEqual([
      ["Global", "Command Palette", "⌘ ⇧ P"],
      ["Global", "Settings", "⌘ ,"],
      ["Global", "Shortcut Help", "⌘ /"],
      ["Global", "Previous Tab", "⌘ ["],
      ["Global", "Next Tab", "⌘ ]"],
      ["File Content", "New File", "⌘ N"],
      ["File Content", "Open File", "⌘ O"],
      ["File Content", "Save File", "⌘ S"],
      ["File Content", "Save As", "⌘ ⇧ S"],
      ["File Content", "Global Search", "⌘ ⇧ F"],
      ["View", "Toggle Preview", "⌘ P"],
      ["View", "Toggle Outline (ToC)", "⌘ ⇧ E"],
      ["View", "Zen Mode", "⌘ ⌥ Z"],
      ["View", "Increase Font Size", "⌘ +"],
      ["View", "Decrease Font Size", "⌘ -"],
      ["Editor Formatting", "Bold", "⌘ B"],
      ["Editor Formatting", "Italic", "⌘ I"],
      ["Editor Formatting", "Inline Code", "⌘ E"],
      ["Editor Formatting", "Link", "⌘ K"],
      ["Search", "Find in current file", "⌘ F"],
      ["Search", "Replace", "⌘ H"],
    ]);
  });

  it.each<[Parameters<typeof keyCaps>[0], string[]]>([
    [{ key: ",", mod: true }, ["⌘", ","]],
    [{ key: "p", mod: true, shift: true }, ["⌘", "⇧", "P"]],
    [{ key: "z", mod: true, alt: true }, ["⌘", "⌥", "Z"]],
  ])("draws %o as %o", (binding, caps) => {
    expect(keyCaps(binding)).toEqual(caps);
  });
});
