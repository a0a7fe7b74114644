// The status bar's line, word and character counts. A text up to a million
// characters is counted at once; a longer one a million characters at a
// time with a frame drawn between slices (counting 50 MB at once held the
// window for a third of a second after every pause in typing). While a long
// text is counted, the counts of the long text before it stay.

import { useEffect, useMemo, useState } from "react";
import { countsOf, documentCounts, newTally, tallySlice, type DocumentCounts } from "../../documents/statusInfo";

export const COUNT_SLICE_CHARS = 1_000_000;

const NOTHING: DocumentCounts = { lines: 1, words: 0, characters: 0 };

export function useDocumentCounts(text: string): DocumentCounts {
  const long = text.length > COUNT_SLICE_CHARS;
  const atOnce = useMemo(() => (long ? null : documentCounts(text)), [long, text]);
  const [counted, setCounted] = useState<DocumentCounts | null>(null);

  useEffect(() => {
    if (!long) return;
    const tally = newTally();
    let at = 0;
    let frame = 0;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const step = () => {
      const to = Math.min(text.length, at + COUNT_SLICE_CHARS);
      tallySlice(tally, text, at, to);
      at = to;
      if (at < text.length) frame = requestAnimationFrame(() => (timer = setTimeout(step, 0)));
      else setCounted(countsOf(tally));
    };
    step();
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [long, text]);

  return atOnce ?? counted ?? NOTHING;
}
