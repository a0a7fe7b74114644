import type { DiskVersion } from "../platform/backend";
import type { DiskText } from "./diskSync";
import { createFileDocument, createSpecialTab, type OpenFile } from "./openFile";
import type { TabsState } from "./tabModel";
import { editingOf, reloadsFromDisk, tabsReducer, type TabsAction } from "./tabsReducer";

const V1: DiskVersion = { size: 1, modified: 1, hash: "one" };
const V2: DiskVersion = { size: 2, modified: 2, hash: "two" };
const LF = { lineEnding: "\n", bom: false } as const;

/** A saved document `/notes/<name>` holding `text`, with `changes` laid over it. */
function doc(name: string, text = `${name} text`, changes: Partial<OpenFile> = {}): OpenFile {
  return { ...createFileDocument(`/notes/${name}`, text, 0, V1), ...changes };
}
const edited = (name: string, text: string, saved: string) =>
  doc(name, saved, { content: text, hasUnsavedChanges: true });
const settings = createSpecialTab("settings");
const state = (activeFileIndex: number, ...openFiles: OpenFile[]): TabsState => ({ openFiles, activeFileIndex });
const disk = (content: string, version = V2): DiskText => ({ content, version, format: LF });

const A = doc("a.md", "one\ntwo\nthree");
const B = doc("b.md");
const LOADING = doc("c.md", "", { loading: true });

describe("tabsReducer", () => {
  describe("entering tabs", () => {
    it.each<[string, TabsState, TabsAction, TabsState]>([
      [
        "a list from the flows is taken as it is",
        state(0, A),
        { type: "replaced", state: state(1, A, B) },
        state(1, A, B),
      ],
      [
        "entering at a line makes it the caret line",
        state(0, A),
        { type: "entered", state: state(1, A, B), caret: { line: 3 } },
        state(1, A, { ...B, activeLine: 2 }),
      ],
      [
        "entering at the start keeps the caret line",
        state(0, A),
        { type: "entered", state: state(1, A, B), caret: "start" },
        state(1, A, B),
      ],
      [
        "entering a special tab at a line changes nothing",
        state(0, A),
        { type: "entered", state: state(1, A, settings), caret: { line: 3 } },
        state(1, A, settings),
      ],
      [
        "switching activates the tab",
        state(0, A, B),
        { type: "switched", index: 1, caret: "selection" },
        state(1, A, B),
      ],
      [
        "switching to a line sets its caret line",
        state(0, A, B),
        { type: "switched", index: 1, caret: { line: 1 } },
        state(1, A, { ...B, activeLine: 0 }),
      ],
      ["a new tab goes last and becomes active", state(0, A), { type: "appended", tab: B }, state(1, A, B)],
      ["a reordered list keeps the active tab", state(0, A, B), { type: "reordered", list: [B, A] }, state(1, B, A)],
    ])("%s", (_, before, action, after) => {
      expect(tabsReducer(before, action)).toEqual(after);
    });

    it.each<[string, number]>([
      ["the active tab", 0],
      ["a tab before the first", -1],
      ["a tab past the last", 2],
    ])("switching to %s leaves the state as it is", (_, index) => {
      const before = state(0, A, B);
      expect(tabsReducer(before, { type: "switched", index, caret: "selection" })).toBe(before);
    });
  });

  describe("editing", () => {
    it.each<[string, TabsState, TabsAction, TabsState]>([
      [
        "typing changes the text and marks it unsaved",
        state(0, A),
        { type: "edited", text: "new" },
        state(0, { ...A, content: "new", hasUnsavedChanges: true }),
      ],
      [
        "typing back to the saved text marks it saved",
        state(0, edited("a.md", "x", "saved")),
        { type: "edited", text: "saved" },
        state(0, doc("a.md", "saved")),
      ],
      [
        "typing touches only the active tab",
        state(1, A, B),
        { type: "edited", text: "b!" },
        state(1, A, { ...B, content: "b!", hasUnsavedChanges: true }),
      ],
      [
        "typing in a text restored from its draft lets autosave write it",
        state(0, { ...A, restoredDraft: true }),
        { type: "edited", text: "new" },
        state(0, { ...A, content: "new", hasUnsavedChanges: true }),
      ],
      [
        "a caret move stores the line and the selection",
        state(0, A),
        { type: "caretMoved", line: 2, selection: { start: 8, end: 10 } },
        state(0, { ...A, activeLine: 2, selection: { start: 8, end: 10 } }),
      ],
      [
        "a placed caret becomes the selection",
        state(0, A),
        { type: "caretPlaced", selection: { start: 4, end: 4 } },
        state(0, { ...A, selection: { start: 4, end: 4 } }),
      ],
      [
        "a placed selection is stored whole",
        state(0, A),
        { type: "caretPlaced", selection: { start: 1, end: 3 } },
        state(0, { ...A, selection: { start: 1, end: 3 } }),
      ],
    ])("%s", (_, before, action, after) => {
      expect(tabsReducer(before, action)).toEqual(after);
    });

    it.each<[string, TabsState, TabsAction]>([
      ["typing in a special tab", state(0, settings), { type: "edited", text: "x" }],
      ["typing in a document still loading", state(0, LOADING), { type: "edited", text: "x" }],
      [
        "a caret move to where the caret is",
        state(0, A),
        { type: "caretMoved", line: 0, selection: { start: 0, end: 0 } },
      ],
      [
        "a caret move in a special tab",
        state(0, settings),
        { type: "caretMoved", line: 3, selection: { start: 1, end: 1 } },
      ],
      ["a caret placed where it is", state(0, A), { type: "caretPlaced", selection: { start: 0, end: 0 } }],
      ["an empty list", state(0), { type: "caretPlaced", selection: { start: 3, end: 3 } }],
    ])("%s leaves the state as it is", (_, before, action) => {
      expect(tabsReducer(before, action)).toBe(before);
    });

    it("a save records the path, the saved text and the version, and drops the notice", () => {
      const untitled: OpenFile = {
        ...doc("x"),
        id: "untitled-1",
        path: null,
        content: "hi",
        lastSavedContent: "",
        hasUnsavedChanges: true,
        diskNotice: "changed",
      };
      const after = tabsReducer(state(0, untitled), {
        type: "saved",
        id: "untitled-1",
        path: "/notes/x.md",
        text: "hi",
        version: V2,
      });
      expect(after.openFiles[0]).toEqual({
        ...untitled,
        id: "/notes/x.md",
        path: "/notes/x.md",
        lastSavedContent: "hi",
        hasUnsavedChanges: false,
        diskVersion: V2,
        diskNotice: undefined,
      });
    });
  });

  describe("the file on disk", () => {
    const twoViews = state(0, A, settings, { ...A, id: "copy" });

    it.each<[string, TabsState, TabsAction, TabsState]>([
      [
        "a notice goes on the tab of that id",
        state(0, A, B),
        { type: "diskNoticed", id: B.id, notice: "changed" },
        state(0, A, { ...B, diskNotice: "changed" }),
      ],
      [
        "a file gone marks every tab of its path unsaved",
        twoViews,
        { type: "diskGone", path: A.path! },
        state(0, { ...A, diskVersion: null, diskNotice: "deleted", hasUnsavedChanges: true }, settings, {
          ...A,
          id: "copy",
          diskVersion: null,
          diskNotice: "deleted",
          hasUnsavedChanges: true,
        }),
      ],
      [
        "a changed file reloads a saved tab, caret at the start of its line",
        state(0, { ...A, activeLine: 1 }),
        { type: "diskSettled", path: A.path!, disk: disk("uno\ndos\ntres") },
        state(0, {
          ...A,
          activeLine: 1,
          content: "uno\ndos\ntres",
          lastSavedContent: "uno\ndos\ntres",
          diskVersion: V2,
          selection: { start: 4, end: 4 },
        }),
      ],
      [
        "a changed file meets unsaved changes with a notice",
        state(0, edited("a.md", "mine", "one")),
        { type: "diskSettled", path: A.path!, disk: disk("theirs") },
        state(0, { ...edited("a.md", "mine", "one"), diskNotice: "changed" }),
      ],
      [
        "the file now holding the unsaved text makes it saved",
        state(0, { ...edited("a.md", "mine", "one"), diskNotice: "changed" }),
        { type: "diskSettled", path: A.path!, disk: disk("mine") },
        state(0, { ...doc("a.md", "one"), content: "mine", lastSavedContent: "mine", diskVersion: V2 }),
      ],
      [
        "Keep My Version drops the notice and the version",
        state(0, { ...A, diskNotice: "changed" }),
        { type: "keptMine" },
        state(0, { ...A, diskVersion: null, hasUnsavedChanges: true }),
      ],
      [
        "Reload takes the disk text as the saved one",
        state(0, edited("a.md", "mine", "one")),
        { type: "reloadedFromDisk", disk: disk("theirs") },
        state(0, { ...edited("a.md", "mine", "theirs"), diskVersion: V2 }),
      ],
    ])("%s", (_, before, action, after) => {
      expect(tabsReducer(before, action)).toEqual(after);
    });

    it.each<[string, TabsState, TabsAction]>([
      [
        "a notice already shown",
        state(0, { ...A, diskNotice: "changed" }),
        { type: "diskNoticed", id: A.id, notice: "changed" },
      ],
      ["a file gone that no tab shows", state(0, A), { type: "diskGone", path: "/elsewhere.md" }],
      ["a file gone again", state(0, { ...A, diskNotice: "deleted" }), { type: "diskGone", path: A.path! }],
      [
        "a file read while its tab still loads",
        state(0, LOADING),
        { type: "diskSettled", path: LOADING.path!, disk: disk("x") },
      ],
      ["Keep My Version on a special tab", state(0, settings), { type: "keptMine" }],
      ["Reload on a special tab", state(0, settings), { type: "reloadedFromDisk", disk: disk("x") }],
    ])("%s leaves the state as it is", (_, before, action) => {
      expect(tabsReducer(before, action)).toBe(before);
    });

    it.each<[string, OpenFile | undefined, boolean]>([
      ["a saved tab of the file", A, true],
      ["a tab with unsaved changes", edited("a.md", "mine", "one"), false],
      ["a tab of another file", B, false],
      ["a tab still loading", { ...A, loading: true }, false],
      ["no tab", undefined, false],
    ])("the active tab is reloaded for %s: %s", (_, tab, reloads) => {
      expect(reloadsFromDisk(tab, A.path!, disk("changed"))).toBe(reloads);
    });
  });

  describe("the editing state", () => {
    it.each<[string, OpenFile | undefined, ReturnType<typeof editingOf>]>([
      [
        "a document",
        edited("a.md", "new", "old"),
        { editorText: "new", currentPath: "/notes/a.md", lastSavedText: "old", isDirty: true, activeLine: 0 },
      ],
      [
        "a special tab",
        settings,
        { editorText: "", currentPath: null, lastSavedText: "", isDirty: false, activeLine: 0 },
      ],
      ["no tab", undefined, { editorText: "", currentPath: null, lastSavedText: "", isDirty: false, activeLine: 0 }],
    ])("of %s", (_, tab, editing) => {
      expect(editingOf(tab)).toEqual(editing);
    });
  });
});
