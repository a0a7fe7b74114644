import { renderHook } from "@testing-library/react";
import { SCROLL_SOURCE_RELEASE_MS, useScrollSync } from "./useScrollSync";

function pane(scrollHeight: number, clientHeight: number, scrollTop = 0): HTMLElement {
  const el = document.createElement("div");
  Object.defineProperty(el, "scrollHeight", { value: scrollHeight });
  Object.defineProperty(el, "clientHeight", { value: clientHeight });
  el.scrollTop = scrollTop;
  return el;
}

function setup(editor: HTMLElement, preview: HTMLElement | null) {
  return renderHook(() => useScrollSync({ current: editor }, { current: preview })).result.current;
}

let frames: FrameRequestCallback[] = [];
beforeEach(() => {
  vi.useFakeTimers();
  frames = [];
  vi.stubGlobal("requestAnimationFrame", (frame: FrameRequestCallback) => frames.push(frame));
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function nextFrame() {
  for (const frame of frames.splice(0)) frame(0);
}

describe("scroll synchronisation", () => {
  it("moves the preview to the middle when the editor is at its middle, without echo", () => {
    const editor = pane(1100, 100, 500);
    const preview = pane(2100, 100);
    const sync = setup(editor, preview);
    sync.onEditorScroll();
    expect(preview.scrollTop).toBe(1000);
    editor.scrollTop = 0;
    preview.scrollTop = 400;
    sync.onPreviewScroll();
    expect(editor.scrollTop).toBe(0);
  });

  /** The editor scrolled to its middle, leading; the preview moved with it. */
  function editorLeading() {
    const editor = pane(1100, 100, 500);
    const preview = pane(2100, 100);
    const sync = setup(editor, preview);
    sync.onEditorScroll();
    /** The preview reports a scroll to `top`; the editor's position after it. */
    const previewScrolls = (top: number) => {
      preview.scrollTop = top;
      sync.onPreviewScroll();
      return editor.scrollTop;
    };
    const stillFor = (ms: number, frames: number) => {
      vi.advanceTimersByTime(ms);
      for (let n = 0; n < frames; n++) nextFrame();
    };
    return { previewScrolls, stillFor };
  }

  it("lets the other pane lead once both have been still for 50 ms and two frames have passed", () => {
    const { previewScrolls, stillFor } = editorLeading();
    stillFor(SCROLL_SOURCE_RELEASE_MS, 1);
    expect(previewScrolls(1200)).toBe(500);
    stillFor(SCROLL_SOURCE_RELEASE_MS, 2);
    expect(previewScrolls(2000)).toBe(1000);
  });

  it("keeps the lead while the other pane is still settling from the sync, however slow the frames", () => {
    const { previewScrolls, stillFor } = editorLeading();
    for (let frame = 0; frame < 3; frame++) {
      stillFor(SCROLL_SOURCE_RELEASE_MS * 4, 1);
      expect(previewScrolls(1200)).toBe(500);
    }
    stillFor(SCROLL_SOURCE_RELEASE_MS, 2);
    expect(previewScrolls(1200)).toBe(600);
  });

  it("leaves both panes where they were put, while either one leads, until both are still", () => {
    const editor = pane(1100, 100, 500);
    const preview = pane(2100, 100);
    const sync = setup(editor, preview);
    sync.onEditorScroll();
    sync.holdBoth();
    preview.scrollTop = 1800;
    sync.onPreviewScroll();
    expect(editor.scrollTop).toBe(500);
    editor.scrollTop = 880;
    sync.onEditorScroll();
    expect(preview.scrollTop).toBe(1800);
    vi.advanceTimersByTime(SCROLL_SOURCE_RELEASE_MS);
    nextFrame();
    nextFrame();
    editor.scrollTop = 500;
    sync.onEditorScroll();
    expect(preview.scrollTop).toBe(1000);
  });

  it("leaves the other pane alone when the scrolled one cannot scroll", () => {
    const editor = pane(100, 100, 0);
    const preview = pane(2100, 100, 300);
    setup(editor, preview).onEditorScroll();
    expect(preview.scrollTop).toBe(300);
  });

  it("does nothing without a preview", () => {
    expect(() => setup(pane(1100, 100, 500), null).onEditorScroll()).not.toThrow();
  });
});
