import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { appInfo } from "../../platform/backend";
import { DEFAULT_KEYBINDINGS, isRecordingShortcut } from "../../preferences/keybindings";
import { DEFAULT_USER_SETTINGS, type UserSettings } from "../../preferences/userSettings";
import type { SettingsActions } from "./settingsActions";
import { REMOTE_IMAGES_AFTER_RESTART, SettingsPage } from "./SettingsPage";
import { VERSION_FAILED } from "./messages";
import type { SpellingDictionaries } from "../../platform/backend";
import { effectiveSpellingLanguages } from "../../preferences/spelling";
import { LISTING_DICTIONARIES, NO_DICTIONARIES } from "./SpellingLanguages";

vi.mock("../../platform/backend", () => ({ appInfo: { version: vi.fn() } }));

const versionMock = vi.mocked(appInfo.version);

const INSTALLED: SpellingDictionaries = {
  dictionaries: [
    { tag: "de_DE", name: "German (Germany)" },
    { tag: "en_US", name: "English (United States)" },
  ],
  default: "en_US",
};

/** The page over a live record, as the root component holds it. */
function Harness({
  initial,
  spy,
  installed = INSTALLED,
}: {
  initial: Partial<UserSettings>;
  spy: Partial<SettingsActions>;
  installed?: SpellingDictionaries | null;
}) {
  const [settings, setSettings] = useState<UserSettings>({
    ...DEFAULT_USER_SETTINGS,
    keybindings: { ...DEFAULT_KEYBINDINGS },
    ...initial,
  });
  const set = (patch: Partial<UserSettings>) => setSettings((s) => ({ ...s, ...patch }));
  const actions: SettingsActions = {
    change: (key, value) => set({ [key]: value }),
    setKeyBinding: (id, binding) => setSettings((s) => ({ ...s, keybindings: { ...s.keybindings, [id]: binding } })),
    resetKeyBindings: () => set({ keybindings: { ...DEFAULT_KEYBINDINGS } }),
    ...spy,
  };
  const languages = installed ? effectiveSpellingLanguages(settings.spellingLanguages, installed) : [];
  return (
    <SettingsPage settings={settings} actions={actions} spelling={{ installed, languages, refresh: () => undefined }} />
  );
}

function renderPage(
  initial: Partial<UserSettings> = {},
  spy: Partial<SettingsActions> = {},
  installed: SpellingDictionaries | null = INSTALLED,
) {
  return { user: userEvent.setup(), ...render(<Harness initial={initial} spy={spy} installed={installed} />) };
}

beforeEach(() => {
  versionMock.mockReset();
  versionMock.mockResolvedValue("1.0.3");
  Object.defineProperty(navigator, "platform", { value: "Linux x86_64", configurable: true });
});

afterEach(() => vi.restoreAllMocks());

describe("version", () => {
  it("shows ... until the host answers", async () => {
    renderPage();
    expect(screen.getByTestId("settings-version")).toHaveTextContent("Version ...");
    expect(await screen.findByText("Version 1.0.3")).toBeInTheDocument();
  });

  it("shows 1.0.0 and logs when the query fails", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    versionMock.mockRejectedValue(new Error("no app"));
    renderPage();
    expect(await screen.findByText("Version 1.0.0")).toBeInTheDocument();
    expect(error).toHaveBeenCalledWith(VERSION_FAILED, expect.any(Error));
  });
});

describe("sections", () => {
  it.each([
    [
      "Editor & Auto-save",
      ["Editor Settings", "Persistence"],
      ["Line Numbers", "Continue Lists", "Wrap Long Lines", "Syntax Highlighting", "Spell Check", "Auto-save behavior"],
    ],
    [
      "Layout & Appearance",
      ["Theme & Environment", "Interface Toggles"],
      ["Outline", "Status Bar", "Preview", "Load Remote Images", "Home Screen"],
    ],
    ["Keybindings", ["Shortcuts"], []],
  ])("%s shows its groups and switches in order", async (section, groups, switches) => {
    const { user } = renderPage();
    await user.click(screen.getByRole("button", { name: section }));
    expect(screen.getAllByRole("heading", { level: 3 }).map((h) => h.textContent)).toEqual(groups);
    expect(screen.queryAllByRole("switch").map((s) => s.getAttribute("aria-label"))).toEqual(switches);
  });
});

describe("Editor & Auto-save", () => {
  it("moves the font size and flips the line numbers", () => {
    renderPage();
    fireEvent.change(screen.getByRole("slider", { name: "Font Size" }), { target: { value: "24" } });
    expect(screen.getByText("24px")).toBeInTheDocument();
    const lineNumbers = screen.getByRole("switch", { name: "Line Numbers" });
    fireEvent.click(lineNumbers);
    expect(lineNumbers).toHaveAttribute("aria-checked", "true");
  });

  it.each([
    ["12", 12, "12"],
    ["2.5", 2, "2"],
    ["0", undefined, "10"],
    ["", undefined, "10"],
    ["-3", undefined, "10"],
    ["100000", 86400, "86400"],
  ])("takes %j on blur as %s", async (typed, taken, shown) => {
    const change = vi.fn();
    renderPage({}, { change });
    const field = screen.getByRole("spinbutton", { name: "Save Interval" });
    fireEvent.change(field, { target: { value: typed } });
    expect(change).not.toHaveBeenCalled();
    fireEvent.blur(field);
    if (taken === undefined) expect(change).not.toHaveBeenCalled();
    else expect(change).toHaveBeenCalledWith("autoSaveInterval", taken);
    expect(field).toHaveValue(Number(shown));
  });

  describe("spelling", () => {
    const box = (name: RegExp) => screen.getByRole("checkbox", { name });
    const checked = () =>
      screen
        .queryAllByRole("checkbox")
        .filter((b) => (b as HTMLInputElement).checked)
        .map((b) => b.parentElement!.textContent);

    it("is on by default; off, the languages are hidden", async () => {
      const { user } = renderPage();
      const spellCheck = screen.getByRole("switch", { name: "Spell Check" });
      expect(spellCheck).toHaveAttribute("aria-checked", "true");
      expect(screen.getByText("Spelling Languages")).toBeInTheDocument();
      await user.click(spellCheck);
      expect(spellCheck).toHaveAttribute("aria-checked", "false");
      expect(screen.queryByText("Spelling Languages")).not.toBeInTheDocument();
    });

    it.each([
      ["nothing stored: the default", [], ["English (United States)"]],
      ["a stored language", ["de_DE"], ["German (Germany)"]],
      ["an uninstalled language dropped", ["xx_YY", "de_DE"], ["German (Germany)"]],
      ["only uninstalled languages: the default", ["xx_YY"], ["English (United States)"]],
    ])("checks %s", (_, stored, shown) => {
      renderPage({ spellingLanguages: stored });
      expect(checked()).toEqual(shown);
    });

    it("adds and removes languages, never the last one", async () => {
      const change = vi.fn();
      const { user, unmount } = renderPage();
      expect(box(/English/)).toBeDisabled();
      await user.click(box(/German/));
      expect(checked()).toEqual(["German (Germany)", "English (United States)"]);
      await user.click(box(/English/));
      expect(checked()).toEqual(["German (Germany)"]);
      expect(box(/German/)).toBeDisabled();
      unmount();

      renderPage({ spellingLanguages: ["xx_YY"] }, { change });
      await user.click(box(/German/));
      expect(change).toHaveBeenCalledWith("spellingLanguages", ["de_DE", "en_US"]);
    });

    it.each([
      ["while the list is asked for", null, LISTING_DICTIONARIES],
      ["with no dictionary installed", { dictionaries: [], default: null }, NO_DICTIONARIES],
    ])("says so %s", (_, installed, text) => {
      renderPage({}, {}, installed);
      expect(screen.getByText(text)).toBeInTheDocument();
      expect(screen.queryAllByRole("checkbox")).toEqual([]);
    });
  });

  it("hides the interval while auto-save is off and brings it back with the current value", async () => {
    const { user } = renderPage({ autoSaveInterval: 30 });
    await user.click(screen.getByRole("switch", { name: "Auto-save behavior" }));
    expect(screen.queryByRole("spinbutton", { name: "Save Interval" })).not.toBeInTheDocument();
    await user.click(screen.getByRole("switch", { name: "Auto-save behavior" }));
    expect(screen.getByRole("spinbutton", { name: "Save Interval" })).toHaveValue(30);
  });
});

describe("Layout & Appearance", () => {
  async function openAppearance(initial: Partial<UserSettings> = {}) {
    const page = renderPage(initial);
    await page.user.click(screen.getByRole("button", { name: "Layout & Appearance" }));
    return page;
  }

  it("lists the themes by name and picks one", async () => {
    const { user } = await openAppearance();
    await user.click(screen.getByRole("button", { name: "Quill (Special)" }));
    const options = within(screen.getByRole("listbox")).getAllByRole("option");
    expect(options.map((o) => o.textContent)).toEqual([
      "Dracula",
      "GitHub Light",
      "Monokai Pro",
      "One Dark Pro",
      "Quill (Special)",
      "Zinc Dark",
    ]);
    expect(screen.getByRole("option", { selected: true })).toHaveTextContent("Quill (Special)");
    await user.click(screen.getByRole("button", { name: "One Dark Pro" }));
    expect(screen.queryByRole("listbox")).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "One Dark Pro" })).toHaveAttribute("aria-expanded", "false");
  });

  it("reads Select Theme for an unknown id and closes the list on an outside click", async () => {
    const change = vi.fn();
    const page = renderPage({ theme: "solarized" }, { change });
    await page.user.click(screen.getByRole("button", { name: "Layout & Appearance" }));
    await page.user.click(screen.getByRole("button", { name: "Select Theme" }));
    await page.user.click(screen.getByTestId("theme-list-backdrop"));
    expect(screen.queryByRole("listbox")).not.toBeInTheDocument();
    expect(change).not.toHaveBeenCalled();
  });

  it.each(["Outline", "Status Bar", "Preview", "Home Screen"])("flips %s", async (label) => {
    const { user } = await openAppearance();
    const toggle = screen.getByRole("switch", { name: label });
    expect(toggle).toHaveAttribute("aria-checked", "true");
    await user.click(toggle);
    expect(toggle).toHaveAttribute("aria-checked", "false");
  });

  it.each([
    [false, "Pictures from the web in the preview"],
    [true, REMOTE_IMAGES_AFTER_RESTART],
  ])("under Load Remote Images, waiting for a restart %s, says %s", async (afterRestart, text) => {
    const user = userEvent.setup();
    render(
      <SettingsPage
        settings={{ ...DEFAULT_USER_SETTINGS }}
        actions={{} as SettingsActions}
        spelling={{ installed: INSTALLED, languages: [], refresh: () => undefined }}
        remoteImagesAfterRestart={afterRestart}
      />,
    );
    await user.click(screen.getByRole("button", { name: "Layout & Appearance" }));
    expect(screen.getByRole("switch", { name: "Load Remote Images" }).closest("div.flex")).toHaveTextContent(text);
  });
});

describe("Keybindings", () => {
  async function openKeybindings(initial: Partial<UserSettings> = {}) {
    const page = renderPage(initial);
    await page.user.click(screen.getByRole("button", { name: "Keybindings" }));
    return page;
  }
  const bindingButton = (actionId: string) =>
    document.querySelector<HTMLButtonElement>(`button[data-action="${actionId}"]`)!;
  const press = (init: KeyboardEventInit) => fireEvent.keyDown(document.activeElement ?? document.body, init);

  it("lists every binding with its title, description and chord", async () => {
    await openKeybindings({ keybindings: { ...DEFAULT_KEYBINDINGS, myMacro: { key: "m", mod: true, alt: true } } });
    expect(screen.getByText("Toggle Status Bar")).toBeInTheDocument();
    expect(screen.getByText("Quick command and file search")).toBeInTheDocument();
    expect(bindingButton("commandPalette")).toHaveTextContent("Ctrl + Shift + P");
    expect(screen.getByText("My Macro")).toBeInTheDocument();
    expect(screen.getByText("myMacro")).toBeInTheDocument();
    expect(bindingButton("myMacro")).toHaveTextContent("Ctrl + Alt + M");
  });

  it("records a chord, ignoring lone modifiers and keys it cannot name", async () => {
    const { user } = await openKeybindings();
    await user.click(bindingButton("toggleToc"));
    expect(bindingButton("toggleToc")).toHaveTextContent("Press keys...");
    expect(bindingButton("toggleToc")).toHaveFocus();
    expect(isRecordingShortcut()).toBe(true);

    press({ key: "Shift", code: "ShiftLeft", shiftKey: true });
    press({ key: "ArrowUp", code: "ArrowUp" });
    press({ key: "Enter", code: "Enter" });
    expect(bindingButton("toggleToc")).toHaveTextContent("Press keys...");

    press({ key: "K", code: "KeyK", ctrlKey: true, shiftKey: true });
    expect(bindingButton("toggleToc")).toHaveTextContent("Ctrl + Shift + K");
    expect(isRecordingShortcut()).toBe(false);
  });

  it("records a function key without a modifier", async () => {
    const { user } = await openKeybindings();
    await user.click(bindingButton("help"));
    press({ key: "F5", code: "F5" });
    expect(bindingButton("help")).toHaveTextContent(/^F5$/);
  });

  it("stops on Escape with the binding unchanged", async () => {
    const { user } = await openKeybindings();
    await user.click(bindingButton("saveFile"));
    press({ key: "Escape", code: "Escape" });
    expect(bindingButton("saveFile")).toHaveTextContent("Ctrl + S");
    expect(isRecordingShortcut()).toBe(false);
  });

  it("keeps every press away from the rest of the page while recording", async () => {
    const elsewhere = vi.fn();
    document.addEventListener("keydown", elsewhere);
    const { user } = await openKeybindings();
    await user.click(bindingButton("newFile"));
    const event = new KeyboardEvent("keydown", {
      key: "s",
      code: "KeyS",
      ctrlKey: true,
      bubbles: true,
      cancelable: true,
    });
    act(() => void document.activeElement!.dispatchEvent(event));
    document.removeEventListener("keydown", elsewhere);
    expect(event.defaultPrevented).toBe(true);
    expect(elsewhere).not.toHaveBeenCalled();
    expect(bindingButton("newFile")).toHaveTextContent("Ctrl + S");
  });

  it("moves recording between rows and stops on a second click", async () => {
    const { user } = await openKeybindings();
    await user.click(bindingButton("newFile"));
    await user.click(bindingButton("openFile"));
    expect(bindingButton("newFile")).toHaveTextContent("Ctrl + N");
    expect(bindingButton("openFile")).toHaveTextContent("Press keys...");
    await user.click(bindingButton("openFile"));
    expect(bindingButton("openFile")).toHaveTextContent("Ctrl + O");
    expect(isRecordingShortcut()).toBe(false);
  });

  it("clears the recording flag when the page goes away", async () => {
    const { user, unmount } = await openKeybindings();
    await user.click(bindingButton("newFile"));
    unmount();
    expect(isRecordingShortcut()).toBe(false);
  });

  it("lists the commands without a key, and gives one a chord that Backspace takes away again", async () => {
    const { user } = await openKeybindings();
    for (const id of ["exportHtml", "exportPdf", "print"]) expect(bindingButton(id)).toHaveTextContent(/^Not set$/);
    expect(screen.getByText("Export Html")).toBeInTheDocument();
    expect(screen.getByText("Export the current document as one HTML file")).toBeInTheDocument();

    await user.click(bindingButton("exportHtml"));
    press({ key: "Backspace", code: "Backspace", ctrlKey: true });
    expect(bindingButton("exportHtml")).toHaveTextContent("Press keys...");
    press({ key: "h", code: "KeyH", ctrlKey: true, altKey: true });
    expect(bindingButton("exportHtml")).toHaveTextContent("Ctrl + Alt + H");

    await user.click(bindingButton("exportHtml"));
    press({ key: "Backspace", code: "Backspace" });
    expect(bindingButton("exportHtml")).toHaveTextContent(/^Not set$/);
    expect(isRecordingShortcut()).toBe(false);
  });

  it.each([
    ["Backspace", "Backspace"],
    ["Delete", "Delete"],
  ])("takes a default chord away with %s, and Reset to default brings it back", async (key, code) => {
    const { user } = await openKeybindings();
    await user.click(bindingButton("togglePreview"));
    press({ key, code });
    expect(bindingButton("togglePreview")).toHaveTextContent(/^Not set$/);
    await user.click(screen.getByRole("button", { name: "Reset to default" }));
    expect(bindingButton("togglePreview")).toHaveTextContent("Ctrl + P");
  });

  it("resets every binding at once", async () => {
    const { user } = await openKeybindings({
      keybindings: { ...DEFAULT_KEYBINDINGS, saveFile: { key: "k", mod: false } },
    });
    expect(bindingButton("saveFile")).toHaveTextContent(/^K$/);
    await user.click(screen.getByRole("button", { name: "Reset to default" }));
    expect(bindingButton("saveFile")).toHaveTextContent("Ctrl + S");
  });
});
