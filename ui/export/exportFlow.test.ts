import { describe, expect, it, vi } from "vitest";
import {
  DocumentExports,
  EXPORT_FAILED_TITLE,
  EXPORT_RUNNING_MESSAGE,
  PRINT_FAILED_TITLE,
  withExtension,
  type ExportHost,
} from "./exportFlow";
import { documentLanguage } from "./writeExport";

function fakeHost(overrides: Partial<ExportHost> = {}) {
  const host = {
    dialog: {
      save: vi.fn<ExportHost["dialog"]["save"]>(() => Promise.resolve("/out/file.html")),
      message: vi.fn<ExportHost["dialog"]["message"]>(() => Promise.resolve(null)),
    },
    inDocumentsFolder: vi.fn((name: string) => Promise.resolve(`/home/u/Documents/${name}`)),
    write: vi.fn<ExportHost["write"]>((_source, _output, _format, onProgress) => {
      onProgress(0.5);
      return Promise.resolve();
    }),
    print: vi.fn<ExportHost["print"]>(() => Promise.resolve(true)),
    showProgress: vi.fn<ExportHost["showProgress"]>(),
  };
  // The mocks that are not replaced keep their mock methods.
  return Object.assign(host, overrides) as typeof host;
}

describe("withExtension", () => {
  it.each([
    ["/notes/plan.md", "html", "/notes/plan.html"],
    ["/notes/archive.tar.md", "pdf", "/notes/archive.tar.pdf"],
    ["/notes/README", "pdf", "/notes/README.pdf"],
    ["/notes/.hidden", "html", "/notes/.hidden.html"],
    ["/v1.2/notes", "html", "/v1.2/notes.html"],
  ])("%s as %s is %s", (path, extension, expected) => {
    expect(withExtension(path, extension)).toBe(expected);
  });
});

describe("DocumentExports", () => {
  it.each([
    ["a document beside itself", "/notes/plan.md", "html", "/notes/plan.html", ["html", "htm"]],
    ["an untitled document in the documents folder", null, "pdf", "/home/u/Documents/Untitled.pdf", ["pdf"]],
  ] as const)("proposes %s", async (_, path, format, proposed, extensions) => {
    const host = fakeHost();
    await new DocumentExports(host).exportAs({ markdown: "# x", path }, format);
    expect(host.dialog.save).toHaveBeenCalledWith(
      expect.objectContaining({ defaultPath: proposed, filters: [expect.objectContaining({ extensions })] }),
    );
    expect(host.write).toHaveBeenCalledWith({ markdown: "# x", path }, "/out/file.html", format, expect.any(Function));
  });

  it("writes nothing when the dialog is cancelled, and shows progress only while it works", async () => {
    const host = fakeHost();
    host.dialog.save.mockResolvedValueOnce(null);
    const exports = new DocumentExports(host);
    await exports.exportAs({ markdown: "", path: "/a.md" }, "html");
    expect(host.write).not.toHaveBeenCalled();
    await exports.exportAs({ markdown: "", path: "/a.md" }, "html");
    expect(host.showProgress.mock.calls).toEqual([[null], [0.5], [null]]);
  });

  it("refuses a second export while one runs, then takes the next one", async () => {
    let finish = () => undefined as void;
    const host = fakeHost({ write: () => new Promise<void>((resolve) => (finish = resolve)) });
    const exports = new DocumentExports(host);
    const first = exports.exportAs({ markdown: "", path: "/a.md" }, "pdf");
    await vi.waitFor(() => expect(host.dialog.save).toHaveBeenCalledTimes(1));
    await exports.print({ markdown: "", path: "/a.md" });
    expect(host.dialog.message).toHaveBeenCalledWith(EXPORT_RUNNING_MESSAGE, expect.objectContaining({ kind: "info" }));
    expect(host.print).not.toHaveBeenCalled();
    finish();
    await first;
    await exports.print({ markdown: "", path: "/a.md" });
    expect(host.print).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["an export", EXPORT_FAILED_TITLE, (e: DocumentExports) => e.exportAs({ markdown: "", path: "/n/plan.md" }, "pdf")],
    ["a print", PRINT_FAILED_TITLE, (e: DocumentExports) => e.print({ markdown: "", path: "/n/plan.md" })],
  ])("tells why %s failed and lets the next one run", async (_, title, start) => {
    const failure = () => Promise.reject(new Error("/out/file.html: Permission denied"));
    const host = fakeHost({ write: failure, print: failure });
    const exports = new DocumentExports(host);
    await start(exports);
    expect(host.dialog.message).toHaveBeenCalledWith(
      '"plan.md" could not be exported.\n\n/out/file.html: Permission denied',
      { title, kind: "error" },
    );
    host.dialog.message.mockClear();
    await start(exports);
    expect(host.dialog.message).not.toHaveBeenCalledWith(EXPORT_RUNNING_MESSAGE, expect.anything());
  });
});

describe("documentLanguage", () => {
  it.each([
    ["en-GB", "en-GB"],
    ["de", "de"],
    ["C", "en"],
    ["", "en"],
    [undefined, "en"],
    ["en_US.UTF-8", "en"],
  ])("the locale's %s is declared as %s", (language, tag) => {
    expect(documentLanguage(language)).toBe(tag);
  });
});
