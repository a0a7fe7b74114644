import { BridgeError } from "./bridgeErrors";
import { isFileChangedOnDisk, isNotFound, readAnyText } from "./diskFiles";
import { relay } from "./fakeRelay";

const version = { size: 4, modified: 1, hash: "h" };

describe("readAnyText", () => {
  it("reads a file that is not UTF-8 in its own encoding, known by the failure's code", async () => {
    const stop = relay((cmd) =>
      cmd === "read_document"
        ? { ok: false, value: "any text at all", code: "invalid_utf8" }
        : { ok: true, value: { content: "café", encoding: "windows-1252", version } },
    );
    await expect(readAnyText("/a.md")).resolves.toEqual({ content: "café", encoding: "windows-1252", version });
    stop();
  });

  it("passes any other failure on, even one whose text reads as the encoding's", async () => {
    const stop = relay(() => ({ ok: false, value: "stream did not contain valid UTF-8", code: "failed" }));
    await expect(readAnyText("/a.md")).rejects.toThrow("stream did not contain valid UTF-8");
    stop();
  });
});

describe("the kinds of failure", () => {
  it.each<[string, unknown, boolean, boolean]>([
    ["a missing file", new BridgeError("No such file or directory (os error 2)", "not_found"), true, false],
    [
      "a file changed since",
      new BridgeError("the file was changed on disk by another program", "changed_on_disk"),
      false,
      true,
    ],
    ["another failure", new BridgeError("Permission denied (os error 13)", "failed"), false, false],
    ["an error with the host's text but no code", new Error("No such file or directory (os error 2)"), false, false],
  ])("tells %s by its code", (_, error, notFound, changed) => {
    expect(isNotFound(error)).toBe(notFound);
    expect(isFileChangedOnDisk(error)).toBe(changed);
  });
});
