import { useEffect, useRef } from "react";
import type { RefObject } from "react";
import { matchScrollTop } from "../../documents/find";

export interface ScrollToMatchOptions {
  editorRef: RefObject<{ scrollTo(options: ScrollToOptions): void; readonly clientHeight: number } | null>;
  text: string;
  fontSize: number;
  isSearchVisible: boolean;
  searchMatches: number[];
  searchMatchIndex: number;
}

/**
 * Brings the current occurrence to the middle of the editor whenever it, the
 * occurrences, the bar's visibility or the font size change. The caret stays
 * where it is.
 */
export function useScrollToMatch(options: ScrollToMatchOptions): void {
  const latest = useRef(options);
  latest.current = options;
  const { isSearchVisible, searchMatches, searchMatchIndex, fontSize } = options;

  useEffect(() => {
    const { editorRef, text } = latest.current;
    const editor = editorRef.current;
    if (!editor || !isSearchVisible || searchMatchIndex < 0) return;
    const offset = searchMatches[searchMatchIndex];
    if (offset === undefined) return;
    const top = matchScrollTop(text, offset, fontSize, editor.clientHeight);
    editor.scrollTo({ top, behavior: "smooth" });
  }, [isSearchVisible, searchMatches, searchMatchIndex, fontSize]);
}
