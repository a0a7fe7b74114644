import { act, renderHook } from "@testing-library/react";
import { LARGE_DOCUMENT_CHARS } from "../documents/largeDocument";
import { KEPT_PREVIEWS } from "./recentPreviews";
import { PREVIEW_RENDER_DELAY_MS, usePreviewRender } from "./usePreviewRender";

const invoke = vi.fn();
vi.mock("../platform/bridge", () => ({ invoke: (cmd: string, args: unknown) => invoke(cmd, args) }));

/** Each render request waits until the test answers it. */
const answers = new Map<string, (html: string) => void>();
const answer = async (text: string) => {
  await act(async () => answers.get(text)!(`<p>${text}</p>`));
};
const requested = () => invoke.mock.calls.map(([, args]) => (args as { content: string }).content);

beforeEach(() => {
  vi.useFakeTimers();
  answers.clear();
  invoke.mockReset();
  invoke.mockImplementation(
    (_cmd: string, { content }: { content: string }) => new Promise((resolve) => answers.set(content, resolve)),
  );
});

afterEach(() => {
  vi.useRealTimers();
});

describe("usePreviewRender", () => {
  it("renders an entered document after the next frame and drops answers to earlier requests at once", async () => {
    const { result } = renderHook(() => usePreviewRender());
    act(() => result.current.renderNow("first"));
    act(() => result.current.renderAfterPaint("second"));
    expect(requested()).toEqual(["first"]);
    await answer("first");
    expect(result.current.previewHtml).toBe("");

    act(() => vi.advanceTimersToNextFrame());
    expect(requested()).toEqual(["first"]);
    act(() => vi.advanceTimersToNextTimer());
    expect(requested()).toEqual(["first", "second"]);
    await answer("second");
    expect(result.current.previewHtml).toBe("<p>second</p>");
  });

  it.each([
    ["before the frame", false],
    ["after the frame", true],
  ])("an edit %s replaces the pending render of the entered text", (_when, painted) => {
    const { result } = renderHook(() => usePreviewRender());
    act(() => result.current.renderAfterPaint("entered"));
    if (painted) act(() => vi.advanceTimersToNextFrame());
    act(() => result.current.renderSoon("edited"));
    act(() => vi.advanceTimersByTime(PREVIEW_RENDER_DELAY_MS));
    expect(requested()).toEqual(["edited"]);
  });

  it("pauses a document too long to render unasked, per document, until asked for it", async () => {
    let document = "a";
    const { result } = renderHook(() => usePreviewRender(undefined, () => document));
    const long = "x".repeat(LARGE_DOCUMENT_CHARS + 1);
    act(() => result.current.renderNow("short"));
    act(() => result.current.renderNow(long));
    await answer("short");
    expect(requested()).toEqual(["short"]);
    expect([result.current.previewHtml, result.current.previewPaused]).toEqual(["", true]);

    act(() => result.current.renderAnyway(long));
    expect(requested()).toEqual(["short", long]);
    expect(result.current.previewPaused).toBe(false);
    act(() => result.current.renderSoon(`${long}y`));
    act(() => vi.advanceTimersByTime(PREVIEW_RENDER_DELAY_MS));
    expect(requested()).toHaveLength(3);

    document = "b";
    act(() => result.current.renderNow(long));
    expect(requested()).toHaveLength(3);
    expect(result.current.previewPaused).toBe(true);
  });

  describe("a document entered again", () => {
    type Hook = ReturnType<typeof usePreviewRender>;
    const others = Array.from({ length: KEPT_PREVIEWS + 1 }, (_, i) => `other ${i}`);
    it.each<
      [string, (hook: Hook, enter: (id: string, text: string) => Promise<void>) => Promise<void>, string, boolean]
    >([
      [
        "with the text it was rendered from shows its HTML without asking",
        async (_, enter) => enter("b", "bee"),
        "alpha",
        false,
      ],
      ["with text changed meanwhile is rendered again", async (_, enter) => enter("b", "bee"), "alpha!", true],
      [
        "after its tab was closed is rendered again",
        async (hook, enter) => (await enter("b", "bee"), act(() => hook.keepOnly(["b"]))),
        "alpha",
        true,
      ],
      [
        "after more documents than are kept is rendered again",
        async (_, enter) => {
          for (const other of others) await enter(other, other);
        },
        "alpha",
        true,
      ],
      [
        "left last, after it was shown again from what was kept, shows its HTML without asking",
        async (_, enter) => {
          for (const [id, text] of [
            ["b", "bee"],
            ["c", "sea"],
            ["a", "alpha"],
            ["d", "dee"],
          ])
            await enter(id, text);
        },
        "alpha",
        false,
      ],
    ])("%s", async (_, meanwhile, text, rendered) => {
      let document = "a";
      const { result } = renderHook(() => usePreviewRender(undefined, () => document));
      const enter = async (id: string, entered: string) => {
        document = id;
        act(() => result.current.renderNow(entered));
        if (answers.has(entered)) await answer(entered);
      };
      await enter("a", "alpha");
      await meanwhile(result.current, enter);
      const asked = requested().length;
      document = "a";
      act(() => result.current.renderNow(text));
      expect(requested().length > asked).toBe(rendered);
      if (rendered) await answer(text);
      expect([result.current.previewHtml, result.current.previewDocumentId]).toEqual([`<p>${text}</p>`, "a"]);
    });
  });
});
