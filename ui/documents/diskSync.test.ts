import { diskNoticeText, keepMine, markGone, settleWithDisk, takeDiskVersion, editorFormOf } from "./diskSync";
import type { DiskVersion } from "../platform/backend";
import { createFileDocument, type OpenFile } from "./openFile";

const v = (hash: string): DiskVersion => ({ size: hash.length, modified: 1, hash });

function tab(saved: string, content = saved, extra: Partial<OpenFile> = {}): OpenFile {
  return {
    ...createFileDocument("/n/a.md", saved, 2, v(saved)),
    content,
    hasUnsavedChanges: content !== saved,
    ...extra,
  };
}

describe("settleWithDisk", () => {
  it.each<[string, OpenFile, string, string, Partial<OpenFile>]>([
    [
      "a clean tab takes the new text",
      tab("old"),
      "new",
      "reload",
      { content: "new", lastSavedContent: "new", hasUnsavedChanges: false },
    ],
    [
      "unsaved changes meet another program's",
      tab("old", "mine"),
      "new",
      "notice",
      { content: "mine", diskNotice: "changed", diskVersion: v("old") },
    ],
    [
      "a file touched without a change only updates the version",
      tab("old", "mine"),
      "old",
      "settled",
      { content: "mine", hasUnsavedChanges: true },
    ],
    [
      "a file now holding the tab's text makes it saved",
      tab("old", "mine"),
      "mine",
      "settled",
      { lastSavedContent: "mine", hasUnsavedChanges: false },
    ],
    [
      "a deleted file back as it was clears the bar",
      tab("old", "mine", { diskNotice: "deleted", diskVersion: null }),
      "old",
      "settled",
      { content: "mine", hasUnsavedChanges: true, diskVersion: v("old") },
    ],
    [
      "a deleted file back with other text asks",
      tab("old", "old", { diskNotice: "deleted", diskVersion: null, hasUnsavedChanges: true }),
      "other",
      "notice",
      { content: "old", diskNotice: "changed" },
    ],
  ])("%s", (_name, before, disk, kind, expected) => {
    const outcome = settleWithDisk(before, editorFormOf({ content: disk, version: v(disk) }));
    expect(outcome.kind).toBe(kind);
    expect(outcome.tab).toMatchObject(expected);
    if (kind !== "notice") expect(outcome.tab).toMatchObject({ diskVersion: v(disk) });
    if (kind !== "notice") expect(outcome.tab.diskNotice).toBeUndefined();
  });
});

describe("the bar's answers and a vanished file", () => {
  it("a gone file leaves the text, unsaved, to be written again", () => {
    const gone = markGone(tab("old"));
    expect(gone).toMatchObject({ content: "old", hasUnsavedChanges: true, diskVersion: null, diskNotice: "deleted" });
    expect(markGone(gone)).toBe(gone);
  });

  it("Keep My Version drops the bar and the version, so the next save overwrites", () => {
    const kept = keepMine(tab("old", "mine", { diskNotice: "changed" }));
    expect(kept).toMatchObject({ content: "mine", diskVersion: null, hasUnsavedChanges: true });
    expect(kept.diskNotice).toBeUndefined();
  });

  it("Reload makes the disk text the saved text before the editor takes it", () => {
    const taken = takeDiskVersion(
      tab("old", "mine", { diskNotice: "changed" }),
      editorFormOf({ content: "new", version: v("new") }),
    );
    expect(taken).toMatchObject({ content: "mine", lastSavedContent: "new", diskVersion: v("new") });
    expect(taken.diskNotice).toBeUndefined();
  });

  it.each([
    ["changed", '"a.md" was changed by another program.'],
    ["deleted", '"a.md" was deleted or moved.'],
  ] as const)("the %s bar says %s", (notice, text) => {
    expect(diskNoticeText(notice, "/n/a.md")).toBe(text);
  });
});

describe("a file read in another form", () => {
  it("is compared in the editor's form, and the tab takes the file's breaks and mark", () => {
    const crlf = "\uFEFFa\r\nb\r\n";
    const outcome = settleWithDisk(tab("a\nb\n"), editorFormOf({ content: crlf, version: v(crlf) }));
    expect(outcome.kind).toBe("settled");
    expect(outcome.tab).toMatchObject({ content: "a\nb\n", lineEnding: "\r\n", bom: true, hasUnsavedChanges: false });
  });

  it.each<[string, Partial<OpenFile>, string | undefined, string | undefined]>([
    ["a UTF-8 file now in another encoding", {}, "ISO-8859-1", "ISO-8859-1"],
    ["a file in another encoding now in UTF-8", { encoding: "ISO-8859-1" }, undefined, undefined],
    ["a file kept in its encoding", { encoding: "windows-1252" }, "windows-1252", "windows-1252"],
  ])("takes the encoding the file has now: %s", (_name, extra, read, expected) => {
    const file = { content: "été\n", version: v("été"), ...(read ? { encoding: read } : {}) };
    const reloaded = settleWithDisk(tab("old", "old", extra), editorFormOf(file)).tab;
    const taken = takeDiskVersion(tab("old", "mine", extra), editorFormOf(file));
    expect([reloaded.encoding, taken.encoding]).toEqual([expected, expected]);
  });
});
