// Export and printing of the active document; a special page such as the
// settings has nothing to export.

import { specialKindOf } from "../documents/openFile";
import { useDocumentExports } from "../export/useDocumentExports";
import type { Workbench } from "../workbench/useWorkbench";

export function useActiveExports(remoteImages: boolean, { documents }: Workbench) {
  const { exports, progress } = useDocumentExports(remoteImages);
  /** The active document to export; none while a page such as the settings is shown. */
  const exportSource = () => {
    const tabs = documents.tabs();
    const tab = tabs.openFiles[tabs.activeFileIndex];
    if (!tab || specialKindOf(tab)) return null;
    return { markdown: documents.editing().text, path: tab.path };
  };
  return {
    progress,
    exportDocument: (format: "html" | "pdf") => {
      const source = exportSource();
      if (source) void exports.exportAs(source, format);
    },
    printDocument: () => {
      const source = exportSource();
      if (source) void exports.print(source);
    },
  };
}

export type ActiveExports = ReturnType<typeof useActiveExports>;
