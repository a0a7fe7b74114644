// Reading and writing a document's text in whatever encoding it has, over the
// backend's versioned reads and writes. A write given the version it expects
// fails with the code "changed_on_disk", writing nothing, when another
// program changed or removed the file since.

import { diskFiles, type DiskVersion, type VersionedText } from "./backend";
import { hasErrorCode } from "./bridgeErrors";

/** The encoding of every document without an `encoding` of its own. */
export const UTF8 = "UTF-8";

/** Thrown by a write in an encoding that cannot hold `character` of the text; nothing was written. */
export class UnencodableTextError extends Error {
  constructor(
    readonly encoding: string,
    readonly character: string,
  ) {
    super(`${encoding} cannot hold "${character}"`);
    this.name = "UnencodableTextError";
  }
}

/** Reads `path` as UTF-8, and a file in another encoding decoded, with its encoding. */
export async function readAnyText(path: string): Promise<VersionedText> {
  try {
    return await diskFiles.read(path);
  } catch (error) {
    if (!hasErrorCode(error, "invalid_utf8")) throw error;
    return diskFiles.readEncoded(path);
  }
}

/**
 * Writes `content` in `encoding` (UTF-8 when absent); resolves to the version
 * written, or throws UnencodableTextError when the encoding cannot hold the text.
 */
export async function writeText(
  path: string,
  content: string,
  expected: DiskVersion | null,
  encoding?: string,
): Promise<DiskVersion> {
  if (!encoding || encoding === UTF8) return diskFiles.write(path, content, expected);
  const answer = await diskFiles.writeEncoded(path, content, encoding, expected);
  if (!answer.saved) throw new UnencodableTextError(encoding, answer.unencodable);
  return answer.version;
}

/** A write refused because another program changed or removed the file since the version it expected. */
export function isFileChangedOnDisk(error: unknown): boolean {
  return hasErrorCode(error, "changed_on_disk");
}

/** A read or write of a file or folder that does not exist. */
export function isNotFound(error: unknown): boolean {
  return hasErrorCode(error, "not_found");
}
