import { act, renderHook } from "@testing-library/react";
import { invoke } from "../../platform/bridge";
import { DEFAULT_KEYBINDINGS } from "../../preferences/keybindings";
import { STORAGE_KEYS, type StateWriter } from "../../documents/persistence";
import { DEFAULT_USER_SETTINGS, USER_SETTINGS_KEYS, type StoredPreferences } from "../../preferences/userSettings";
import { SETTINGS_SAVE_DELAY_MS, useUserSettings } from "./useUserSettings";
import { LOAD_FAILED, PARSE_FAILED, SAVE_FAILED, VALUE_IGNORED } from "./messages";

vi.mock("../../platform/bridge", () => ({ invoke: vi.fn() }));

const invokeMock = vi.mocked(invoke);

function preferences(overrides: Partial<StoredPreferences> = {}): StoredPreferences {
  const { zenMode: _, ...rest } = DEFAULT_USER_SETTINGS;
  return { ...rest, keybindings: { ...DEFAULT_KEYBINDINGS }, recentFiles: [], ...overrides };
}

function fakeWriter() {
  const stored = new Map<string, string>();
  const writer: StateWriter = {
    write: vi.fn((key: string, value: string) => {
      stored.set(key, value);
      return true;
    }),
    remove: vi.fn((key: string) => void stored.delete(key)),
  };
  return { writer, stored };
}

/** Answers load_user_settings with `load` (text, or an Error to reject) and records every save. */
function backend(load: string | Error | Promise<string>) {
  const saves: string[] = [];
  invokeMock.mockImplementation(async (cmd, args) => {
    if (cmd === "load_user_settings") {
      if (load instanceof Error) throw load;
      return load;
    }
    if (cmd === "save_user_settings") {
      saves.push((args as { settings: string }).settings);
      return "ok";
    }
    throw new Error(`unexpected ${cmd}`);
  });
  return saves;
}

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

function start(initial = preferences()) {
  const { writer, stored } = fakeWriter();
  const hook = renderHook(() => useUserSettings(initial, writer));
  return { hook, writer, stored };
}

beforeEach(() => {
  vi.useFakeTimers();
  invokeMock.mockReset();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("restoring", () => {
  it("with no settings file writes nothing until the first change, then every key", async () => {
    const saves = backend("{}");
    const { hook } = start();
    await advance(5000);
    expect(hook.result.current.loaded).toBe(true);
    expect(saves).toEqual([]);

    act(() => hook.result.current.actions.change("fontSize", 20));
    await advance(SETTINGS_SAVE_DELAY_MS);
    expect(saves).toHaveLength(1);
    expect(Object.keys(JSON.parse(saves[0]))).toEqual(USER_SETTINGS_KEYS);
    expect(JSON.parse(saves[0])).toMatchObject({ fontSize: 20, theme: "quill", zenMode: false });
  });

  it("lets the file override local storage and writes the merged record back", async () => {
    const saves = backend('{"fontSize": 20, "zenMode": true}');
    const { hook } = start(preferences({ fontSize: 24, theme: "light" }));
    expect(hook.result.current.settings.fontSize).toBe(24);
    await advance(0);
    expect(hook.result.current.settings).toMatchObject({ fontSize: 20, zenMode: true, theme: "light" });
    await advance(SETTINGS_SAVE_DELAY_MS);
    expect(saves.map((s) => JSON.parse(s))).toEqual([expect.objectContaining({ fontSize: 20, theme: "light" })]);
  });

  it("writes back a file that holds bindings even when nothing else differs", async () => {
    const saves = backend(JSON.stringify({ keybindings: DEFAULT_KEYBINDINGS }));
    start();
    await advance(0);
    await advance(SETTINGS_SAVE_DELAY_MS);
    expect(saves).toHaveLength(1);
  });

  it("keeps the current value of a field of the wrong type and logs it", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    backend('{"fontSize": "20", "tocVisible": false}');
    const { hook } = start();
    await advance(0);
    expect(hook.result.current.settings).toMatchObject({ fontSize: 16, tocVisible: false });
    expect(warn).toHaveBeenCalledWith(VALUE_IGNORED, "fontSize", "20");
  });

  it.each([
    ["unreadable text", "{oops", PARSE_FAILED],
    ["a failed load", new Error("Permission denied (os error 13)"), LOAD_FAILED],
  ])("after %s keeps local storage's values and still saves later changes", async (_, load, message) => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const saves = backend(load);
    const { hook } = start(preferences({ fontSize: 18 }));
    await advance(SETTINGS_SAVE_DELAY_MS * 2);
    expect(error).toHaveBeenCalledWith(message, expect.anything());
    expect(hook.result.current.settings.fontSize).toBe(18);
    expect(saves).toEqual([]);

    act(() => hook.result.current.actions.change("previewVisible", false));
    await advance(SETTINGS_SAVE_DELAY_MS);
    expect(JSON.parse(saves[0])).toMatchObject({ fontSize: 18, previewVisible: false });
  });
});

describe("saving", () => {
  it("writes once, one second after the last of several changes", async () => {
    const saves = backend("{}");
    const { hook } = start();
    await advance(0);
    act(() => hook.result.current.actions.change("fontSize", 18));
    await advance(600);
    act(() => hook.result.current.actions.change("theme", "dracula"));
    await advance(SETTINGS_SAVE_DELAY_MS - 1);
    expect(saves).toEqual([]);
    await advance(1);
    expect(saves).toHaveLength(1);
    expect(JSON.parse(saves[0])).toMatchObject({ fontSize: 18, theme: "dracula" });
  });

  it("never writes before the settings file has been read", async () => {
    let answer!: (text: string) => void;
    const saves = backend(new Promise<string>((resolve) => (answer = resolve)));
    const { hook } = start();
    act(() => hook.result.current.actions.change("fontSize", 28));
    await advance(SETTINGS_SAVE_DELAY_MS * 3);
    expect(saves).toEqual([]);

    await act(async () => answer('{"theme": "monokai"}'));
    await advance(SETTINGS_SAVE_DELAY_MS);
    expect(saves.map((s) => JSON.parse(s))).toEqual([expect.objectContaining({ fontSize: 28, theme: "monokai" })]);
  });

  it("logs a failed save and carries on", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    invokeMock.mockImplementation(async (cmd) => {
      if (cmd === "load_user_settings") return "{}";
      throw new Error("No space left on device (os error 28)");
    });
    const { hook } = start();
    await advance(0);
    act(() => hook.result.current.actions.change("autoSaveEnabled", false));
    await advance(SETTINGS_SAVE_DELAY_MS);
    expect(error).toHaveBeenCalledWith(SAVE_FAILED, expect.any(Error));
  });

  it("does not count setting a value it already holds as a change", async () => {
    const saves = backend("{}");
    const { hook } = start();
    await advance(0);
    act(() => hook.result.current.actions.change("fontSize", 16));
    await advance(SETTINGS_SAVE_DELAY_MS);
    expect(saves).toEqual([]);
  });
});

describe("theme and local storage", () => {
  it("applies the theme, falling back for an unknown id while keeping the id stored", async () => {
    backend("{}");
    const { hook, stored } = start(preferences({ theme: "solarized" }));
    await advance(0);
    expect(document.documentElement.dataset.theme).toBe("dark");
    expect(stored.get(STORAGE_KEYS.theme)).toBe("solarized");

    act(() => hook.result.current.actions.change("theme", "light"));
    expect(document.documentElement.dataset.theme).toBe("light");
    expect(document.documentElement.style.getPropertyValue("--color-bg")).toBe("#ffffff");
    expect(stored.get(STORAGE_KEYS.theme)).toBe("light");
  });

  it("mirrors preferences at start and on change, line numbers only from the page's switch", async () => {
    backend('{"showLineNumbers": true, "zenMode": true}');
    const { hook, stored } = start();
    await advance(0);
    expect(stored.get(STORAGE_KEYS.fontSize)).toBe("16");
    expect(stored.get(STORAGE_KEYS.keybindings)).toBe(JSON.stringify(DEFAULT_KEYBINDINGS));
    expect(stored.has(STORAGE_KEYS.showLineNumbers)).toBe(false);
    expect([...stored.values()]).not.toContain("zenMode");

    act(() => hook.result.current.actions.change("showLineNumbers", false));
    act(() => hook.result.current.actions.change("statusBarVisible", false));
    expect(stored.get(STORAGE_KEYS.showLineNumbers)).toBe("false");
    expect(stored.get(STORAGE_KEYS.statusBarVisible)).toBe("false");
  });

  it("forgets a cleared recent-files list", async () => {
    backend("{}");
    const { hook, stored } = start(preferences({ recentFiles: ["/notes/a.md"] }));
    await advance(0);
    expect(stored.get(STORAGE_KEYS.recentFiles)).toBe('["/notes/a.md"]');
    act(() => hook.result.current.setSetting("recentFiles", []));
    expect(stored.has(STORAGE_KEYS.recentFiles)).toBe(false);
  });

  it("replaces one binding and resets them all", async () => {
    backend("{}");
    const { hook } = start();
    await advance(0);
    act(() => hook.result.current.actions.setKeyBinding("newFile", { key: "s", mod: true }));
    expect(hook.result.current.settings.keybindings.newFile).toEqual({ key: "s", mod: true });
    act(() => hook.result.current.actions.resetKeyBindings());
    expect(hook.result.current.settings.keybindings).toEqual(DEFAULT_KEYBINDINGS);
  });
});
