import { invoke, requestJson } from "./bridge";
import { BridgeError, errorCodeOf } from "./bridgeErrors";
import { relay } from "./fakeRelay";

describe("invoke", () => {
  it("resolves with the value and rejects with the host's error text and code", async () => {
    const stop = relay((cmd, args) =>
      cmd === "open_file"
        ? { ok: true, value: `text of ${(args as { path: string }).path}` }
        : { ok: false, value: `Command ${cmd} not found`, code: "unknown_command" },
    );
    await expect(invoke("open_file", { path: "/a.md" })).resolves.toBe("text of /a.md");
    const refused = invoke("nope");
    await expect(refused).rejects.toThrow("Command nope not found");
    await expect(refused).rejects.toBeInstanceOf(BridgeError);
    await expect(refused).rejects.toHaveProperty("code", "unknown_command");
    stop();
  });
});

describe("errorCodeOf", () => {
  it.each<[string, unknown, string]>([
    ["one of the host's codes", "not_found", "not_found"],
    ["no code, as when the engine itself refuses", undefined, "failed"],
    ["a code this page does not know", "vanished", "failed"],
  ])("takes %s", (_, code, taken) => {
    expect(errorCodeOf(code)).toBe(taken);
  });
});

describe("requestJson", () => {
  it.each<[string, string, string]>([
    ["a lone high surrogate", "a\uD800b", "a\uFFFDb"],
    ["a lone low surrogate at the end", "ab\uDC00", "ab\uFFFD"],
    ["a high surrogate before a non-surrogate and a reversed pair", "\uD83Dx\uDE00\uD83D", "\uFFFDx\uFFFD\uFFFD"],
    ["a pair, which stays", "smile \uD83D\uDE00", "smile \uD83D\uDE00"],
    ["the text of an escape, which stays", "\\ud800 and \\\\ud800", "\\ud800 and \\\\ud800"],
    ["a backslash right before a lone surrogate", "\\\uD800", "\\\uFFFD"],
  ])("%s", (_, text, sent) => {
    const json = requestJson({ args: { content: text } });
    expect(JSON.parse(json).args.content).toBe(sent);
  });
});
