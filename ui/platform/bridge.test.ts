import { invoke, listen, requestJson } from "./bridge";
import { BRIDGE_EVENT, BRIDGE_REPLY, BRIDGE_REQUEST } from "./bridgeEvents";

// Stands in for the host's relay: answers each request through `answer`.
function relay(answer: (cmd: string, args: unknown) => { ok: boolean; value: unknown }) {
  const onRequest = (e: Event) => {
    const { id, cmd, args } = JSON.parse((e as CustomEvent<string>).detail);
    const { ok, value } = answer(cmd, args);
    document.dispatchEvent(new CustomEvent(BRIDGE_REPLY, { detail: JSON.stringify({ id, ok, value }) }));
  };
  document.addEventListener(BRIDGE_REQUEST, onRequest);
  return () => document.removeEventListener(BRIDGE_REQUEST, onRequest);
}

describe("invoke", () => {
  it("resolves with the value and rejects with the host's error text", async () => {
    const stop = relay((cmd, args) =>
      cmd === "open_file" ? { ok: true, value: `text of ${(args as { path: string }).path}` } : { ok: false, value: `Command ${cmd} not found` },
    );
    await expect(invoke("open_file", { path: "/a.md" })).resolves.toBe("text of /a.md");
    await expect(invoke("nope")).rejects.toThrow("Command nope not found");
    stop();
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

describe("listen", () => {
  it("delivers host events to every listener of that name until removed", async () => {
    const stop = relay(() => ({ ok: true, value: null }));
    const a: unknown[] = [];
    const b: unknown[] = [];
    const unlistenA = await listen("cli-open", (p) => a.push(p));
    await listen("cli-open", (p) => b.push(p));
    const emit = (event: string, payload: unknown) =>
      document.dispatchEvent(new CustomEvent(BRIDGE_EVENT, { detail: JSON.stringify({ event, payload }) }));
    emit("cli-open", "/x.md");
    emit("other", 1);
    unlistenA();
    emit("cli-open", "/y.md");
    expect(a).toEqual(["/x.md"]);
    expect(b).toEqual(["/x.md", "/y.md"]);
    stop();
  });
});
