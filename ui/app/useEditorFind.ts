// Find and replace in the active document, with the editor scrolled to the
// current match.

import { useFind } from "../editor/hooks/useFind";
import { useScrollToMatch } from "../editor/hooks/useScrollToMatch";
import { isPlainFind } from "../documents/find";
import type { Workbench } from "../workbench/useWorkbench";

export function useEditorFind({ editing, editorRef, documents }: Workbench, fontSize: number) {
  const find = useFind(editing.editorText, {
    text: () => documents.editing().text,
    replaceAsEdit: (next) => editorRef.current?.replaceAsEdit(next, { keepFocus: true }),
  });
  useScrollToMatch({
    editorRef,
    text: editing.editorText,
    fontSize,
    isSearchVisible: find.isSearchVisible,
    searchMatches: find.searchMatches,
    searchMatchIndex: find.searchMatchIndex,
  });
  /** The matches of a pattern find, highlighted as they are; null for the plain find. */
  const ranges = isPlainFind(find.options) ? null : find.matchRanges;
  return { ...find, ranges };
}

export type EditorFind = ReturnType<typeof useEditorFind>;
