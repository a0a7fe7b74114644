import { closingRecords, isSupportedDocument } from "./documentFiles";
import { createFileDocument, type OpenFile } from "./openFile";

describe("isSupportedDocument", () => {
  it.each([
    ["/a/notes.md", true],
    ["/a/README.MD", true],
    ["/a/x.markdown", true],
    ["/a/x.mdtext", true],
    ["/a/x.Txt", true],
    ["/a/x.text", true],
    ["/a/picture.png", false],
    ["/a/md", false],
    ["/a/x.md.bak", false],
  ])("%s → %s", (path, ok) => {
    expect(isSupportedDocument(path)).toBe(ok);
  });
});

describe("closingRecords", () => {
  const clean = (id: string): OpenFile => createFileDocument(id, "text", 0);
  const unsaved = (id: string): OpenFile => ({ ...clean(id), content: "edited", hasUnsavedChanges: true });
  // Saving an untitled document to a path another tab holds gives both tabs that id.
  const twins = [unsaved("/a.md"), clean("/a.md")];

  it.each([
    ["a clean tab", [clean("/a.md")], [{ id: "/a.md", discard: false }], [0]],
    ["not an unsaved tab nobody was asked about", [unsaved("/a.md")], [{ id: "/a.md", discard: false }], []],
    ["an unsaved tab the user chose to discard", [unsaved("/a.md")], [{ id: "/a.md", discard: true }], [0]],
    ["of two tabs with one id, the clean one", twins, [{ id: "/a.md", discard: false }], [1]],
    [
      "each tab once, when an id is given twice",
      twins,
      [
        { id: "/a.md", discard: true },
        { id: "/a.md", discard: true },
      ],
      [0, 1],
    ],
    ["nothing for an id no tab holds", [clean("/a.md")], [{ id: "/b.md", discard: true }], []],
  ])("closes %s", (_case, openFiles, closables, indexes) => {
    expect([...closingRecords(openFiles, closables)]).toEqual(indexes.map((i) => openFiles[i]));
  });
});
