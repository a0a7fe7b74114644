// Saving a document in the encoding it was read in. When that encoding
// cannot hold a character of the text, the user is asked whether to save it
// as UTF-8 instead; from then on the document is UTF-8.

import type { DiskVersion } from "../platform/backend";
import { UnencodableTextError } from "../platform/diskFiles";
import { displayFileName } from "./fileName";
import type { OpenFile } from "./openFile";

export const SAVE_AS_UTF8_TITLE = "Quillory - Save as UTF-8";

export function saveAsUtf8Message(name: string, encoding: string, character: string): string {
  return `"${name}" is saved in ${encoding}, which cannot hold "${character}". Save it as UTF-8 instead?`;
}

export interface EncodedSaveHost {
  /** The open tabs as they are now. */
  openFiles(): readonly OpenFile[];
  /** Writes in `encoding` (UTF-8 when absent); throws UnencodableTextError when it cannot hold the text. */
  write(path: string, content: string, expected: DiskVersion | null, encoding?: string): Promise<DiskVersion>;
  ask(message: string, options: { title: string; kind: "warning" }): Promise<boolean>;
  /** The tabs of `path` are UTF-8 from now on. */
  dropEncoding(path: string): void;
}

/**
 * Writes `content` to `path` in the encoding of the tab that holds the path.
 * Rejects with the UnencodableTextError when the user declines UTF-8.
 */
export async function writeInDocumentEncoding(
  host: EncodedSaveHost,
  path: string,
  content: string,
  expected: DiskVersion | null,
): Promise<DiskVersion> {
  const encoding = host.openFiles().find((tab) => tab.path === path)?.encoding;
  try {
    return await host.write(path, content, expected, encoding);
  } catch (error) {
    if (!(error instanceof UnencodableTextError)) throw error;
    const message = saveAsUtf8Message(displayFileName(path), error.encoding, error.character);
    if (!(await host.ask(message, { title: SAVE_AS_UTF8_TITLE, kind: "warning" }))) throw error;
    const version = await host.write(path, content, expected);
    host.dropEncoding(path);
    return version;
  }
}
