import { call, diskFiles, draftFiles, listen, pictureFiles, settingsFile } from "./backend";
import { emitHostEvent, relay } from "./fakeRelay";

describe("call", () => {
  it("sends an empty arguments object for a call that takes none", async () => {
    const sent: unknown[] = [];
    const stop = relay((cmd, args) => (sent.push([cmd, args]), { ok: true, value: "{}" }));
    await expect(call("load_user_settings")).resolves.toBe("{}");
    expect(sent).toEqual([["load_user_settings", {}]]);
    stop();
  });

  it("accepts only the names and arguments of the closed list", () => {
    // Compile-time checks: tsc fails the build when any of these is accepted.
    const unchecked = () => {
      // @ts-expect-error a name that is not a backend command
      void call("open_fle", { path: "/a.md" });
      // @ts-expect-error an argument of the wrong type
      void call("open_file", { path: 5 });
      // @ts-expect-error a missing argument
      void call("save_file", { path: "/a.md" });
      // @ts-expect-error arguments for a call that takes none
      void call("load_drafts", { name: "x" });
    };
    expect(unchecked).toBeInstanceOf(Function);
  });
});

describe("the typed functions send the keys the backend decodes", () => {
  const version = { size: 1, modified: 2, hash: "h" };
  it.each<[string, () => Promise<unknown>, string, unknown]>([
    [
      "a versioned write",
      () => diskFiles.write("/a.md", "x", version),
      "write_document",
      { path: "/a.md", content: "x", expected_version: version },
    ],
    [
      "an encoded write that replaces whatever is there",
      () => diskFiles.writeEncoded("/a.md", "x", "UTF-16LE", null),
      "save_encoded_file",
      { path: "/a.md", content: "x", encoding: "UTF-16LE", expected_version: null },
    ],
    ["the settings text", () => settingsFile.save("{}"), "save_user_settings", { settings: "{}" }],
    ["a draft's removal", () => draftFiles.store("t1", null), "store_draft", { name: "t1", draft: null }],
    [
      "a pasted picture",
      () => pictureFiles.add("/d/a.md", "p.png", "AAAA"),
      "add_picture",
      { document_path: "/d/a.md", name: "p.png", data: "AAAA" },
    ],
    [
      "a dropped picture",
      () => pictureFiles.addFile("/d/a.md", "/x/p.png"),
      "add_picture_file",
      { document_path: "/d/a.md", source: "/x/p.png" },
    ],
  ])("%s", async (_, send, name, args) => {
    const sent: unknown[] = [];
    const stop = relay((cmd, a) => (sent.push([cmd, a]), { ok: true, value: null }));
    await send();
    expect(sent).toEqual([[name, args]]);
    stop();
  });

  it("answers whether a folder exists from the listing's success", async () => {
    const stop = relay((_, args) => ({ ok: (args as { path: string }).path === "/there", value: [] }));
    await expect(diskFiles.folderExists("/there")).resolves.toBe(true);
    await expect(diskFiles.folderExists("/gone")).resolves.toBe(false);
    stop();
  });
});

describe("listen", () => {
  it("delivers host events to every listener of that name until removed, and tells the host", async () => {
    const sent: unknown[] = [];
    const stop = relay((cmd, args) => (sent.push([cmd, args]), { ok: true, value: null }));
    const a: unknown[] = [];
    const b: unknown[] = [];
    const unlistenA = await listen("cli-open", (p) => a.push(p));
    await listen("cli-open", (p) => b.push(p));
    emitHostEvent("cli-open", "/x.md");
    emitHostEvent("other", 1);
    unlistenA();
    emitHostEvent("cli-open", "/y.md");
    expect(a).toEqual(["/x.md"]);
    expect(b).toEqual(["/x.md", "/y.md"]);
    expect(sent).toEqual([
      ["plugin:event|listen", { event: "cli-open" }],
      ["plugin:event|listen", { event: "cli-open" }],
      ["plugin:event|unlisten", { event: "cli-open" }],
    ]);
    stop();
  });
});
