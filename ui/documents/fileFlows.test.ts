import type { Caret } from "./caretPlacement";
import { applySave } from "./documentFiles";
import {
  CANNOT_OPEN_FILE_TITLE,
  SAVE_FAILED_TITLE,
  UNSAVED_CHANGES_BUTTONS,
  UNSAVED_CHANGES_TITLE,
  UNSUPPORTED_FILE_MESSAGE,
  UNSUPPORTED_FILE_TITLE,
} from "./fileMessages";
import {
  chooseDefaultSavePath,
  closeTabAt,
  closeTabs,
  openDocuments,
  openLinkedDocument,
  openDroppedPaths,
  saveActiveDocument,
  saveActiveDocumentAs,
  saveDocument,
  type FlowHost,
} from "./fileFlows";
import { createFileDocument, createSpecialTab, createUntitledDocument, type OpenFile } from "./openFile";
import type { DiskVersion } from "../platform/backend";
import { BridgeError } from "../platform/bridgeErrors";
import type { TabsState } from "./tabModel";

/** The fake disk's version of a text: its hash is the text itself. */
function versionOf(text: string): DiskVersion {
  return { size: text.length, modified: 0, hash: text };
}

function doc(path: string, content = "saved", unsaved = false): OpenFile {
  const tab = createFileDocument(path, content, 0, versionOf(content));
  return unsaved ? { ...tab, content: `${content}+edit`, hasUnsavedChanges: true } : tab;
}

function untitled(ms: number, content = ""): OpenFile {
  return { ...createUntitledDocument(ms), content, hasUnsavedChanges: content !== "" };
}

/**
 * An in-memory application: the tab state, a disk, scripted dialog answers,
 * and a log of every commit. The editor always shows the active record.
 */
class FakeHost implements FlowHost {
  state: TabsState;
  disk = new Map<string, string>();
  failWrites = new Set<string>();
  /** Answers to the close question, in order: a button's label, or null when dismissed. */
  answers: (string | null)[] = [];
  saveAnswers: (string | null)[] = [];
  openAnswer: string[] | string | null = null;
  recent: string[] = [];
  commits: { state: TabsState; enter?: Caret }[] = [];
  asked: string[] = [];
  messages: string[] = [];
  saveDefaults: (string | undefined)[] = [];
  folders = new Set(["/", "/home/u/Documents"]);
  autosaveFailuresShown = new Set<string>();

  constructor(openFiles: OpenFile[], activeFileIndex = 0) {
    this.state = { openFiles, activeFileIndex };
  }

  dialog: FlowHost["dialog"] = {
    open: async () => this.openAnswer,
    save: async (options) => {
      this.saveDefaults.push(options.defaultPath);
      return this.saveAnswers.shift() ?? null;
    },
    choose: async <B extends string>(message: string, options: { buttons: readonly B[] }) => {
      expect(options).toEqual({ title: UNSAVED_CHANGES_TITLE, kind: "warning", buttons: UNSAVED_CHANGES_BUTTONS });
      this.asked.push(`${message} [shown: ${this.activeId()}]`);
      const answer = this.answers.shift();
      if (answer === undefined) throw new Error("unexpected question");
      return answer as B | null;
    },
    message: async (message, options) =>
      void this.messages.push(options.title ? `${options.title}: ${message}` : message),
  };
  paths: FlowHost["paths"] = {
    documentDir: async () => "/home/u/Documents",
    homeDir: async () => "/home/u",
    join: async (...parts) => parts.join("/"),
  };
  overwriteAnswers: boolean[] = [];
  notices: string[] = [];

  readFile = vi.fn(async (path: string) => {
    const text = this.disk.get(path);
    if (text === undefined) throw new BridgeError("No such file or directory (os error 2)", "not_found");
    return { content: text, version: versionOf(text) };
  });
  folderExists = async (path: string) => this.folders.has(path);
  writeFile = async (path: string, content: string, expected: DiskVersion | null) => {
    if (this.failWrites.has(path)) throw new Error("Permission denied (os error 13)");
    // Files the tests never put on the fake disk count as the version the tab holds.
    const now = this.disk.get(path);
    if (expected !== null && now !== undefined && versionOf(now).hash !== expected.hash) {
      throw new BridgeError("the file was changed on disk by another program", "changed_on_disk");
    }
    this.disk.set(path, content);
    return versionOf(content);
  };
  confirmOverwrite = async (name: string) => {
    this.asked.push(`overwrite ${name}?`);
    const answer = this.overwriteAnswers.shift();
    if (answer === undefined) throw new Error("unexpected question");
    return answer;
  };
  noteDisk = (id: string, notice: string) => void this.notices.push(`${id}: ${notice}`);
  tabs = () => this.state;
  editing = () => {
    const tab = this.state.openFiles[this.state.activeFileIndex];
    return { text: tab?.content ?? "", path: tab?.path ?? null };
  };
  commit = (state: TabsState, enter?: Caret) => {
    this.state = state;
    this.commits.push({ state, enter });
  };
  saved = (id: string, path: string, text: string, version: DiskVersion) => {
    this.state = { ...this.state, openFiles: applySave(this.state.openFiles, id, path, text, version) };
  };
  addRecentFile = (path: string) => {
    this.recent = [path, ...this.recent.filter((p) => p !== path)];
  };

  activeId(): string | undefined {
    return this.state.openFiles[this.state.activeFileIndex]?.id;
  }
  ids(): string[] {
    return this.state.openFiles.map((t) => t.id);
  }
}

beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => undefined));
afterEach(() => vi.restoreAllMocks());

describe("openLinkedDocument", () => {
  const note = "# Note\n\nText\n\n## Part Two\n\nMore";

  it.each<[string, string | undefined, Caret]>([
    ["at the heading its anchor names", "part-two", { line: 5 }],
    ["at the start for an anchor no heading has", "nowhere", "start"],
    ["at the start without an anchor", undefined, "start"],
  ])("opens a linked note %s", async (_, anchor, enter) => {
    const host = new FakeHost([doc("/a.md")]);
    host.disk.set("/n.md", note);
    expect(await openLinkedDocument(host, "/n.md", anchor)).toBe(true);
    expect(host.ids()).toEqual(["/a.md", "/n.md"]);
    expect(host.commits.at(-1)?.enter).toEqual(enter);
  });

  it("finds the heading in an open tab's edited text, without reading the file", async () => {
    const host = new FakeHost([doc("/a.md"), { ...doc("/n.md", "# Old"), content: `typed\n\n${note}` }]);
    expect(await openLinkedDocument(host, "/n.md", "part-two")).toBe(true);
    expect(host.readFile).not.toHaveBeenCalled();
    expect(host.state.activeFileIndex).toBe(1);
    expect(host.commits.at(-1)?.enter).toEqual({ line: 7 });
  });

  it("tells the user when the note cannot be read, and opens nothing", async () => {
    const host = new FakeHost([doc("/a.md")]);
    expect(await openLinkedDocument(host, "/missing.md", "part-two")).toBe(false);
    expect(host.ids()).toEqual(["/a.md"]);
    expect(host.messages.map((m) => m.split(":")[0])).toEqual([CANNOT_OPEN_FILE_TITLE]);
  });
});

describe("openDocuments", () => {
  it("opens the files chosen in the dialog, activating the last one", async () => {
    const host = new FakeHost([doc("/a.md")]);
    ["/x.md", "/y.md", "/z.md"].forEach((p) => host.disk.set(p, `text of ${p}`));
    host.openAnswer = ["/x.md", "/y.md", "/z.md"];
    await openDocuments(host);
    expect(host.ids()).toEqual(["/a.md", "/x.md", "/y.md", "/z.md"]);
    expect(host.state.activeFileIndex).toBe(3);
    expect(host.state.openFiles[3]).toEqual(
      createFileDocument("/z.md", "text of /z.md", 0, versionOf("text of /z.md")),
    );
    expect(host.commits.at(-1)?.enter).toBe("start");
    expect(host.recent).toEqual(["/z.md", "/y.md", "/x.md"]);
  });

  it("takes a single path from the dialog and does nothing when it is cancelled", async () => {
    const host = new FakeHost([]);
    host.disk.set("/x.md", "x");
    await openDocuments(host);
    expect(host.commits).toEqual([]);
    host.openAnswer = "/x.md";
    await openDocuments(host);
    expect(host.ids()).toEqual(["/x.md"]);
  });

  it("activates an open file without reading it again, keeping its edits", async () => {
    const host = new FakeHost([doc("/a.md", "a", true), doc("/b.md")], 1);
    await openDocuments(host, "/a.md", { line: 3 });
    expect(host.readFile).not.toHaveBeenCalled();
    expect(host.state.activeFileIndex).toBe(0);
    expect(host.state.openFiles[0].content).toBe("a+edit");
    expect(host.commits.at(-1)?.enter).toEqual({ line: 3 });
    expect(host.recent).toEqual([]);
  });

  it("gives a new record the line of a search result", async () => {
    const host = new FakeHost([]);
    host.disk.set("/s.md", "one\ntwo");
    await openDocuments(host, "/s.md", { line: 40 });
    expect(host.state.openFiles[0].activeLine).toBe(39);
    expect(host.commits.at(-1)?.enter).toEqual({ line: 40 });
  });

  it("abandons the whole batch when one file cannot be read, and says which and why", async () => {
    const host = new FakeHost([doc("/a.md")]);
    host.disk.set("/x.md", "x");
    host.openAnswer = ["/x.md", "/missing.md"];
    await openDocuments(host);
    expect(host.ids()).toEqual(["/a.md"]);
    expect(host.commits).toEqual([]);
    expect(host.recent).toEqual(["/x.md"]);
    expect(host.messages).toEqual([
      `${CANNOT_OPEN_FILE_TITLE}: "/missing.md" could not be opened.\n\nNo such file or directory (os error 2)`,
    ]);
  });

  it.each<[string, string, boolean, string[], string[]]>([
    [
      "a missing file in an existing folder, from the command line, opens empty",
      "/home/u/Documents/new.md",
      true,
      ["/home/u/Documents/new.md"],
      [],
    ],
    ["a missing file in a missing folder is refused", "/nowhere/new.md", true, [], [CANNOT_OPEN_FILE_TITLE]],
    ["a missing file from elsewhere is refused", "/home/u/Documents/new.md", false, [], [CANNOT_OPEN_FILE_TITLE]],
  ])("%s", async (_, path, missingIsNew, opened, titles) => {
    const host = new FakeHost([]);
    await openDocuments(host, path, { missingIsNew });
    expect(host.ids()).toEqual(opened);
    expect(host.messages.map((m) => m.split(":")[0])).toEqual(titles);
    if (opened.length === 0) return;
    expect(host.state.openFiles[0]).toMatchObject({ path, content: "", hasUnsavedChanges: false });
    await saveActiveDocument(host);
    expect(host.disk.get(path)).toBe("");
  });

  it("keeps edits made to other tabs while a file was being read", async () => {
    const host = new FakeHost([doc("/a.md")]);
    host.disk.set("/x.md", "x");
    host.readFile.mockImplementationOnce(async () => {
      host.state = { ...host.state, openFiles: [{ ...host.state.openFiles[0], content: "typed meanwhile" }] };
      return { content: "x", version: versionOf("x") };
    });
    await openDocuments(host, "/x.md");
    expect(host.state.openFiles.map((t) => t.content)).toEqual(["typed meanwhile", "x"]);
  });

  it("keeps the encoding of a file read in another one with its record", async () => {
    const host = new FakeHost([doc("/a.md")]);
    host.readFile.mockImplementationOnce(async () => ({
      content: "café",
      version: versionOf("café"),
      encoding: "ISO-8859-1",
    }));
    await openDocuments(host, "/latin1.md");
    expect(host.state.openFiles[1]).toMatchObject({ path: "/latin1.md", content: "café", encoding: "ISO-8859-1" });
    expect(host.state.openFiles[0].encoding).toBeUndefined();
  });
});

describe("line breaks and byte order mark", () => {
  it.each<[string, string]>([
    ["LF", "# T\n\nalpha\nbeta\n"],
    ["CR LF", "# T\r\n\r\nalpha\r\nbeta\r\n"],
    ["CR LF with a BOM", "\uFEFF# T\r\n\r\nalpha\r\nbeta\r\n"],
  ])("a %s file opens with line feeds only and is written back in its own form", async (_, file) => {
    const host = new FakeHost([]);
    host.disk.set("/f.md", file);
    await openDocuments(host, "/f.md");
    const tab = host.state.openFiles[0];
    expect(tab.content).toBe("# T\n\nalpha\nbeta\n");
    const at = tab.content.indexOf("beta");
    const edited = `${tab.content.slice(0, at)}NEW ${tab.content.slice(at)}`;
    host.state = { ...host.state, openFiles: [{ ...tab, content: edited, hasUnsavedChanges: true }] };
    await saveActiveDocument(host);
    expect(host.disk.get("/f.md")).toBe(file.replace("beta", "NEW beta"));
    expect(host.state.openFiles[0]).toMatchObject({ lastSavedContent: edited, hasUnsavedChanges: false });
  });
});

describe("saveActiveDocument", () => {
  it("writes a file-backed document with the editor's text and marks it saved", async () => {
    const host = new FakeHost([doc("/a.md", "a", true)]);
    expect(await saveActiveDocument(host)).toBe("/a.md");
    expect(host.disk.get("/a.md")).toBe("a+edit");
    expect(host.state.openFiles[0]).toMatchObject({ lastSavedContent: "a+edit", hasUnsavedChanges: false });
    expect(host.recent).toEqual(["/a.md"]);
  });

  it("asks for a path for an untitled document, offering Untitled.md in the documents folder", async () => {
    const host = new FakeHost([untitled(1, "new text")]);
    host.saveAnswers = ["/home/u/Documents/mine.md"];
    await saveActiveDocument(host);
    expect(host.saveDefaults).toEqual(["/home/u/Documents/Untitled.md"]);
    expect(host.state.openFiles[0]).toMatchObject({
      id: "/home/u/Documents/mine.md",
      path: "/home/u/Documents/mine.md",
    });
  });

  it.each<[string, (h: FakeHost) => void]>([
    ["the save dialog is cancelled", (h) => (h.saveAnswers = [null])],
    ["the write fails", (h) => ((h.saveAnswers = ["/ro.md"]), h.failWrites.add("/ro.md"))],
  ])("keeps the document unsaved when %s", async (_, arrange) => {
    const host = new FakeHost([untitled(1, "draft")]);
    arrange(host);
    expect(await saveActiveDocument(host)).toBeNull();
    expect(host.state.openFiles[0]).toMatchObject({ id: "untitled-1", hasUnsavedChanges: true, content: "draft" });
    expect(host.recent).toEqual([]);
  });

  it("writes nothing while a special tab is active", async () => {
    const host = new FakeHost([createSpecialTab("settings")]);
    expect(await saveActiveDocument(host)).toBeNull();
    expect(host.disk.size).toBe(0);
  });

  it("updates the document it began with even when another tab is active by the time the write ends", async () => {
    const host = new FakeHost([doc("/a.md", "a", true), doc("/b.md")]);
    const write = host.writeFile;
    host.writeFile = async (path, content, expected) => {
      host.state = { ...host.state, activeFileIndex: 1 };
      return write(path, content, expected);
    };
    await saveActiveDocument(host);
    expect(host.state.openFiles.map((t) => t.hasUnsavedChanges)).toEqual([false, false]);
    expect(host.disk.get("/a.md")).toBe("a+edit");
    expect(host.disk.has("/b.md")).toBe(false);
  });
});

describe("saving over a file another program changed", () => {
  type Case = {
    name: string;
    automatic: boolean;
    /** The disk after the tab read it: "theirs" (changed), "gone", or unchanged. */
    disk: "theirs" | "gone" | "as read";
    notice?: "changed" | "deleted";
    /** The tab's text came back from its draft at start, and nobody has typed in it since. */
    restored?: boolean;
    overwrite?: boolean;
    written: boolean;
    asked: boolean;
    noted: boolean;
  };
  it.each<Case>([
    {
      name: "a save asks, and Overwrite writes",
      automatic: false,
      disk: "theirs",
      overwrite: true,
      written: true,
      asked: true,
      noted: true,
    },
    {
      name: "a save asks, and Cancel keeps the other version",
      automatic: false,
      disk: "theirs",
      overwrite: false,
      written: false,
      asked: true,
      noted: true,
    },
    {
      name: "autosave leaves the file and shows the bar",
      automatic: true,
      disk: "theirs",
      written: false,
      asked: false,
      noted: true,
    },
    {
      name: "autosave leaves a file the bar already tells of",
      automatic: true,
      disk: "theirs",
      notice: "changed",
      written: false,
      asked: false,
      noted: false,
    },
    {
      name: "autosave does not bring back a deleted file",
      automatic: true,
      disk: "gone",
      notice: "deleted",
      written: false,
      asked: false,
      noted: false,
    },
    {
      name: "a save asks first while the bar is shown",
      automatic: false,
      disk: "theirs",
      notice: "changed",
      overwrite: true,
      written: true,
      asked: true,
      noted: false,
    },
    {
      name: "a save writes a deleted file again",
      automatic: false,
      disk: "gone",
      notice: "deleted",
      written: true,
      asked: false,
      noted: false,
    },
    {
      name: "a save of an unchanged file just writes",
      automatic: false,
      disk: "as read",
      written: true,
      asked: false,
      noted: false,
    },
    {
      name: "autosave leaves alone a text restored from its draft",
      automatic: true,
      disk: "as read",
      restored: true,
      written: false,
      asked: false,
      noted: false,
    },
    {
      name: "a save writes a text restored from its draft",
      automatic: false,
      disk: "as read",
      restored: true,
      written: true,
      asked: false,
      noted: false,
    },
  ])("$name", async ({ automatic, disk, notice, restored, overwrite, written, asked, noted }) => {
    let tab = doc("/a.md", "a", true);
    if (restored) tab = { ...tab, restoredDraft: true };
    if (notice === "deleted") tab = { ...tab, diskVersion: null, diskNotice: notice };
    else if (notice) tab = { ...tab, diskNotice: notice };
    const host = new FakeHost([tab]);
    if (disk === "theirs") host.disk.set("/a.md", "theirs");
    if (disk === "as read") host.disk.set("/a.md", "a");
    if (overwrite !== undefined) host.overwriteAnswers.push(overwrite);

    const result = await saveActiveDocument(host, automatic ? "autosave" : "user");

    expect(result).toBe(written ? "/a.md" : null);
    const before = { theirs: "theirs", "as read": "a", gone: undefined }[disk];
    expect(host.disk.get("/a.md")).toBe(written ? "a+edit" : before);
    expect(host.asked).toEqual(asked ? ["overwrite a.md?"] : []);
    expect(host.notices).toEqual(noted ? ["/a.md: changed"] : []);
    const after = host.state.openFiles[0];
    expect(after.hasUnsavedChanges).toBe(!written);
    if (written) expect(after).toMatchObject({ diskVersion: versionOf("a+edit") });
    if (written) expect(after.diskNotice).toBeUndefined();
  });
});

describe("failed saves", () => {
  const failed = (path: string) =>
    `${SAVE_FAILED_TITLE}: "${path}" could not be saved. Its changes are kept in the editor.\n\nPermission denied (os error 13)`;

  it("every failed save the user asked for is shown, and the document stays unsaved", async () => {
    const host = new FakeHost([doc("/ro.md", "r", true)]);
    host.failWrites.add("/ro.md");
    await saveActiveDocument(host);
    await saveActiveDocument(host);
    expect(host.messages).toEqual([failed("/ro.md"), failed("/ro.md")]);
    expect(host.state.openFiles[0]).toMatchObject({ content: "r+edit", hasUnsavedChanges: true });
  });

  it("autosave failures are shown once per file until a save of it succeeds", async () => {
    const host = new FakeHost([doc("/ro.md", "r", true), doc("/other.md", "o", true)]);
    host.failWrites.add("/ro.md").add("/other.md");
    const other = host.state.openFiles[1];
    await saveActiveDocument(host, "autosave");
    await saveActiveDocument(host, "autosave");
    await saveDocument(
      host,
      { id: other.id, path: other.path, text: other.content, format: { lineEnding: "\n", bom: false } },
      "autosave",
    );
    expect(host.messages).toEqual([failed("/ro.md"), failed("/other.md")]);
    host.failWrites.delete("/ro.md");
    await saveActiveDocument(host, "autosave");
    host.failWrites.add("/ro.md");
    await saveActiveDocument(host, "autosave");
    expect(host.messages).toEqual([failed("/ro.md"), failed("/other.md"), failed("/ro.md")]);
  });
});

describe("saveActiveDocumentAs", () => {
  it.each<[string, OpenFile, string | undefined]>([
    ["a named document, offering its own path", doc("/a.md", "a", true), "/a.md"],
    ["an untitled one, offering Untitled.md", untitled(3, "draft"), "/home/u/Documents/Untitled.md"],
  ])("saves %s under the chosen path, which the tab then belongs to", async (_, tab, offered) => {
    const host = new FakeHost([tab]);
    host.saveAnswers = ["/b.md"];
    expect(await saveActiveDocumentAs(host)).toBe("/b.md");
    expect(host.saveDefaults).toEqual([offered]);
    expect(host.disk.get("/b.md")).toBe(tab.content);
    expect(host.disk.has("/a.md")).toBe(false);
    expect(host.state.openFiles[0]).toMatchObject({ id: "/b.md", path: "/b.md", hasUnsavedChanges: false });
    expect(host.recent).toEqual(["/b.md"]);
  });

  it("keeps the CR LF breaks of the file it came from", async () => {
    const host = new FakeHost([]);
    host.disk.set("/w.md", "a\r\nb\r\n");
    await openDocuments(host, "/w.md");
    host.saveAnswers = ["/copy.md"];
    await saveActiveDocumentAs(host);
    expect(host.disk.get("/copy.md")).toBe("a\r\nb\r\n");
  });

  it("writes nothing when the dialog is cancelled or a special tab is active", async () => {
    const host = new FakeHost([doc("/a.md", "a", true), createSpecialTab("settings")]);
    host.saveAnswers = [null];
    expect(await saveActiveDocumentAs(host)).toBeNull();
    host.state = { ...host.state, activeFileIndex: 1 };
    expect(await saveActiveDocumentAs(host)).toBeNull();
    expect(host.disk.size).toBe(0);
    expect(host.saveDefaults).toHaveLength(1);
  });
});

describe("chooseDefaultSavePath", () => {
  const fail = async (): Promise<string> => {
    throw new Error("unknown path");
  };
  const join = async (...p: string[]) => p.join("/");
  it.each<[string, FlowHost["paths"], string | undefined]>([
    ["documents folder", { documentDir: async () => "/d", homeDir: async () => "/h", join }, "/d/Untitled.md"],
    ["home folder without documents", { documentDir: fail, homeDir: async () => "/h", join }, "/h/Untitled.md"],
    ["neither", { documentDir: fail, homeDir: fail, join }, undefined],
  ])("%s", async (_, paths, expected) => {
    expect(await chooseDefaultSavePath(paths)).toBe(expected);
  });
});

describe("closeTabAt", () => {
  it("closes a saved tab without asking", async () => {
    const host = new FakeHost([doc("/a.md"), doc("/b.md")], 1);
    await closeTabAt(host, 0);
    expect(host.asked).toEqual([]);
    expect(host.ids()).toEqual(["/b.md"]);
    expect(host.state.activeFileIndex).toBe(0);
    expect(host.commits.at(-1)?.enter).toBeUndefined();
  });

  it('asks without switching; "Don\'t Save" discards the edits and leaves the file unchanged', async () => {
    const host = new FakeHost([doc("/a.md"), doc("/notes.md", "n", true)], 0);
    host.disk.set("/notes.md", "n");
    host.answers = ["Don't Save"];
    await closeTabAt(host, 1);
    expect(host.asked).toEqual(['File "notes.md" has unsaved changes. Save before closing? [shown: /a.md]']);
    expect(host.ids()).toEqual(["/a.md"]);
    expect(host.disk.get("/notes.md")).toBe("n");
  });

  it('"Save" shows the tab, saves it, closes it and returns to the tab the user was on', async () => {
    const host = new FakeHost([doc("/a.md"), doc("/b.md", "b", true), doc("/c.md")], 2);
    host.answers = ["Save"];
    await closeTabAt(host, 1);
    expect(host.disk.get("/b.md")).toBe("b+edit");
    expect(host.commits[0].state.activeFileIndex).toBe(1);
    expect(host.ids()).toEqual(["/a.md", "/c.md"]);
    expect(host.activeId()).toBe("/c.md");
    expect(host.commits.at(-1)?.enter).toBe("selection");
  });

  it('closing the active unsaved untitled tab with "Save" saves under the chosen path and activates its left neighbour', async () => {
    const host = new FakeHost([doc("/a.md"), untitled(5, "text")], 1);
    host.answers = ["Save"];
    host.saveAnswers = ["/new.md"];
    await closeTabAt(host, 1);
    expect(host.disk.get("/new.md")).toBe("text");
    expect(host.ids()).toEqual(["/a.md"]);
    expect(host.recent).toEqual(["/new.md"]);
  });

  it.each<[string, (h: FakeHost) => void]>([
    ["the save dialog is cancelled", (h) => (h.saveAnswers = [null])],
    ["the save fails", (h) => ((h.saveAnswers = ["/ro.md"]), h.failWrites.add("/ro.md"))],
  ])('"Save" keeps the tab, its text and its unsaved mark when %s', async (_, arrange) => {
    const host = new FakeHost([doc("/a.md"), untitled(5, "precious")], 0);
    host.answers = ["Save"];
    arrange(host);
    await closeTabAt(host, 1);
    expect(host.state.openFiles[1]).toMatchObject({ id: "untitled-5", content: "precious", hasUnsavedChanges: true });
    expect(host.activeId()).toBe("/a.md");
  });

  it.each<[string, (h: FakeHost) => void]>([
    ['"Cancel"', (h) => (h.answers = ["Cancel"])],
    ["Escape or closing the question", (h) => (h.answers = [null])],
    ["the question itself failing", () => undefined],
  ])("%s keeps the tab, its text and its unsaved mark, and returns to the tab the user was on", async (_, arrange) => {
    const host = new FakeHost([doc("/a.md"), doc("/b.md", "b", true)], 0);
    host.disk.set("/b.md", "b");
    arrange(host);
    await closeTabAt(host, 1);
    expect(host.ids()).toEqual(["/a.md", "/b.md"]);
    expect(host.state.openFiles[1]).toMatchObject({ content: "b+edit", hasUnsavedChanges: true });
    expect(host.activeId()).toBe("/a.md");
    expect(host.disk.get("/b.md")).toBe("b");
  });

  it("closing the only tab leaves a fresh Welcome tab", async () => {
    const host = new FakeHost([createSpecialTab("welcome")]);
    await closeTabAt(host, 0);
    expect(host.state).toEqual({ openFiles: [createSpecialTab("welcome")], activeFileIndex: 0 });
    expect(host.commits.at(-1)?.enter).toBe("selection");
  });

  it("never closes another tab that shares the saved path", async () => {
    const host = new FakeHost([doc("/p.md", "other", true), untitled(5, "mine")], 1);
    host.answers = ["Save"];
    host.saveAnswers = ["/p.md"];
    await closeTabAt(host, 1);
    expect(host.state.openFiles).toHaveLength(1);
    expect(host.state.openFiles[0]).toMatchObject({ id: "/p.md", content: "other+edit", hasUnsavedChanges: true });
  });
});

describe("closeTabs", () => {
  it('"all" with two modified documents asks twice, each shown, answered in order', async () => {
    const host = new FakeHost([doc("/a.md", "a", true), doc("/b.md"), doc("/c.md", "c", true)], 1);
    host.answers = ["Don't Save", "Save"];
    await closeTabs(host, "all", 0);
    expect(host.asked).toEqual([
      'File "a.md" has unsaved changes. Save before closing? [shown: /a.md]',
      'File "c.md" has unsaved changes. Save before closing? [shown: /c.md]',
    ]);
    expect(host.disk.has("/a.md")).toBe(false);
    expect(host.disk.get("/c.md")).toBe("c+edit");
    expect(host.state).toEqual({ openFiles: [createSpecialTab("welcome")], activeFileIndex: 0 });
  });

  it.each<[string | null]>([["Cancel"], [null]])(
    "answering %s to any question stops the whole close: every tab stays, the one the user was on shown",
    async (answer) => {
      const host = new FakeHost([doc("/a.md", "a", true), doc("/b.md"), doc("/c.md", "c", true), doc("/d.md")], 1);
      host.answers = ["Don't Save", answer];
      await closeTabs(host, "all", 0);
      expect(host.asked).toHaveLength(2);
      expect(host.ids()).toEqual(["/a.md", "/b.md", "/c.md", "/d.md"]);
      expect(host.state.openFiles.map((t) => t.hasUnsavedChanges)).toEqual([true, false, true, false]);
      expect(host.activeId()).toBe("/b.md");
    },
  );

  it("a tab whose save was cancelled stays and the rest go on", async () => {
    const host = new FakeHost([untitled(1, "keep me"), doc("/b.md"), untitled(2, "discard me")], 1);
    host.answers = ["Save", "Don't Save"];
    host.saveAnswers = [null];
    await closeTabs(host, "all", 0);
    expect(host.ids()).toEqual(["untitled-1"]);
    expect(host.state.openFiles[0]).toMatchObject({ content: "keep me", hasUnsavedChanges: true });
    expect(host.state.activeFileIndex).toBe(0);
  });

  it.each<["left" | "right" | "other", number, string[], string]>([
    ["left", 2, ["/c.md", "/d.md"], "/d.md"],
    ["right", 1, ["/a.md", "/b.md"], "/b.md"],
    ["other", 3, ["/d.md"], "/d.md"],
    ["other", 0, ["/a.md"], "/a.md"],
  ])('"%s" of tab %i leaves %j with %s active', async (mode, index, left, active) => {
    const host = new FakeHost([doc("/a.md"), doc("/b.md"), doc("/c.md"), doc("/d.md")], 1);
    await closeTabs(host, mode, index);
    expect(host.ids()).toEqual(left);
    expect(host.activeId()).toBe(active);
  });

  it('"Close Others" on a tab while another is active keeps the active one shown', async () => {
    const host = new FakeHost([doc("/a.md"), doc("/b.md")], 0);
    await closeTabs(host, "left", 0);
    expect(host.commits).toEqual([]);
    await closeTabs(host, "other", 0);
    expect(host.ids()).toEqual(["/a.md"]);
    expect(host.commits.at(-1)?.enter).toBeUndefined();
  });
});

describe("openDroppedPaths", () => {
  it.each<[string, string[], string[], string[]]>([
    ["opens a README.MD", ["/d/README.MD"], ["/d/README.MD"], []],
    ["opens only the first of two", ["/d/a.md", "/d/b.md"], ["/d/a.md"], []],
    [
      "refuses a PNG with the message",
      ["/d/p.png", "/d/a.md"],
      [],
      [`${UNSUPPORTED_FILE_TITLE}: ${UNSUPPORTED_FILE_MESSAGE}`],
    ],
    ["does nothing for an empty drop", [], [], []],
  ])("%s", async (_, dropped, opened, messages) => {
    const host = new FakeHost([]);
    dropped.forEach((p) => host.disk.set(p, "x"));
    await openDroppedPaths(host, dropped);
    expect(host.ids()).toEqual(opened);
    expect(host.messages).toEqual(messages);
  });

  it("names every supported extension in the message", () => {
    expect(UNSUPPORTED_FILE_MESSAGE).toBe(
      "Unsupported file type. Supported: .md, .mkd, .mdwn, .mdown, .mdtxt, .mdtext, .markdown, .text, .txt",
    );
  });
});
