import {
  BINDABLE_COMMANDS,
  COMMANDS,
  commandById,
  fileMenuSections,
  getCommand,
  runCommand,
  shownBinding,
  type AppOperations,
  type CommandDefinition,
} from "./registry";
import type { KeyBinding } from "./chord";
import { DEFAULT_KEYBINDINGS } from "../preferences/keybindings";

const chord = (b: KeyBinding) =>
  `${b.mod ? "Mod+" : ""}${b.shift ? "Shift+" : ""}${b.alt ? "Alt+" : ""}${b.meta ? "Meta+" : ""}${b.key.toLowerCase()}`;

describe("the command registry", () => {
  it("gives every command its own id and label", () => {
    expect(new Set(COMMANDS.map((c) => c.id)).size).toBe(COMMANDS.length);
    expect(new Set(COMMANDS.map((c) => c.label)).size).toBe(COMMANDS.length);
  });

  it("gives no two commands the same default or fixed chord", () => {
    const chords = COMMANDS.flatMap((c) => {
      const binding = shownBinding(c);
      return binding ? [chord(binding)] : [];
    });
    expect(new Set(chords).size).toBe(chords.length);
  });

  it.each(["Mod+b", "Mod+i", "Mod+e", "Mod+k", "Mod+z", "Mod+Shift+z", "Mod+y"])(
    "leaves the editor's own %s alone by default",
    (editorKey) => {
      expect(BINDABLE_COMMANDS.flatMap((c) => (c.defaultBinding ? [chord(c.defaultBinding)] : []))).not.toContain(
        editorKey,
      );
    },
  );

  it("describes every rebindable command for the settings page, whose defaults follow the registry's order", () => {
    for (const command of BINDABLE_COMMANDS) expect(command.description).toMatch(/\S/);
    expect(Object.keys(DEFAULT_KEYBINDINGS)).toEqual(BINDABLE_COMMANDS.map((c) => c.id));
  });

  it("gives every command shown in the help a chord to show", () => {
    for (const command of COMMANDS.filter((c) => c.help)) expect(shownBinding(command)).toBeDefined();
  });

  it("places each palette command at its own place within its group", () => {
    const places = COMMANDS.flatMap((c) => (c.palette ? [`${c.palette.group} ${c.palette.place}`] : []));
    expect(new Set(places).size).toBe(places.length);
  });

  it("lists the File menu's commands by section, each marked with a mnemonic of its own label", () => {
    expect(fileMenuSections()).toEqual([
      [
        { id: "exportHtml", label: "Export as _HTML..." },
        { id: "exportPdf", label: "Export as P_DF..." },
      ],
      [{ id: "print", label: "_Print..." }],
    ]);
    for (const command of COMMANDS.filter((c) => c.menu)) expect(command.label).toContain(command.menu!.mnemonic);
  });

  it.each<[string, Partial<CommandDefinition>, string]>([
    [
      "an underscore of the label's own, doubled so that it shows",
      { label: "Save_All", menu: { section: 1, mnemonic: "A" } },
      "Save___All",
    ],
    ["no mark for a mnemonic the label lacks", { label: "Close", menu: { section: 1, mnemonic: "X" } }, "Close"],
  ])("marks a label with %s", (_, definition, label) => {
    const command = { id: "c", run: () => undefined, ...definition } as CommandDefinition;
    expect(fileMenuSections([command])).toEqual([[{ id: "c", label }]]);
  });

  it("knows stored ids of this version only, and runs a command through the operations it is given", () => {
    expect(commandById("newFile")).toBe(getCommand("newFile"));
    expect(commandById("myMacro")).toBeUndefined();
    expect(commandById("constructor")).toBeUndefined();
    const toggle = vi.fn();
    runCommand("toggleToc", { toggle } as unknown as AppOperations);
    expect(toggle).toHaveBeenCalledWith("tocVisible");
  });
});
