import { act, renderHook } from "@testing-library/react";
import { documentCounts } from "../../documents/statusInfo";
import { COUNT_SLICE_CHARS, useDocumentCounts } from "./useDocumentCounts";

/** Lets the slices run: each waits for a frame and a timer. */
async function runSlices() {
  for (let i = 0; i < 10; i++) {
    await act(async () => {
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    });
  }
}

const long = (word: string) => `${word} two\n`.repeat(Math.ceil((2.5 * COUNT_SLICE_CHARS) / (word.length + 5)));

describe("the status bar's counts", () => {
  it("counts a short text at once", () => {
    const { result } = renderHook(({ text }) => useDocumentCounts(text), { initialProps: { text: "a b\nc" } });
    expect(result.current).toEqual({ lines: 2, words: 3, characters: 5 });
  });

  it("counts a long text a slice at a time, keeping the counts of the long text before it until done", async () => {
    const first = long("one");
    const second = first + "more words";
    const { result, rerender } = renderHook(({ text }) => useDocumentCounts(text), { initialProps: { text: first } });
    await runSlices();
    expect(result.current).toEqual(documentCounts(first));
    rerender({ text: second });
    expect(result.current).toEqual(documentCounts(first));
    await runSlices();
    expect(result.current).toEqual(documentCounts(second));
  });

  it("drops the count of a long text overtaken by a newer one", async () => {
    // The newer text takes fewer slices: a count not dropped would end after it.
    const first = long("one");
    const second = "three four\n".repeat(Math.ceil((1.2 * COUNT_SLICE_CHARS) / 11));
    const { result, rerender } = renderHook(({ text }) => useDocumentCounts(text), { initialProps: { text: first } });
    rerender({ text: second });
    await runSlices();
    expect(result.current).toEqual(documentCounts(second));
  });
});
