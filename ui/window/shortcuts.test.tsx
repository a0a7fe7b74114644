import { fireEvent, renderHook } from "@testing-library/react";
import { DEFAULT_KEYBINDINGS, setRecordingShortcut, type KeyPress } from "../preferences/keybindings";
import { dispatchShortcut, useShortcuts, type ShortcutContext } from "./shortcuts";

function press(key: string, code: string, mods: Partial<Omit<KeyPress, "key" | "code">> = {}) {
  return {
    key,
    code,
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    altKey: false,
    ...mods,
    preventDefault: vi.fn(),
    stopPropagation: vi.fn(),
  };
}

function context(overrides: Partial<ShortcutContext> = {}) {
  const done: string[] = [];
  const overlay = (name: string, isOpen: boolean) => ({ isOpen, close: () => done.push(`close ${name}`) });
  const ctx: ShortcutContext = {
    bindings: DEFAULT_KEYBINDINGS,
    apple: false,
    run: (command) => done.push(command),
    escapeTargets: [overlay("help", false), overlay("palette", false), overlay("zen", false), overlay("find", false)],
    ...overrides,
  };
  return { ctx, done, overlay };
}

afterEach(() => setRecordingShortcut(false));

describe("dispatchShortcut", () => {
  it.each<[string, ReturnType<typeof press>, boolean, string[]]>([
    ["Ctrl+N: new file", press("n", "KeyN", { ctrlKey: true }), false, ["newFile"]],
    ["Ctrl+N on a Cyrillic layout", press("т", "KeyN", { ctrlKey: true }), false, ["newFile"]],
    ["Ctrl+P: preview, not the palette", press("p", "KeyP", { ctrlKey: true }), false, ["togglePreview"]],
    ["Ctrl+Shift+P: palette", press("P", "KeyP", { ctrlKey: true, shiftKey: true }), false, ["commandPalette"]],
    ["Super+P on Linux: nothing", press("p", "KeyP", { metaKey: true }), false, []],
    ["Cmd+W on an Apple platform", press("w", "KeyW", { metaKey: true }), true, ["closeTab"]],
    ["Ctrl+W on an Apple platform: nothing", press("w", "KeyW", { ctrlKey: true }), true, []],
    ["Ctrl+=: zoom in", press("=", "Equal", { ctrlKey: true }), false, ["zoomIn"]],
    ["Ctrl+Shift+=: not zoom", press("+", "Equal", { ctrlKey: true, shiftKey: true }), false, []],
    ["Ctrl+-: zoom out", press("-", "Minus", { ctrlKey: true }), false, ["zoomOut"]],
    ["Ctrl+0: zoom reset", press("0", "Digit0", { ctrlKey: true }), false, ["zoomReset"]],
    ["Ctrl+[: previous tab", press("[", "BracketLeft", { ctrlKey: true }), false, ["prevTab"]],
    ["Ctrl+]: next tab", press("]", "BracketRight", { ctrlKey: true }), false, ["nextTab"]],
    ["Super+[ on Linux: previous tab", press("[", "BracketLeft", { metaKey: true }), false, ["prevTab"]],
    ["Meta+] by code under another layout", press("ъ", "BracketRight", { metaKey: true }), false, ["nextTab"]],
    ["Ctrl+E: left to the editor", press("e", "KeyE", { ctrlKey: true }), false, []],
    ["Ctrl+Shift+E: outline", press("E", "KeyE", { ctrlKey: true, shiftKey: true }), false, ["toggleToc"]],
    ["Ctrl+B: left to the editor", press("b", "KeyB", { ctrlKey: true }), false, []],
    ["Ctrl+Alt+Z: zen", press("z", "KeyZ", { ctrlKey: true, altKey: true }), false, ["toggleZenMode"]],
    [
      "Cmd+Alt+Shift+Z by code: zen",
      press("¸", "KeyZ", { metaKey: true, altKey: true, shiftKey: true }),
      true,
      ["toggleZenMode"],
    ],
    ["Ctrl+Z: left to the editor", press("z", "KeyZ", { ctrlKey: true }), false, []],
    ["plain letters pass", press("a", "KeyA"), false, []],
    ["Escape with nothing open passes", press("Escape", "Escape"), false, []],
  ])("%s", (_, event, apple, expected) => {
    const { ctx, done } = context({ apple });
    const taken = dispatchShortcut(event, ctx);
    expect(done).toEqual(expected);
    expect(taken).toBe(expected.length > 0);
    expect(event.preventDefault).toHaveBeenCalledTimes(taken ? 1 : 0);
    expect(event.stopPropagation).toHaveBeenCalledTimes(taken ? 1 : 0);
  });

  it("lets the first action in table order win a shared chord", () => {
    const { ctx, done } = context({ bindings: { ...DEFAULT_KEYBINDINGS, help: { key: "s", mod: true } } });
    dispatchShortcut(press("s", "KeyS", { ctrlKey: true }), ctx);
    expect(done).toEqual(["saveFile"]);
  });

  const ctrlAltH = { key: "h", mod: true, alt: true };
  const ctrlS = { key: "s", mod: true };
  it.each<[string, ShortcutContext["bindings"], ReturnType<typeof press>, string[]]>([
    [
      "Export as HTML given Ctrl+Alt+H",
      { exportHtml: ctrlAltH },
      press("h", "KeyH", { ctrlKey: true, altKey: true }),
      ["exportHtml"],
    ],
    ["Print given F9", { print: { key: "f9", mod: false } }, press("F9", "F9"), ["print"]],
    [
      "Export as PDF given Ctrl+S: Save, earlier in the list, keeps it",
      { exportPdf: ctrlS },
      press("s", "KeyS", { ctrlKey: true }),
      ["saveFile"],
    ],
    [
      "Export as PDF given Ctrl+S with Save's key removed",
      { exportPdf: ctrlS, saveFile: null },
      press("s", "KeyS", { ctrlKey: true }),
      ["exportPdf"],
    ],
    ["Save's key removed: Ctrl+S passes", { saveFile: null }, press("s", "KeyS", { ctrlKey: true }), []],
    ["no key: a press the engine cannot name passes", {}, press("", ""), []],
    [
      "an empty stored key: a press the engine cannot name passes",
      { print: { key: "", mod: false } },
      press("", ""),
      [],
    ],
  ])("%s", (_, rebound, event, expected) => {
    const { ctx, done } = context({ bindings: { ...DEFAULT_KEYBINDINGS, ...rebound } });
    expect(dispatchShortcut(event, ctx)).toBe(expected.length > 0);
    expect(done).toEqual(expected);
  });

  it("takes a rebound key away from the editor", () => {
    const { ctx, done } = context({ bindings: { ...DEFAULT_KEYBINDINGS, search: { key: "b", mod: true } } });
    dispatchShortcut(press("b", "KeyB", { ctrlKey: true }), ctx);
    expect(done).toEqual(["search"]);
  });

  it("puts a table action bound to Ctrl+Alt+Z before zen mode", () => {
    const { ctx, done } = context({ bindings: { ...DEFAULT_KEYBINDINGS, help: { key: "z", mod: true, alt: true } } });
    dispatchShortcut(press("z", "KeyZ", { ctrlKey: true, altKey: true }), ctx);
    expect(done).toEqual(["help"]);
  });

  it("closes only the first open overlay on Escape, in priority order", () => {
    const { ctx, done, overlay } = context();
    const escape = () => press("Escape", "Escape");
    ctx.escapeTargets = [
      overlay("help", true),
      overlay("palette", false),
      overlay("zen", false),
      overlay("find", true),
    ];
    dispatchShortcut(escape(), ctx);
    expect(done).toEqual(["close help"]);
    ctx.escapeTargets = [
      overlay("help", false),
      overlay("palette", false),
      overlay("zen", true),
      overlay("find", true),
    ];
    dispatchShortcut(escape(), ctx);
    expect(done).toEqual(["close help", "close zen"]);
  });

  it("stands aside while a binding is being recorded", () => {
    const { ctx, done } = context();
    setRecordingShortcut(true);
    const event = press("s", "KeyS", { ctrlKey: true });
    expect(dispatchShortcut(event, ctx)).toBe(false);
    expect(done).toEqual([]);
    expect(event.preventDefault).not.toHaveBeenCalled();
  });
});

describe("useShortcuts", () => {
  it("sees presses before the focused element and uses the latest context", () => {
    const first = context();
    const second = context();
    const { rerender, unmount } = renderHook(({ ctx }) => useShortcuts(ctx), { initialProps: { ctx: first.ctx } });
    const input = document.body.appendChild(document.createElement("textarea"));
    const reached = vi.fn();
    input.addEventListener("keydown", reached);

    rerender({ ctx: second.ctx });
    fireEvent.keyDown(input, { key: "s", code: "KeyS", ctrlKey: true });
    fireEvent.keyDown(input, { key: "a", code: "KeyA" });
    expect(first.done).toEqual([]);
    expect(second.done).toEqual(["saveFile"]);
    expect(reached).toHaveBeenCalledTimes(1);

    unmount();
    fireEvent.keyDown(input, { key: "s", code: "KeyS", ctrlKey: true });
    expect(second.done).toEqual(["saveFile"]);
    expect(reached).toHaveBeenCalledTimes(2);
    input.remove();
  });
});
