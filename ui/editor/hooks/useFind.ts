import { useCallback, useDeferredValue, useMemo, useState } from "react";
import {
  findMatches,
  nextMatchIndex,
  PLAIN_FIND,
  prevMatchIndex,
  type FindOptions,
  type Match,
} from "../../documents/find";
import { indexAtOrAfter, replaceAll as replaceAllIn, replaceOne } from "../../documents/replace";

/** The document find and replace act on: its current text, and an edit the user can undo in one step. */
export interface FindEditTarget {
  text(): string;
  replaceAsEdit(next: string): void;
}

/** The find-in-file state of the application and the operations on it. */
export interface FindState {
  searchTerm: string;
  isSearchVisible: boolean;
  /** The bar's second row, with the replacement, is shown. */
  isReplaceVisible: boolean;
  options: FindOptions;
  replacement: string;
  /**
   * Offsets of every occurrence of the term in the editor text. Counted in a
   * render of its own after the one that shows the new term or text, so a
   * long document never holds up the key press that changed them.
   */
  searchMatches: number[];
  /** The same occurrences with their ends, for highlighting a pattern's matches. */
  matchRanges: Match[];
  /** Position of the current occurrence in `searchMatches`; -1 when there is none. */
  searchMatchIndex: number;
  /** Why the term finds nothing ("Invalid regular expression"), or null. */
  findError: string | null;
  /** How many the last Replace All replaced, until the term, toggles or replacement change. */
  replacedCount: number | null;
  setSearchTerm: (term: string) => void;
  setOptions: (options: FindOptions) => void;
  setReplacement: (replacement: string) => void;
  /** The `search` action: an empty field, and the bar shown. */
  openFind: () => void;
  /** The `replace` action: the same, with the replacement row. */
  openReplace: () => void;
  /** Hides the bar; the empty term removes every highlight and marker. */
  closeFind: () => void;
  findNext: () => void;
  findPrev: () => void;
  /** Replaces the current occurrence and makes the next one current. */
  replaceCurrent: () => void;
  replaceAll: () => void;
}

interface Basis {
  term: string;
  count: number;
  index: number;
  /** After a replacement: the offset from which the next current occurrence is taken once the text is counted again. */
  resumeAt: number | null;
  matches: readonly Match[] | null;
}

export function useFind(editorText: string, target: FindEditTarget): FindState {
  const [searchTerm, setTerm] = useState("");
  const [isSearchVisible, setIsSearchVisible] = useState(false);
  const [isReplaceVisible, setIsReplaceVisible] = useState(false);
  const [options, setFindOptions] = useState<FindOptions>(PLAIN_FIND);
  const [replacement, setReplacementText] = useState("");
  const [replacedCount, setReplacedCount] = useState<number | null>(null);
  // Without a term (the bar is closed, or just opened) there is nothing to
  // count, and the text is left out so that typing costs one render per key.
  const countedText = useDeferredValue(searchTerm === "" ? "" : editorText);
  const countedTerm = useDeferredValue(searchTerm);
  const found = useMemo(() => findMatches(countedText, countedTerm, options), [countedText, countedTerm, options]);
  const matchRanges = useMemo(() => (found.ok ? found.matches : []), [found]);
  const searchMatches = useMemo(() => matchRanges.map((m) => m.from), [matchRanges]);
  const count = searchMatches.length;

  // A new term or a new number of occurrences starts again at the first one;
  // after a replacement, at the first one after the replaced text.
  const [basis, setBasis] = useState<Basis>({ term: "", count: 0, index: -1, resumeAt: null, matches: null });
  let searchMatchIndex = basis.index;
  const resumed = basis.resumeAt !== null && basis.matches !== matchRanges;
  if (basis.term !== countedTerm || basis.count !== count || resumed) {
    searchMatchIndex = resumed ? indexAtOrAfter(searchMatches, basis.resumeAt!) : count > 0 ? 0 : -1;
    setBasis({ term: countedTerm, count, index: searchMatchIndex, resumeAt: null, matches: null });
  }

  const step = useCallback(
    (move: (index: number, count: number) => number) => setBasis((b) => ({ ...b, index: move(b.index, b.count) })),
    [],
  );
  const setSearchTerm = useCallback((term: string) => {
    setTerm(term);
    setReplacedCount(null);
  }, []);
  const setOptions = useCallback((next: FindOptions) => {
    setFindOptions(next);
    setReplacedCount(null);
  }, []);
  const setReplacement = useCallback((next: string) => {
    setReplacementText(next);
    setReplacedCount(null);
  }, []);
  const open = useCallback(
    (withReplace: boolean) => {
      setSearchTerm("");
      setIsSearchVisible(true);
      setIsReplaceVisible(withReplace);
    },
    [setSearchTerm],
  );
  const openFind = useCallback(() => open(false), [open]);
  const openReplace = useCallback(() => open(true), [open]);
  const closeFind = useCallback(() => {
    setIsSearchVisible(false);
    setIsReplaceVisible(false);
    setSearchTerm("");
  }, [setSearchTerm]);
  const findNext = useCallback(() => step(nextMatchIndex), [step]);
  const findPrev = useCallback(() => step(prevMatchIndex), [step]);

  const replaceCurrent = () => {
    const at = searchMatches[searchMatchIndex] ?? 0;
    const current = target.text();
    const result = replaceOne(current, searchTerm, replacement, options, at);
    if (!result.ok) return;
    // A replacement equal to the match changes nothing: only move on.
    if (result.text === current) return findNext();
    target.replaceAsEdit(result.text);
    const resumeAt = result.end;
    setBasis((b) => ({ ...b, resumeAt, matches: matchRanges }));
  };
  const replaceAll = () => {
    const result = replaceAllIn(target.text(), searchTerm, replacement, options);
    if (!result.ok && result.reason !== "no match") return;
    if (result.ok) target.replaceAsEdit(result.text);
    setReplacedCount(result.ok ? result.count : 0);
  };

  return {
    searchTerm,
    isSearchVisible,
    isReplaceVisible,
    options,
    replacement,
    searchMatches,
    matchRanges,
    searchMatchIndex,
    findError: found.ok ? null : found.reason,
    replacedCount,
    setSearchTerm,
    setOptions,
    setReplacement,
    openFind,
    openReplace,
    closeFind,
    findNext,
    findPrev,
    replaceCurrent,
    replaceAll,
  };
}
