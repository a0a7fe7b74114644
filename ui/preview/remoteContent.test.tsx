import { act, renderHook, waitFor } from "@testing-library/react";
import { LOCAL_PICTURES_POLICY, followRemotePolicy, refusesRemotePictures, useRemoteContent } from "./remoteContent";

const invoke = vi.fn();
vi.mock("../platform/bridge", () => ({
  invoke: (cmd: string, args: Record<string, unknown>) => invoke(cmd, args),
  onHostEvent: () => () => undefined,
}));

const policies = (doc: Document) =>
  Array.from(doc.head.querySelectorAll('meta[http-equiv="Content-Security-Policy"]'), (meta) =>
    meta.getAttribute("content"),
  );
const told = () =>
  invoke.mock.calls.filter(([cmd]) => cmd === "plugin:remote_content|set").map(([, args]) => args.allowed);

beforeEach(() => {
  invoke.mockReset();
  invoke.mockResolvedValue(null);
});

// One page for the whole file: its policy, once tightened, stays so.
describe("remote content", () => {
  it("is let through only once the host has been told the setting is on", async () => {
    let release = () => undefined as void;
    invoke.mockImplementation(() => new Promise((resolve) => (release = () => resolve(null))));
    const { result, rerender } = renderHook(({ on }) => useRemoteContent(on), {
      initialProps: { on: null as boolean | null },
    });
    expect(told()).toEqual([]);
    rerender({ on: true });
    expect(told()).toEqual([true]);
    expect(result.current).toEqual({ allowed: false, afterRestart: false });
    act(() => release());
    await waitFor(() => expect(result.current).toEqual({ allowed: true, afterRestart: false }));
    expect(refusesRemotePictures()).toBe(false);
  });

  it("turned off, refuses in the host and in the policy of the page and its frames; on again, only after a restart", async () => {
    const frame = document.implementation.createHTMLDocument("");
    followRemotePolicy(frame);
    const { result, rerender } = renderHook(({ on }) => useRemoteContent(on), { initialProps: { on: true } });
    await waitFor(() => expect(result.current.allowed).toBe(true));

    rerender({ on: false });
    expect(result.current).toEqual({ allowed: false, afterRestart: false });
    expect(told()).toEqual([true, false]);
    expect(policies(document)).toEqual([LOCAL_PICTURES_POLICY]);
    expect(policies(frame)).toEqual([LOCAL_PICTURES_POLICY]);
    // A frame made afterwards follows at once.
    const later = document.implementation.createHTMLDocument("");
    followRemotePolicy(later);
    expect(policies(later)).toEqual([LOCAL_PICTURES_POLICY]);

    rerender({ on: true });
    await waitFor(() => expect(result.current).toEqual({ allowed: false, afterRestart: true }));
    expect(told()).toEqual([true, false]);
    rerender({ on: false });
    expect(policies(document)).toEqual([LOCAL_PICTURES_POLICY]);
  });
});
