// The window's exports, wired to the host: the save and message dialogs, the
// documents folder, the writers, and the progress the status bar shows.

import { useMemo, useState } from "react";
import { call, dialog, paths } from "../platform/backend";
import { DocumentExports } from "./exportFlow";
import { documentHtml, writeExport } from "./writeExport";

export function useDocumentExports(): { exports: DocumentExports; progress: number | null } {
  const [progress, setProgress] = useState<number | null>(null);
  const exports = useMemo(
    () =>
      new DocumentExports({
        dialog,
        inDocumentsFolder: async (name) => paths.join(await paths.documentDir(), name),
        write: (source, output, format, onProgress) =>
          writeExport(source.markdown, source.path, output, format, onProgress),
        print: async (source, onProgress) =>
          call("plugin:export|print", { html: await documentHtml(source.markdown, source.path, onProgress) }),
        showProgress: setProgress,
      }),
    [],
  );
  return { exports, progress };
}
