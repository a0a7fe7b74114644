import { useCallback, useDeferredValue, useMemo, useState } from "react";
import { findOccurrences, nextMatchIndex, prevMatchIndex } from "../model/find";

/** The find-in-file state of the application and the operations on it. */
export interface FindState {
  searchTerm: string;
  isSearchVisible: boolean;
  /**
   * Offsets of every occurrence of the term in the editor text. Counted in a
   * render of its own after the one that shows the new term or text, so a
   * long document never holds up the key press that changed them.
   */
  searchMatches: number[];
  /** Position of the current occurrence in `searchMatches`; -1 when there is none. */
  searchMatchIndex: number;
  setSearchTerm: (term: string) => void;
  /** The `search` action: an empty field, and the bar shown. */
  openFind: () => void;
  /** Hides the bar; the empty term removes every highlight and marker. */
  closeFind: () => void;
  findNext: () => void;
  findPrev: () => void;
}

export function useFind(editorText: string): FindState {
  const [searchTerm, setSearchTerm] = useState("");
  const [isSearchVisible, setIsSearchVisible] = useState(false);
  // Without a term (the bar is closed, or just opened) there is nothing to
  // count, and the text is left out so that typing costs one render per key.
  const countedText = useDeferredValue(searchTerm === "" ? "" : editorText);
  const countedTerm = useDeferredValue(searchTerm);
  const searchMatches = useMemo(() => findOccurrences(countedText, countedTerm), [countedText, countedTerm]);
  const count = searchMatches.length;

  // A new term or a new number of occurrences starts again at the first one.
  const [basis, setBasis] = useState({ term: "", count: 0, index: -1 });
  let searchMatchIndex = basis.index;
  if (basis.term !== countedTerm || basis.count !== count) {
    searchMatchIndex = count > 0 ? 0 : -1;
    setBasis({ term: countedTerm, count, index: searchMatchIndex });
  }

  const step = useCallback(
    (move: (index: number, count: number) => number) =>
      setBasis((b) => ({ ...b, index: move(b.index, b.count) })),
    [],
  );
  const openFind = useCallback(() => {
    setSearchTerm("");
    setIsSearchVisible(true);
  }, []);
  const closeFind = useCallback(() => {
    setIsSearchVisible(false);
    setSearchTerm("");
  }, []);
  const findNext = useCallback(() => step(nextMatchIndex), [step]);
  const findPrev = useCallback(() => step(prevMatchIndex), [step]);

  return {
    searchTerm,
    isSearchVisible,
    searchMatches,
    searchMatchIndex,
    setSearchTerm,
    openFind,
    closeFind,
    findNext,
    findPrev,
  };
}
