import { act, renderHook } from "@testing-library/react";
import { BEFORE_CLOSE_FUNCTION } from "../platform/beforeClose";
import { createFileDocument, createSpecialTab, createUntitledDocument, type OpenFile } from "../documents/openFile";
import { DRAFT_DELAY_MS, DRAFT_MAX_WAIT_MS, DRAFT_RETRY_MAX_MS, DRAFT_RETRY_MS } from "./draftWriter";
import { useDrafts } from "./useDrafts";

describe("useDrafts", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  /**
   * The hook over a fake store. Writes answer after `latency` ms, or when
   * held, each at its `release`; while `refuse(reason)` holds they are
   * refused with that reason. `calls` has every write as [name, text or
   * null], `log` the same with the times it was sent and answered.
   */
  function setup(initial: OpenFile[], current?: () => readonly OpenFile[], latency = 0) {
    const calls: [string, string | null][] = [];
    const log: { name: string; text: string | null; sent: number; answered?: number }[] = [];
    const held: (() => void)[] = [];
    let hold = false;
    let refusal: string | null = null;
    const inFlight = new Map<string, number>();
    let overlapping = 0;
    const store = {
      store: vi.fn((name: string, draft: object | null) => {
        const text = draft === null ? null : (draft as OpenFile).content;
        calls.push([name, text]);
        const entry: (typeof log)[number] = { name, text, sent: Date.now() };
        log.push(entry);
        if ((inFlight.get(name) ?? 0) > 0) overlapping++;
        inFlight.set(name, (inFlight.get(name) ?? 0) + 1);
        const reason = refusal;
        const answer = () => {
          entry.answered = Date.now();
          inFlight.set(name, (inFlight.get(name) ?? 0) - 1);
        };
        const outcome = new Promise<void>((resolve) => {
          if (hold) held.push(resolve);
          else if (latency > 0) setTimeout(resolve, latency);
          else resolve();
        });
        return outcome.then(() => {
          answer();
          if (reason !== null) throw reason;
          return null;
        });
      }),
      load: async () => [],
    };
    const hook = renderHook(({ tabs }) => useDrafts(store, tabs, current), { initialProps: { tabs: initial } });
    return {
      ...hook,
      calls,
      log,
      overlapping: () => overlapping,
      holdWrites: () => (hold = true),
      release: () => held.shift()?.(),
      refuse: (reason: string | null) => (refusal = reason),
      settle: () => act(async () => void (await Promise.resolve())),
      wait: (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms)),
    };
  }
  const typed = (tab: OpenFile, content: string): OpenFile => ({ ...tab, content, hasUnsavedChanges: true });

  it("writes an unsaved document's draft a moment after the last key, never for clean or special tabs", () => {
    const doc = createFileDocument("/a.md", "a");
    const { rerender, calls } = setup([doc, createSpecialTab("welcome")]);
    rerender({ tabs: [typed(doc, "a1"), createSpecialTab("welcome")] });
    rerender({ tabs: [typed(doc, "a12"), createSpecialTab("welcome")] });
    expect(calls).toEqual([]);
    act(() => vi.advanceTimersByTime(DRAFT_DELAY_MS));
    expect(calls).toEqual([["/a.md", "a12"]]);
  });

  it("while typing goes on without a pause, has every change on disk within 300 ms, one write of a draft in flight at a time", async () => {
    const doc = createUntitledDocument(1);
    // Each write takes 30 ms to answer.
    const { rerender, log, overlapping, wait } = setup([doc], undefined, 30);
    const changedAt: number[] = [];
    // A key every 40 ms for three seconds.
    for (let i = 1; i <= 75; i++) {
      rerender({ tabs: [typed(doc, "x".repeat(i))] });
      changedAt[i] = Date.now();
      await wait(40);
    }
    await wait(1000);
    for (let i = 1; i < changedAt.length; i++) {
      const kept = log.find((write) => (write.text?.length ?? 0) >= i);
      expect(kept?.answered).toBeDefined();
      expect(kept!.answered! - changedAt[i]).toBeLessThanOrEqual(300);
    }
    expect(overlapping()).toBe(0);
    expect(log.at(-1)?.text).toBe("x".repeat(75));
  });

  it("removes the draft once the document is saved or closed, and a draft adopted at start that no tab needs", async () => {
    const doc = createFileDocument("/a.md", "a");
    const { rerender, calls, result, settle } = setup([typed(doc, "a1")]);
    act(() => vi.advanceTimersByTime(DRAFT_DELAY_MS));
    await settle();
    rerender({ tabs: [createFileDocument("/a.md", "a1")] });
    await settle();
    expect(calls).toEqual([
      ["/a.md", "a1"],
      ["/a.md", null],
    ]);
    act(() => result.current.adopt(new Map([["untitled-5", "stale"]])));
    await settle();
    expect(calls.at(-1)).toEqual(["untitled-5", null]);
  });

  it("does not write again a draft adopted at start when the restored tab holds its text", () => {
    const restored = typed(createFileDocument("/a.md", "a"), "kept");
    const { result, rerender, calls } = setup([{ ...restored, content: "", loading: true }]);
    act(() => result.current.adopt(new Map([["/a.md", "kept"]])));
    rerender({ tabs: [restored] });
    act(() => vi.advanceTimersByTime(DRAFT_MAX_WAIT_MS));
    expect(calls).toEqual([]);
  });

  it("sends the next write of a draft only after the one in flight has answered", async () => {
    const doc = createUntitledDocument(2);
    const { rerender, calls, holdWrites, release, settle } = setup([doc]);
    holdWrites();
    rerender({ tabs: [typed(doc, "one")] });
    act(() => vi.advanceTimersByTime(DRAFT_DELAY_MS));
    rerender({ tabs: [typed(doc, "two")] });
    act(() => vi.advanceTimersByTime(DRAFT_DELAY_MS));
    expect(calls).toEqual([["untitled-2", "one"]]);
    release();
    await settle();
    await settle();
    expect(calls).toEqual([
      ["untitled-2", "one"],
      ["untitled-2", "two"],
    ]);
  });
  it("writes a waiting draft at once when the window is about to close, and answers after the write", async () => {
    const doc = createFileDocument("/a.md", "a");
    const { rerender, calls, holdWrites, release, settle, unmount } = setup([doc]);
    holdWrites();
    rerender({ tabs: [typed(doc, "last keys")] });
    const beforeClose = (globalThis as unknown as Record<string, () => Promise<void>>)[BEFORE_CLOSE_FUNCTION];
    let answered = false;
    void beforeClose().then(() => (answered = true));
    expect(calls).toEqual([["/a.md", "last keys"]]);
    await settle();
    expect(answered).toBe(false);
    release();
    await settle();
    await settle();
    expect(answered).toBe(true);
    unmount();
    expect((globalThis as Record<string, unknown>)[BEFORE_CLOSE_FUNCTION]).toBeUndefined();
  });

  it("writes the keys typed since the last render when the window closes before the next one", async () => {
    const doc = createFileDocument("/a.md", "a");
    let now: OpenFile[] = [doc];
    const { rerender, calls, settle } = setup([doc], () => now);
    rerender({ tabs: [typed(doc, "rendered")] });
    now = [typed(doc, "rendered and typed")];
    const beforeClose = (globalThis as unknown as Record<string, () => Promise<void>>)[BEFORE_CLOSE_FUNCTION];
    await act(() => beforeClose());
    await settle();
    expect(calls).toEqual([["/a.md", "rendered and typed"]]);
  });

  describe("when the state folder refuses drafts", () => {
    const REASON = "Read-only file system (os error 30)";

    it("gives the backend's reason until a write succeeds, and tries again after a growing back-off", async () => {
      const doc = createFileDocument("/a.md", "a");
      const { rerender, log, refuse, wait, result } = setup([doc]);
      refuse(REASON);
      rerender({ tabs: [typed(doc, "a1")] });
      await wait(DRAFT_DELAY_MS);
      expect(result.current.problem).toBe(REASON);
      const gaps: number[] = [];
      for (let gap = DRAFT_RETRY_MS; gaps.length < 7; gap = Math.min(gap * 2, DRAFT_RETRY_MAX_MS)) gaps.push(gap);
      await wait(gaps.reduce((sum, gap) => sum + gap, 0));
      expect(log.slice(1).map((write, i) => write.sent - log[i].sent)).toEqual(gaps);
      expect(result.current.problem).toBe(REASON);
      refuse(null);
      await wait(DRAFT_RETRY_MAX_MS);
      expect(log.at(-1)).toMatchObject({ name: "/a.md", text: "a1" });
      expect(result.current.problem).toBeNull();
      await wait(DRAFT_RETRY_MAX_MS);
      expect(log).toHaveLength(gaps.length + 2);
    });

    it("tries again at the next change, and drops the reason once nothing unsaved waits to be written", async () => {
      const doc = createFileDocument("/a.md", "a");
      const { rerender, calls, refuse, wait, result } = setup([doc]);
      refuse(REASON);
      rerender({ tabs: [typed(doc, "a1")] });
      await wait(DRAFT_DELAY_MS);
      refuse(null);
      rerender({ tabs: [typed(doc, "a12")] });
      await wait(DRAFT_DELAY_MS);
      expect(calls).toEqual([
        ["/a.md", "a1"],
        ["/a.md", "a12"],
      ]);
      expect(result.current.problem).toBeNull();

      refuse(REASON);
      rerender({ tabs: [typed(doc, "a123")] });
      await wait(DRAFT_DELAY_MS);
      expect(result.current.problem).toBe(REASON);
      // Saved: its draft is to be removed, which fails too, but no unsaved text is at risk.
      rerender({ tabs: [createFileDocument("/a.md", "a123")] });
      await wait(0);
      expect(calls.at(-1)).toEqual(["/a.md", null]);
      expect(result.current.problem).toBeNull();
      const refused = calls.length;
      refuse(null);
      await wait(DRAFT_RETRY_MAX_MS);
      expect(calls.slice(refused)).toEqual([["/a.md", null]]);
    });

    it("lets the window close once each waiting draft has been tried", async () => {
      const doc = createUntitledDocument(3);
      const { rerender, calls, refuse, settle } = setup([doc]);
      refuse(REASON);
      rerender({ tabs: [typed(doc, "kept?")] });
      const beforeClose = (globalThis as unknown as Record<string, () => Promise<void>>)[BEFORE_CLOSE_FUNCTION];
      let answered = false;
      void beforeClose().then(() => (answered = true));
      await settle();
      await settle();
      expect(calls).toEqual([["untitled-3", "kept?"]]);
      expect(answered).toBe(true);
    });
  });
});
