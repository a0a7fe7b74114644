import { BINDABLE_COMMANDS } from "../commands/registry";
import {
  DEFAULT_KEYBINDINGS,
  actionLabel,
  isApplePlatform,
  isStoredBinding,
  keyNameFromCode,
  matchesBinding,
  mergeKeyBindings,
  migrateToggleToc,
  pressedKey,
  recordBinding,
  type KeyPress,
} from "./keybindings";

function press(key: string, code: string, mods: Partial<Omit<KeyPress, "key" | "code">> = {}): KeyPress {
  return { key, code, ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, ...mods };
}

describe("DEFAULT_KEYBINDINGS", () => {
  it("has the rebindable commands in dispatch order, Save As right after Save, the exports and Print without a key", () => {
    const ids = Object.keys(DEFAULT_KEYBINDINGS);
    expect(ids).toEqual(BINDABLE_COMMANDS.map((c) => c.id));
    expect(ids).toEqual([
      "newFile",
      "openFile",
      "saveFile",
      "saveFileAs",
      "exportHtml",
      "exportPdf",
      "print",
      "closeTab",
      "togglePreview",
      "toggleToc",
      "toggleStatusBar",
      "commandPalette",
      "search",
      "replace",
      "globalSearch",
      "settings",
      "help",
      "zoomIn",
      "zoomOut",
      "zoomReset",
      "prevTab",
      "nextTab",
    ]);
    expect(DEFAULT_KEYBINDINGS.saveFileAs).toEqual({ key: "s", mod: true, shift: true });
    expect([DEFAULT_KEYBINDINGS.exportHtml, DEFAULT_KEYBINDINGS.exportPdf, DEFAULT_KEYBINDINGS.print]).toEqual([
      null,
      null,
      null,
    ]);
  });
});

describe("isApplePlatform", () => {
  it.each([
    ["MacIntel", true],
    ["iPhone", true],
    ["iPad", true],
    ["iPod touch", true],
    ["Linux x86_64", false],
    ["Win32", false],
    ["", false],
  ])("%j → %s", (platform, apple) => {
    expect(isApplePlatform(platform)).toBe(apple);
  });
});

describe("matchesBinding", () => {
  const linux = false;
  const apple = true;
  it.each<[string, KeyPress, string, boolean, boolean]>([
    ["Ctrl+P toggles the preview on Linux", press("p", "KeyP", { ctrlKey: true }), "togglePreview", linux, true],
    [
      "Ctrl+Shift+P is not the preview chord",
      press("P", "KeyP", { ctrlKey: true, shiftKey: true }),
      "togglePreview",
      linux,
      false,
    ],
    [
      "Ctrl+Shift+P opens the palette",
      press("P", "KeyP", { ctrlKey: true, shiftKey: true }),
      "commandPalette",
      linux,
      true,
    ],
    ["Super+P is neither", press("p", "KeyP", { metaKey: true }), "togglePreview", linux, false],
    ["Ctrl+Super+P is not Ctrl+P", press("p", "KeyP", { ctrlKey: true, metaKey: true }), "togglePreview", linux, false],
    ["Cmd+W closes on an Apple platform", press("w", "KeyW", { metaKey: true }), "closeTab", apple, true],
    ["Ctrl+W does nothing on an Apple platform", press("w", "KeyW", { ctrlKey: true }), "closeTab", apple, false],
    [
      "Ctrl is not examined on an Apple platform",
      press("w", "KeyW", { metaKey: true, ctrlKey: true }),
      "closeTab",
      apple,
      true,
    ],
    [
      "Ctrl+Shift+E toggles the outline",
      press("E", "KeyE", { ctrlKey: true, shiftKey: true }),
      "toggleToc",
      linux,
      true,
    ],
    ["Ctrl+E is left to the editor", press("e", "KeyE", { ctrlKey: true }), "toggleToc", linux, false],
    ["Cyrillic layout: physical N creates a document", press("т", "KeyN", { ctrlKey: true }), "newFile", linux, true],
    ["Cyrillic layout: the comma key needs a comma", press("б", "Comma", { ctrlKey: true }), "settings", linux, false],
    [
      "an unidentified key falls back to its physical key",
      press("Unidentified", "Comma", { ctrlKey: true }),
      "settings",
      linux,
      true,
    ],
    [
      "an unidentified key matches no other",
      press("Unidentified", "Period", { ctrlKey: true }),
      "settings",
      linux,
      false,
    ],
    ["the key producing a comma opens settings", press(",", "Slash", { ctrlKey: true }), "settings", linux, true],
    ["Ctrl+= zooms in", press("=", "Equal", { ctrlKey: true }), "zoomIn", linux, true],
    [
      "Ctrl+Shift+= (a plus) does not zoom",
      press("+", "Equal", { ctrlKey: true, shiftKey: true }),
      "zoomIn",
      linux,
      false,
    ],
    ["Alt must agree", press("s", "KeyS", { ctrlKey: true, altKey: true }), "saveFile", linux, false],
    ["Caps Lock letters still match", press("S", "KeyS", { ctrlKey: true }), "saveFile", linux, true],
    [
      "Option must agree on an Apple platform",
      press("ß", "KeyS", { metaKey: true, altKey: true }),
      "saveFile",
      apple,
      false,
    ],
    ["an unknown action never matches", press("s", "KeyS", { ctrlKey: true }), "nothing", linux, false],
  ])("%s", (_, event, action, isApple, expected) => {
    expect(matchesBinding(event, action, DEFAULT_KEYBINDINGS, isApple)).toBe(expected);
  });

  it.each<[string, KeyPress, boolean, boolean]>([
    ["Super+Alt+S on Linux", press("s", "KeyS", { metaKey: true, altKey: true }), linux, true],
    [
      "Cmd+Alt+S on an Apple platform (meta never matches there)",
      press("s", "KeyS", { metaKey: true, altKey: true }),
      apple,
      false,
    ],
    [
      "Alt-produced character on Linux matches by code",
      press("ś", "KeyS", { metaKey: true, altKey: true }),
      linux,
      true,
    ],
  ])("a binding with meta and alt: %s", (_, event, isApple, expected) => {
    const bindings = { saveFile: { key: "s", mod: false, alt: true, meta: true } };
    expect(matchesBinding(event, "saveFile", bindings, isApple)).toBe(expected);
  });

  it.each<[string, KeyPress]>([
    ["a plain letter", press("a", "KeyA")],
    ["Ctrl+P", press("p", "KeyP", { ctrlKey: true })],
    ["a press the engine cannot name", press("", "")],
    ["an unidentified press", press("Unidentified", "")],
    ["a lone modifier", press("Control", "ControlLeft", { ctrlKey: true })],
  ])("never matches a command without a key, nor an empty stored key: %s", (_, event) => {
    const bindings = { exportHtml: null, print: { key: "", mod: false }, nothing: undefined };
    for (const apple of [false, true]) {
      for (const id of ["exportHtml", "exportPdf", "print", "nothing", "toString"]) {
        expect(matchesBinding(event, id, bindings, apple)).toBe(false);
        expect(matchesBinding(event, id, DEFAULT_KEYBINDINGS, apple)).toBe(false);
      }
    }
  });

  it("matches a chord given to a command that started without one", () => {
    const bindings = { ...DEFAULT_KEYBINDINGS, exportHtml: { key: "h", mod: true, alt: true } };
    expect(matchesBinding(press("h", "KeyH", { ctrlKey: true, altKey: true }), "exportHtml", bindings, false)).toBe(
      true,
    );
    expect(matchesBinding(press("h", "KeyH", { ctrlKey: true }), "exportHtml", bindings, false)).toBe(false);
  });

  it("matches function keys and upper-case stored keys", () => {
    expect(matchesBinding(press("F5", "F5"), "help", { help: { key: "f5", mod: false } }, false)).toBe(true);
    expect(
      matchesBinding(press("n", "KeyN", { ctrlKey: true }), "newFile", { newFile: { key: "N", mod: true } }, false),
    ).toBe(true);
  });
});

describe("keyNameFromCode", () => {
  it.each([
    ["KeyA", "a"],
    ["KeyZ", "z"],
    ["Digit0", "0"],
    ["Digit9", "9"],
    ["Comma", ","],
    ["Period", "."],
    ["Slash", "/"],
    ["Semicolon", ";"],
    ["Quote", "'"],
    ["BracketLeft", "["],
    ["BracketRight", "]"],
    ["Backslash", "\\"],
    ["Minus", "-"],
    ["Equal", "="],
    ["Backquote", "`"],
    ["Space", " "],
    ["F1", "f1"],
    ["F12", "f12"],
    ["F24", "f24"],
    ["Enter", null],
    ["ShiftLeft", null],
    ["Numpad1", null],
    ["Fn", null],
    ["KeyAB", null],
    ["toString", null],
  ])("%s → %j", (code, name) => {
    expect(keyNameFromCode(code)).toBe(name);
  });
});

describe("recordBinding", () => {
  it.each<[string, KeyPress, boolean, unknown]>([
    ["Ctrl+S on Linux", press("s", "KeyS", { ctrlKey: true }), false, { key: "s", mod: true }],
    [
      "Cmd+Shift+K on an Apple platform",
      press("K", "KeyK", { metaKey: true, shiftKey: true }),
      true,
      { key: "k", mod: true, shift: true },
    ],
    [
      "Ctrl alone is not mod on an Apple platform",
      press("k", "KeyK", { ctrlKey: true }),
      true,
      { key: "k", mod: false },
    ],
    [
      "Super+Alt+F5 on Linux",
      press("F5", "F5", { metaKey: true, altKey: true }),
      false,
      { key: "f5", mod: false, alt: true, meta: true },
    ],
    ["Cyrillic letter records the physical key", press("т", "KeyN", { ctrlKey: true }), false, { key: "n", mod: true }],
    ["an unbindable key", press("Enter", "Enter", { ctrlKey: true }), false, null],
  ])("%s", (_, event, apple, expected) => {
    expect(recordBinding(event, apple)).toEqual(expected);
  });
});

describe("isStoredBinding", () => {
  it.each<[string, unknown, boolean]>([
    ["a chord", { key: "s", mod: true }, true],
    ["a chord with every modifier", { key: "f5", mod: false, shift: true, alt: true, meta: true }, true],
    ["null: no key", null, true],
    ["an empty key", { key: "", mod: true }, false],
    ["no mod", { key: "s" }, false],
    ["a modifier that is not a flag", { key: "s", mod: true, shift: "yes" }, false],
    ["a text", "ctrl+s", false],
    ["undefined", undefined, false],
    ["an array", [], false],
  ])("%s → %s", (_, value, expected) => {
    expect(isStoredBinding(value)).toBe(expected);
  });
});

describe("actionLabel", () => {
  it.each([
    ["newFile", "New File"],
    ["toggleToc", "Toggle Toc"],
    ["prevTab", "Prev Tab"],
    ["help", "Help"],
  ])("%s → %s", (id, label) => {
    expect(actionLabel(id)).toBe(label);
  });
});

describe("pressedKey", () => {
  it.each([
    ["Tab", "Tab", "Tab"],
    ["Unidentified", "Tab", "Tab"],
    ["Unidentified", "KeyB", "b"],
    ["Unidentified", "Enter", "Enter"],
    ["Unidentified", "Escape", "Escape"],
    ["Unidentified", "BracketLeft", "["],
    ["Unidentified", "AudioVolumeUp", "Unidentified"],
    ["ä", "Quote", "ä"],
  ])("key %j with code %j reads %j", (key, code, expected) => {
    expect(pressedKey({ key, code })).toBe(expected);
  });
});

const plainCtrlL = { key: "l", mod: true };

describe("mergeKeyBindings", () => {
  it("keeps the base order, replaces known ids and appends unknown ones", () => {
    const merged = mergeKeyBindings(
      { a: { key: "a", mod: true }, b: { key: "b", mod: true } },
      { extra: { key: "x", mod: false }, b: { key: "c", mod: true, shift: true }, broken: { key: 1 } },
    );
    expect(Object.keys(merged)).toEqual(["a", "b", "extra"]);
    expect(merged.b).toEqual({ key: "c", mod: true, shift: true });
  });
});

describe("migrateToggleToc", () => {
  it.each([
    ["plain Mod+L is replaced", plainCtrlL, DEFAULT_KEYBINDINGS.toggleToc],
    ["an upper-case L counts too", { key: "L", mod: true }, DEFAULT_KEYBINDINGS.toggleToc],
    ["Mod+Shift+L stays", { key: "l", mod: true, shift: true }, { key: "l", mod: true, shift: true }],
    ["another chord stays", { key: "k", mod: true }, { key: "k", mod: true }],
  ])("%s", (_, stored, expected) => {
    expect(migrateToggleToc({ toggleToc: stored }).toggleToc).toEqual(expected);
  });
});
