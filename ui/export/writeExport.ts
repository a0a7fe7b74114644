// Writing a document's export to its file, the one path the app's commands
// and the command line share: the page makes the HTML; an HTML file is
// written by the backend, a PDF laid out in pages and written by the host.

import { call, pictureFiles, renderMarkdown } from "../platform/backend";
import { errorText } from "../documents/fileMessages";
import { exportHtml } from "./exportDocument";
import { documentStyles } from "./pageStyles";
import { printedLinks } from "./printStyles";

export type ExportFormat = "html" | "pdf";

/** The extensions a saved export may have, first the one proposed. */
export const EXPORT_EXTENSIONS: Readonly<Record<ExportFormat, readonly string[]>> = {
  html: ["html", "htm"],
  pdf: ["pdf"],
};

/** The user's language as a language tag; English where the locale names none (the C locale). */
export function documentLanguage(language: string | undefined): string {
  return language && /^[a-z]{2,3}(-[a-z0-9]{1,8})*$/i.test(language) ? language : "en";
}

/** The self-contained HTML of `markdown`, the document at `path` (null when untitled). */
export async function documentHtml(
  markdown: string,
  path: string | null,
  options: { remoteImages: boolean; onProgress?: (done: number) => void },
): Promise<string> {
  return exportHtml(markdown, path, {
    render: renderMarkdown,
    readPicture: pictureFiles.readAsData,
    styles: await documentStyles(),
    lang: documentLanguage(navigator.language),
    ...options,
  });
}

/** Writes the export of `markdown` to `output`; rejects with "{output}: {reason}" when the file cannot be written. */
export async function writeExport(
  markdown: string,
  path: string | null,
  output: string,
  format: ExportFormat,
  options: { remoteImages: boolean; onProgress?: (done: number) => void },
): Promise<void> {
  const html = await documentHtml(markdown, path, options);
  try {
    if (format === "html") await call("save_file", { path: output, content: html });
    else await call("plugin:export|pdf", { html, path: output, links: printedLinks(html) });
  } catch (error) {
    const reason = errorText(error);
    throw new Error(reason.includes(output) ? reason : `${output}: ${reason}`, { cause: error });
  }
}
