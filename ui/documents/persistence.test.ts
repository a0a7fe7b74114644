import { DEFAULT_KEYBINDINGS } from "../preferences/keybindings";
import { STORAGE_KEYS, createStateWriter, readInteger, readStoredState, type StorageKey } from "./persistence";

function storageOf(entries: Partial<Record<StorageKey, string>>): Pick<Storage, "getItem"> {
  return { getItem: (key) => entries[key as StorageKey] ?? null };
}

describe("readStoredState", () => {
  it("gives the defaults on a first start", () => {
    const state = readStoredState(storageOf({}));
    expect(state).toEqual({
      preferences: {
        theme: "quill",
        fontSize: 16,
        previewVisible: true,
        tocVisible: true,
        statusBarVisible: true,
        autoSaveEnabled: true,
        autoSaveInterval: 10,
        showLineNumbers: false,
        showWelcomeOnStartup: true,
        loadRemoteImages: true,
        continueLists: true,
        wrapLongLines: true,
        syntaxHighlighting: true,
        spellCheck: true,
        spellingLanguages: [],
        keybindings: DEFAULT_KEYBINDINGS,
        tocWidth: 256,
        editorWidthPct: 50,
        recentFiles: [],
      },
      openFiles: [],
      activeFileIndex: 0,
      currentFile: null,
    });
  });

  it("reads every key", () => {
    const tab = {
      id: "/a.md",
      path: "/a.md",
      content: "x",
      lastSavedContent: "",
      hasUnsavedChanges: true,
      selection: { start: 1, end: 1 },
      activeLine: 0,
    };
    const state = readStoredState(
      storageOf({
        "quillory-open-files": JSON.stringify([
          { ...tab, id: "welcome", path: null, content: "", isWelcome: true },
          tab,
        ]),
        "quillory-active-file-index": "1",
        "quillory-preview": "false",
        "quillory-toc": "false",
        "quillory-statusbar": "false",
        "quillory-font": "20",
        "quillory-recent-files": '["/a.md","/b.md"]',
        "quillory-toc-width": "300.75",
        "quillory-editor-width-pct": "62.5",
        "quillory-theme": "dark",
        "quillory-autosave": "false",
        "quillory-autosave-interval": "3",
        "quillory-line-numbers": "true",
        "quillory-show-welcome": "false",
        "quillory-spell-check": "false",
        "quillory-spelling-languages": '["de_DE","en_GB"]',
        "quillory-keybindings": '{"saveFile":{"key":"k","mod":true}}',
        "quillory-current-file": "/c.md",
      }),
    );
    expect(state.preferences).toMatchObject({
      theme: "dark",
      fontSize: 20,
      previewVisible: false,
      tocVisible: false,
      statusBarVisible: false,
      autoSaveEnabled: false,
      autoSaveInterval: 3,
      showLineNumbers: true,
      showWelcomeOnStartup: false,
      spellCheck: false,
      spellingLanguages: ["de_DE", "en_GB"],
      tocWidth: 300,
      editorWidthPct: 62.5,
      recentFiles: ["/a.md", "/b.md"],
    });
    expect(state.preferences.keybindings.saveFile).toEqual({ key: "k", mod: true });
    expect(state.preferences.keybindings.newFile).toEqual(DEFAULT_KEYBINDINGS.newFile);
    expect(state.openFiles).toEqual([{ ...tab, id: "welcome", path: null, content: "", isWelcome: true }, tab]);
    expect(state.activeFileIndex).toBe(1);
    expect(state.currentFile).toBe("/c.md");
  });

  it.each<[string, Partial<Record<StorageKey, string>>, (s: ReturnType<typeof readStoredState>) => unknown, unknown]>([
    ["unreadable tab JSON gives no tabs", { "quillory-open-files": "[{" }, (s) => s.openFiles, []],
    ["a tab list that is not a list gives no tabs", { "quillory-open-files": '{"id":"x"}' }, (s) => s.openFiles, []],
    [
      "unreadable recent JSON gives an empty list",
      { "quillory-recent-files": "nope" },
      (s) => s.preferences.recentFiles,
      [],
    ],
    [
      "non-string recent entries are dropped",
      { "quillory-recent-files": '["/a.md", 3, null]' },
      (s) => s.preferences.recentFiles,
      ["/a.md"],
    ],
    [
      "non-string spelling languages are dropped",
      { "quillory-spelling-languages": '["de_DE", 3]' },
      (s) => s.preferences.spellingLanguages,
      ["de_DE"],
    ],
    [
      "unreadable spelling languages give none",
      { "quillory-spelling-languages": "de_DE" },
      (s) => s.preferences.spellingLanguages,
      [],
    ],
    [
      "unreadable bindings give the defaults",
      { "quillory-keybindings": "{" },
      (s) => s.preferences.keybindings,
      DEFAULT_KEYBINDINGS,
    ],
    [
      "a bindings array gives the defaults",
      { "quillory-keybindings": "[]" },
      (s) => s.preferences.keybindings,
      DEFAULT_KEYBINDINGS,
    ],
    [
      "a stored Mod+L outline becomes Mod+Shift+E",
      { "quillory-keybindings": '{"toggleToc":{"key":"l","mod":true}}' },
      (s) => s.preferences.keybindings.toggleToc,
      DEFAULT_KEYBINDINGS.toggleToc,
    ],
    [
      "bindings stored before the exports had keys give them none",
      { "quillory-keybindings": '{"saveFile":{"key":"k","mod":true}}' },
      (s) => [s.preferences.keybindings.exportHtml, s.preferences.keybindings.print],
      [null, null],
    ],
    [
      "a chord given to Export as HTML comes back",
      { "quillory-keybindings": '{"exportHtml":{"key":"h","mod":true,"alt":true}}' },
      (s) => s.preferences.keybindings.exportHtml,
      { key: "h", mod: true, alt: true },
    ],
    [
      "a removed Save key stays removed",
      { "quillory-keybindings": '{"saveFile":null}' },
      (s) => s.preferences.keybindings.saveFile,
      null,
    ],
    [
      "an empty stored key gives the default",
      { "quillory-keybindings": '{"saveFile":{"key":"","mod":true}}' },
      (s) => s.preferences.keybindings.saveFile,
      DEFAULT_KEYBINDINGS.saveFile,
    ],
    [
      "a stored Mod+Shift+L outline stays",
      { "quillory-keybindings": '{"toggleToc":{"key":"l","mod":true,"shift":true}}' },
      (s) => s.preferences.keybindings.toggleToc,
      { key: "l", mod: true, shift: true },
    ],
    ["an index naming no tab gives 0", { "quillory-active-file-index": "5" }, (s) => s.activeFileIndex, 0],
    ["an index that is no number gives 0", { "quillory-active-file-index": "x" }, (s) => s.activeFileIndex, 0],
    [
      "an interval below one second is one second",
      { "quillory-autosave-interval": "0" },
      (s) => s.preferences.autoSaveInterval,
      1,
    ],
    ["a font with a unit reads its digits", { "quillory-font": "18px" }, (s) => s.preferences.fontSize, 18],
    ["a font that is no number gives the default", { "quillory-font": "big" }, (s) => s.preferences.fontSize, 16],
  ])("%s", (_, entries, pick, expected) => {
    expect(pick(readStoredState(storageOf(entries)))).toEqual(expected);
  });

  it("keeps a stored tab with missing fields and its text, and drops entries that cannot be tabs", () => {
    const state = readStoredState(
      storageOf({
        "quillory-open-files": JSON.stringify([
          null,
          7,
          { path: "/x.md" },
          { id: "/a.md", path: "/a.md", content: "draft" },
        ]),
      }),
    );
    expect(state.openFiles).toEqual([
      {
        id: "/a.md",
        path: "/a.md",
        content: "draft",
        lastSavedContent: "draft",
        hasUnsavedChanges: false,
        selection: { start: 0, end: 0 },
        activeLine: 0,
      },
    ]);
  });
});

describe("tabs stored with a file's own line breaks", () => {
  it("come back with line feeds only, keeping the file's break and mark to write it back", () => {
    const stored = [
      {
        id: "/c.md",
        path: "/c.md",
        content: "\uFEFF# T\r\nedit\r\n",
        lastSavedContent: "\uFEFF# T\r\n",
        hasUnsavedChanges: true,
      },
      { id: "/l.md", path: "/l.md", content: "# L\n", lastSavedContent: "# L\n", hasUnsavedChanges: false },
    ];
    const [crlf, lf] = readStoredState(storageOf({ "quillory-open-files": JSON.stringify(stored) })).openFiles;
    expect(crlf).toMatchObject({ content: "# T\nedit\n", lastSavedContent: "# T\n", lineEnding: "\r\n", bom: true });
    expect(lf).toMatchObject({ content: "# L\n", lastSavedContent: "# L\n" });
    expect(lf).not.toHaveProperty("lineEnding");
    expect(lf).not.toHaveProperty("bom");
  });
});

describe("readInteger", () => {
  const key = STORAGE_KEYS.activeFileIndex;
  it.each<[string | undefined, number]>([
    ["42", 42],
    ["42.9", 42],
    [" 7", 7],
    ["-3", -3],
    ["abc", 99],
    ["", 99],
    [undefined, 99],
  ])("integer %j → %s", (raw, expected) => {
    expect(readInteger(storageOf(raw === undefined ? {} : { [key]: raw }), key, 99)).toBe(expected);
  });
});

describe("createStateWriter", () => {
  function fullStorage() {
    const data = new Map<string, string>([[STORAGE_KEYS.openFiles, "[previous]"]]);
    return {
      data,
      setItem: vi.fn((k: string, v: string) => {
        if (v.length > 10) throw new DOMException("full", "QuotaExceededError");
        data.set(k, v);
      }),
      removeItem: (k: string) => void data.delete(k),
    };
  }

  beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => undefined));
  afterEach(() => vi.restoreAllMocks());

  it("keeps the previous value and tells once when the tab list does not fit", () => {
    const storage = fullStorage();
    const told = vi.fn();
    const writer = createStateWriter(storage, told);
    expect(writer.write(STORAGE_KEYS.openFiles, "x".repeat(20))).toBe(false);
    expect(writer.write(STORAGE_KEYS.openFiles, "y".repeat(20))).toBe(false);
    expect(storage.data.get(STORAGE_KEYS.openFiles)).toBe("[previous]");
    expect(told).toHaveBeenCalledTimes(1);
    expect(writer.write(STORAGE_KEYS.openFiles, "[]")).toBe(true);
    expect(storage.data.get(STORAGE_KEYS.openFiles)).toBe("[]");
  });

  it("does not speak of tabs when another key is refused", () => {
    const told = vi.fn();
    const writer = createStateWriter(fullStorage(), told);
    expect(writer.write(STORAGE_KEYS.theme, "a-very-long-theme-id")).toBe(false);
    expect(told).not.toHaveBeenCalled();
  });
});
