import { draftOf, restoreTabTexts, restoreTexts, type StoredDraft } from "./drafts";
import { createFileDocument, createSpecialTab, createUntitledDocument, type OpenFile } from "./openFile";
import type { TabsState } from "./tabModel";

const loading = (tab: OpenFile): OpenFile => ({ ...tab, content: "", lastSavedContent: "", loading: true });
const draft = (tab: OpenFile): StoredDraft => ({ name: tab.id, draft: JSON.parse(JSON.stringify(draftOf(tab))) });

const version = (text: string) => ({ size: text.length, modified: 1, hash: `h:${text}` });

function disk(files: Record<string, string>) {
  return async (path: string) => {
    if (!(path in files)) throw new Error("No such file or directory (os error 2)");
    return { content: files[path], version: version(files[path]) };
  };
}

describe("restoreTexts", () => {
  const clean = createFileDocument("/clean.md", "# Clean\r\nfrom disk\r\n");
  const dirty = {
    ...createFileDocument("/dirty.md", "saved"),
    content: "saved and unsaved",
    hasUnsavedChanges: true,
    selection: { start: 5, end: 5 },
  };
  const untitled = { ...createUntitledDocument(9), content: "never saved", hasUnsavedChanges: true };

  it.each<[string, OpenFile, StoredDraft[], Record<string, string>, Partial<OpenFile>]>([
    [
      "a clean document is read from its file, breaks and mark kept",
      clean,
      [],
      { "/clean.md": "# Clean\r\nfrom disk\r\n" },
      {
        content: "# Clean\nfrom disk\n",
        lastSavedContent: "# Clean\nfrom disk\n",
        hasUnsavedChanges: false,
        lineEnding: "\r\n",
      },
    ],
    [
      "an unsaved document takes its draft over its file",
      dirty,
      [draft(dirty)],
      { "/dirty.md": "saved" },
      {
        content: "saved and unsaved",
        lastSavedContent: "saved",
        hasUnsavedChanges: true,
        selection: { start: 5, end: 5 },
      },
    ],
    [
      "an untitled document comes back from its draft alone",
      untitled,
      [draft(untitled)],
      {},
      { content: "never saved", lastSavedContent: "", hasUnsavedChanges: true },
    ],
    [
      "a document whose file is gone keeps its draft, unsaved, and says so",
      dirty,
      [draft(dirty)],
      {},
      { content: "saved and unsaved", lastSavedContent: "saved", hasUnsavedChanges: true, diskNotice: "deleted" },
    ],
    [
      "an unsaved document whose file another program changed keeps its draft and shows the bar",
      dirty,
      [draft(dirty)],
      { "/dirty.md": "theirs" },
      { content: "saved and unsaved", lastSavedContent: "saved", hasUnsavedChanges: true, diskNotice: "changed" },
    ],
  ])("%s", async (_, tab, drafts, files, expected) => {
    const { restored, recovered } = await restoreTexts(
      [loading(tab), createSpecialTab("welcome")],
      drafts,
      disk(files),
    );
    expect(restored.size).toBe(1);
    expect(restored.get(tab.id)).toMatchObject(expected);
    // Autosave leaves a restored text alone until the user types in it.
    expect(restored.get(tab.id)?.restoredDraft).toBe(drafts.length > 0 ? true : undefined);
    expect(restored.get(tab.id)).not.toHaveProperty("loading");
    expect(recovered).toEqual([]);
  });

  // A tab that knows its file's version keeps no saved text in its draft: the file read again stands for it.
  const versioned = { ...dirty, diskVersion: version("saved") };
  it.each<[string, Record<string, string>, Partial<OpenFile>]>([
    [
      "the file is still the version saved: it gives the saved text",
      { "/dirty.md": "saved" },
      {
        content: "saved and unsaved",
        lastSavedContent: "saved",
        hasUnsavedChanges: true,
        diskVersion: version("saved"),
      },
    ],
    [
      "another program changed the file: the bar comes up, the draft's text stays",
      { "/dirty.md": "theirs" },
      {
        content: "saved and unsaved",
        lastSavedContent: "theirs",
        hasUnsavedChanges: true,
        diskNotice: "changed",
        diskVersion: version("saved"),
      },
    ],
    [
      "the file now holds the draft's text: nothing is unsaved",
      { "/dirty.md": "saved and unsaved" },
      {
        content: "saved and unsaved",
        lastSavedContent: "saved and unsaved",
        hasUnsavedChanges: false,
        diskVersion: version("saved and unsaved"),
      },
    ],
    [
      "the file is gone: every text but an empty one is unsaved",
      {},
      {
        content: "saved and unsaved",
        lastSavedContent: "",
        hasUnsavedChanges: true,
        diskNotice: "deleted",
        diskVersion: null,
      },
    ],
  ])("a draft without its saved text: %s", async (_, files, expected) => {
    const stored = draft(versioned);
    expect(stored.draft).not.toHaveProperty("lastSavedContent");
    const { restored } = await restoreTexts([loading(versioned)], [stored], disk(files));
    const tab = restored.get(versioned.id);
    expect(tab).toMatchObject(expected);
    expect(tab?.diskNotice).toBe(expected.diskNotice);
    expect(tab).not.toHaveProperty("loading");
  });

  it("keeps the saved text in the draft when no file version can stand for it", () => {
    const cases: [OpenFile, boolean][] = [
      [versioned, false],
      [dirty, true],
      [{ ...versioned, diskVersion: null }, true],
      [untitled, true],
    ];
    for (const [tab, holdsSavedText] of cases) expect("lastSavedContent" in draftOf(tab)).toBe(holdsSavedText);
  });

  it("turns a draft no stored tab names into a tab, and skips drafts that are not documents", async () => {
    const { restored, recovered, drafts } = await restoreTexts(
      [],
      [
        draft(untitled),
        { name: "settings", draft: createSpecialTab("settings") },
        { name: "x", draft: "junk" },
        { name: "other", draft: draftOf(dirty) },
      ],
      disk({}),
    );
    expect(restored.size).toBe(0);
    expect(recovered).toEqual([{ ...untitled, lastSavedContent: "", restoredDraft: true }]);
    expect([...drafts.keys()]).toEqual([untitled.id]);
  });

  it("restores nothing from a draft without its text: the tab it names takes its file, and no tab comes of it", async () => {
    const textless = (tab: OpenFile, content: unknown): StoredDraft => ({
      name: tab.id,
      draft: { ...draftOf(tab), content },
    });
    const lost = { ...createUntitledDocument(7), content: "lost", hasUnsavedChanges: true };
    const { restored, recovered, drafts } = await restoreTexts(
      [loading(dirty)],
      [textless(dirty, 5), textless(lost, null)],
      disk({ "/dirty.md": "saved" }),
    );
    expect(restored.get(dirty.id)).toMatchObject({
      content: "saved",
      lastSavedContent: "saved",
      hasUnsavedChanges: false,
    });
    expect(restored.get(dirty.id)?.restoredDraft).toBeUndefined();
    expect(recovered).toEqual([]);
    expect(drafts.size).toBe(0);
  });
});

describe("restoreTabTexts", () => {
  it("fills in the list as it is once the texts are in, showing the active tab again", async () => {
    const a = createFileDocument("/a.md", "A");
    let state: TabsState = { openFiles: [loading(a)], activeFileIndex: 0 };
    const commits: (string | undefined)[] = [];
    const opened = createFileDocument("/opened.md", "meanwhile");
    const adopt = vi.fn();
    await restoreTabTexts(
      {
        tabs: () => state,
        commit: (next, enter) => {
          state = next;
          commits.push(enter as string | undefined);
        },
        readFile: async () => {
          state = { ...state, openFiles: [...state.openFiles, opened] };
          return { content: "A", version: version("A") };
        },
      },
      { store: async () => null, load: async () => [] },
      adopt,
    );
    expect(state.openFiles).toEqual([{ ...a, diskVersion: version("A") }, opened]);
    expect(commits).toEqual(["selection"]);
    expect(adopt).toHaveBeenCalledWith(new Map());
  });
});
