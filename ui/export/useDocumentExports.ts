// The window's exports, wired to the host: the save and message dialogs, the
// documents folder, the writers, and the progress the status bar shows.

import { useMemo, useRef, useState } from "react";
import { call, dialog, paths } from "../platform/backend";
import { DocumentExports } from "./exportFlow";
import { printedLinks } from "./printStyles";
import { documentHtml, writeExport } from "./writeExport";

/** `remoteImages`: the setting that lets the preview load pictures from the web, which exports follow. */
export function useDocumentExports(remoteImages: boolean): { exports: DocumentExports; progress: number | null } {
  const [progress, setProgress] = useState<number | null>(null);
  const remote = useRef(remoteImages);
  remote.current = remoteImages;
  const exports = useMemo(
    () =>
      new DocumentExports({
        dialog,
        inDocumentsFolder: async (name) => paths.join(await paths.documentDir(), name),
        write: (source, output, format, onProgress) =>
          writeExport(source.markdown, source.path, output, format, { remoteImages: remote.current, onProgress }),
        print: async (source, onProgress) => {
          const html = await documentHtml(source.markdown, source.path, { remoteImages: remote.current, onProgress });
          return call("plugin:export|print", { html, links: printedLinks(html) });
        },
        showProgress: setProgress,
      }),
    [],
  );
  return { exports, progress };
}
