// The page's export mode, for `quillory --export OUTPUT INPUT`: instead of
// the editor, the page asks the host for the job, renders the input as the
// app's own export does, writes the output, and reports how it went. The
// host prints a failure's reason and ends the program.

import { call, remoteContent } from "../platform/backend";
import { readAnyText } from "../platform/diskFiles";
import { errorText } from "../documents/fileMessages";
import { writeExport } from "./writeExport";

/** The fragment of the page's address that starts the export mode. */
export const EXPORT_MODE_HASH = "#export";

export async function runCommandLineExport(): Promise<void> {
  let error: string | null = null;
  try {
    const job = await call("plugin:export|job");
    let markdown: string;
    try {
      markdown = (await readAnyText(job.input)).content;
    } catch (reason) {
      throw new Error(`${job.input}: ${errorText(reason)}`, { cause: reason });
    }
    // The document as its author wrote it, pictures from the web included.
    await remoteContent.setAllowed(true);
    await writeExport(markdown, job.input, job.output, job.format, { remoteImages: true });
  } catch (reason) {
    error = errorText(reason);
  }
  await call("plugin:export|finish", { error });
}
