import { renderHook, waitFor } from "@testing-library/react";
import { spelling } from "../platform/backend";
import { DICTIONARIES_FAILED, useSpellChecking } from "./useSpellChecking";

vi.mock("../platform/backend", () => ({ spelling: { dictionaries: vi.fn(), configure: vi.fn() } }));

const dictionaries = vi.mocked(spelling.dictionaries);
const configure = vi.mocked(spelling.configure);

const INSTALLED = {
  dictionaries: [
    { tag: "de_DE", name: "German (Germany)" },
    { tag: "en_US", name: "English (United States)" },
  ],
  default: "en_US",
};

beforeEach(() => {
  dictionaries.mockReset().mockResolvedValue(INSTALLED);
  configure.mockReset().mockResolvedValue(null);
});

afterEach(() => vi.restoreAllMocks());

describe("useSpellChecking", () => {
  it("configures the host only once the dictionaries are known, and again on each change", async () => {
    const { result, rerender } = renderHook(({ on, stored }) => useSpellChecking(on, stored), {
      initialProps: { on: true, stored: [] as string[] },
    });
    expect(configure).not.toHaveBeenCalled();
    await waitFor(() => expect(configure).toHaveBeenLastCalledWith(true, ["en_US"]));
    expect(result.current.languages).toEqual(["en_US"]);

    rerender({ on: true, stored: ["xx_YY", "de_DE"] });
    await waitFor(() => expect(configure).toHaveBeenLastCalledWith(true, ["de_DE"]));
    rerender({ on: false, stored: ["xx_YY", "de_DE"] });
    await waitFor(() => expect(configure).toHaveBeenLastCalledWith(false, ["de_DE"]));
    const calls = configure.mock.calls.length;
    rerender({ on: false, stored: ["de_DE"] });
    expect(configure).toHaveBeenCalledTimes(calls);
  });

  it("offers a dictionary installed meanwhile when asked again", async () => {
    const { result } = renderHook(() => useSpellChecking(true, []));
    await waitFor(() => expect(result.current.installed).toEqual(INSTALLED));
    const withDutch = {
      ...INSTALLED,
      dictionaries: [...INSTALLED.dictionaries, { tag: "nl_NL", name: "Dutch (Netherlands)" }],
    };
    dictionaries.mockResolvedValue(withDutch);
    result.current.refresh();
    await waitFor(() => expect(result.current.installed).toEqual(withDutch));
  });

  it("logs a failed listing and goes on with no dictionary", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    dictionaries.mockRejectedValue(new Error("no broker"));
    const { result } = renderHook(() => useSpellChecking(true, ["en_US"]));
    await waitFor(() => expect(result.current.installed).toEqual({ dictionaries: [], default: null }));
    expect(error).toHaveBeenCalledWith(DICTIONARIES_FAILED, expect.any(Error));
    await waitFor(() => expect(configure).toHaveBeenLastCalledWith(true, []));
  });
});
