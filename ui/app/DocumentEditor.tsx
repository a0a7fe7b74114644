// The active document's column: the bar about its file on disk, when there
// is news, over the editor with the find markers along its edge.

import type { UserSettings } from "../preferences/userSettings";
import DiskNoticeBar from "../editor/views/DiskNoticeBar";
import MarkdownEditor from "../editor/views/MarkdownEditor";
import SearchMarkers from "../editor/views/SearchMarkers";
import type { Workbench } from "../workbench/useWorkbench";
import type { EditorFind } from "./useEditorFind";

export interface DocumentEditorProps {
  workbench: Workbench;
  find: EditorFind;
  settings: UserSettings;
  fontSize: number;
  onReload: () => void;
  onPasteWithoutText: (files: File[]) => void;
  onScroll: () => void;
}

export default function DocumentEditor({
  workbench,
  find,
  settings,
  fontSize,
  onReload,
  onPasteWithoutText,
  onScroll,
}: DocumentEditorProps) {
  const { active, editing } = workbench;
  return (
    <div className="flex h-full w-full flex-col">
      {active?.diskNotice && (
        <DiskNoticeBar
          notice={active.diskNotice}
          path={active.path}
          onReload={onReload}
          onKeepMine={workbench.keepMyVersion}
        />
      )}
      <div className="min-h-0 flex-1">
        <MarkdownEditor
          value={editing.editorText}
          onChange={workbench.onEditorChange}
          editorRef={workbench.editorRef}
          selectionRef={workbench.selectionRef}
          onPasteWithoutText={onPasteWithoutText}
          onScroll={onScroll}
          fontSize={fontSize}
          showLineNumbers={settings.showLineNumbers && !settings.zenMode}
          continueLists={settings.continueLists}
          wrapLongLines={settings.wrapLongLines}
          syntaxHighlighting={settings.syntaxHighlighting}
          spellCheck={settings.spellCheck}
          activeLine={editing.activeLine}
          readOnly={active?.loading === true}
          onCursorChange={workbench.onCursorChange}
          documentId={active?.id}
          openDocumentIds={workbench.openDocumentIds}
          searchTerm={find.searchTerm}
          isSearchVisible={find.isSearchVisible}
          searchMatches={find.searchMatches}
          searchMatchIndex={find.searchMatchIndex}
          searchRanges={find.ranges}
        >
          <SearchMarkers
            text={editing.editorText}
            searchTerm={find.searchTerm}
            matchOffsets={find.ranges === null ? null : find.searchMatches}
          />
        </MarkdownEditor>
      </div>
    </div>
  );
}
