import { addPictures, isPicturePath, pastedPictureName, pictureMarkdown, type PictureHost } from "./pictureFlows";

function host(overrides: Partial<PictureHost> = {}) {
  const inserted: string[] = [];
  const told: string[] = [];
  const added: [string, string, string][] = [];
  const value: PictureHost = {
    documentPath: () => "/notes/today.md",
    saveActiveDocument: vi.fn(async () => null),
    addPicture: vi.fn(async (documentPath: string, name: string, data: string) => {
      added.push([documentPath, name, data]);
      return name;
    }),
    addPictureFile: vi.fn(async (_documentPath: string, source: string) => source.slice(source.lastIndexOf("/") + 1)),
    addClipboardPicture: vi.fn(async (_documentPath: string, name: string) => name),
    tell: vi.fn(async (message: string) => void told.push(message)),
    insertAtCaret: (text) => inserted.push(text),
    now: () => new Date(2026, 11, 16, 3, 4, 5),
    ...overrides,
  };
  return { value, inserted, added, told };
}

describe("pictures", () => {
  it.each([
    ["/a/b.PNG", true],
    ["/a/b.jpeg", true],
    ["/a/b.svg", true],
    ["/a/b.md", false],
    ["/a/png", false],
  ])("%s is a picture: %s", (path, expected) => {
    expect(isPicturePath(path)).toBe(expected);
  });

  it("names a pasted picture by the local time and escapes names as addresses", () => {
    expect(pastedPictureName(new Date(2026, 0, 2, 3, 4, 5))).toBe("image-20260102-030405.png");
    expect(pictureMarkdown("my photo (1).png")).toBe("![](assets/my%20photo%20(1).png)");
  });

  it("copies a pasted picture beside the document and inserts it at the caret", async () => {
    const { value, inserted, added } = host();
    await addPictures(value, [{ kind: "pasted", bytes: new Blob([new Uint8Array([137, 80, 78, 71])]) }]);
    expect(added).toEqual([["/notes/today.md", "image-20261216-030405.png", "iVBORw=="]]);
    expect(inserted).toEqual(["![](assets/image-20261216-030405.png)"]);
  });

  it("copies the clipboard's picture through the host, and inserts nothing when it holds none", async () => {
    const { value, inserted } = host();
    await addPictures(value, [{ kind: "clipboard" }]);
    expect(value.addClipboardPicture).toHaveBeenCalledWith("/notes/today.md", "image-20261216-030405.png");
    expect(inserted).toEqual(["![](assets/image-20261216-030405.png)"]);

    const empty = host({ addClipboardPicture: async () => null });
    await addPictures(empty.value, [{ kind: "clipboard" }]);
    expect(empty.inserted).toEqual([]);
    expect(empty.told).toEqual([]);
  });

  it.each([
    ["clipboard", { kind: "clipboard" } as const, "addClipboardPicture", "Not a directory"],
    [
      "pasted",
      { kind: "pasted", bytes: new Blob([new Uint8Array([137, 80, 78, 71])]) } as const,
      "addPicture",
      "Permission denied",
    ],
    [
      "file",
      { kind: "file", path: "/tmp/huge.png" } as const,
      "addPictureFile",
      "it takes 75 MB, more than the 64 MB a picture may take",
    ],
  ] as const)(
    "a %s picture that cannot be saved is named with the reason and inserts nothing",
    async (_kind, picture, method, reason) => {
      const { value, inserted, told } = host({ [method]: async () => Promise.reject(new Error(reason)) });
      await addPictures(value, [picture]);
      expect(told).toEqual([`The picture could not be saved: ${reason}`]);
      expect(inserted).toEqual([]);
    },
  );

  it("saves an untitled document first, and inserts nothing when that is cancelled", async () => {
    const cancelled = host({ documentPath: () => null });
    await addPictures(cancelled.value, [{ kind: "file", path: "/tmp/red.png" }]);
    expect(cancelled.value.saveActiveDocument).toHaveBeenCalled();
    expect(cancelled.value.addPictureFile).not.toHaveBeenCalled();
    expect(cancelled.inserted).toEqual([]);

    const saved = host({ documentPath: () => null, saveActiveDocument: async () => "/notes/new.md" });
    await addPictures(saved.value, [
      { kind: "file", path: "/tmp/red.png" },
      { kind: "file", path: "/tmp/blue.png" },
    ]);
    expect(saved.value.addPictureFile).toHaveBeenCalledWith("/notes/new.md", "/tmp/red.png");
    expect(saved.inserted).toEqual(["![](assets/red.png)\n![](assets/blue.png)"]);
  });
});
