import { describe, expect, it, vi } from "vitest";
import type { DiskVersion } from "../platform/backend";
import { UnencodableTextError } from "../platform/diskFiles";
import { SAVE_AS_UTF8_TITLE, writeInDocumentEncoding, type EncodedSaveHost } from "./encodedSave";
import { createFileDocument, type OpenFile } from "./openFile";

const VERSION: DiskVersion = { size: 1, modified: 1, hash: "h" };

function makeHost(tabs: OpenFile[], answer: boolean) {
  const written: { encoding?: string }[] = [];
  const host: EncodedSaveHost & { written: typeof written; asked: string[]; dropped: string[] } = {
    written,
    asked: [],
    dropped: [],
    openFiles: () => tabs,
    write: vi.fn(async (_path: string, content: string, _expected: DiskVersion | null, encoding?: string) => {
      if (encoding === "ISO-8859-1" && [...content].some((c) => c.codePointAt(0)! > 0xff))
        throw new UnencodableTextError(encoding, "✓");
      written.push({ encoding });
      return VERSION;
    }),
    ask: async (message, options) => {
      expect(options).toEqual({ title: SAVE_AS_UTF8_TITLE, kind: "warning" });
      host.asked.push(message);
      return answer;
    },
    dropEncoding: (path) => void host.dropped.push(path),
  };
  return host;
}

const latin1 = createFileDocument("/d/old.md", "café", 0, VERSION, "ISO-8859-1");

describe("writeInDocumentEncoding", () => {
  it.each([
    ["a UTF-8 document", createFileDocument("/d/old.md", "x", 0, VERSION), "✓", undefined],
    ["a Latin-1 document whose text fits", latin1, "café", "ISO-8859-1"],
  ])("writes %s in its own encoding without asking", async (_name, tab, text, encoding) => {
    const host = makeHost([tab], false);
    await expect(writeInDocumentEncoding(host, "/d/old.md", text, VERSION)).resolves.toBe(VERSION);
    expect(host.written).toEqual([{ encoding }]);
    expect(host.asked).toEqual([]);
  });

  it("offers UTF-8 for a character the encoding cannot hold, and the document is UTF-8 after a yes", async () => {
    const host = makeHost([latin1], true);
    await expect(writeInDocumentEncoding(host, "/d/old.md", "café ✓", VERSION)).resolves.toBe(VERSION);
    expect(host.asked).toEqual(['"old.md" is saved in ISO-8859-1, which cannot hold "✓". Save it as UTF-8 instead?']);
    expect(host.written).toEqual([{ encoding: undefined }]);
    expect(host.dropped).toEqual(["/d/old.md"]);
  });

  it("writes nothing and fails the save after a no", async () => {
    const host = makeHost([latin1], false);
    await expect(writeInDocumentEncoding(host, "/d/old.md", "café ✓", VERSION)).rejects.toBeInstanceOf(
      UnencodableTextError,
    );
    expect(host.written).toEqual([]);
    expect(host.dropped).toEqual([]);
  });
});
