// The backend's document reads and writes that carry the file's version on
// disk, and the host's watch on open files. A write given the version it
// expects fails with FILE_CHANGED_ON_DISK, writing nothing, when another
// program changed or removed the file since.

import { invoke } from "./bridge";

/** A file's version on disk: its size, change time (ms since the epoch) and SHA-256 of its bytes. */
export interface DiskVersion {
  size: number;
  modified: number;
  hash: string;
}

/** The backend's answer to a write whose file is no longer the version it expected. */
export const FILE_CHANGED_ON_DISK = "the file was changed on disk by another program";
/** Host event: something happened to a watched file; the payload names its path. */
export const FILE_CHANGED_EVENT = "quillory://file-changed";

export interface VersionedText {
  content: string;
  version: DiskVersion;
  /** Set when the file is not UTF-8: the encoding it was decoded from. */
  encoding?: string;
}

/** The encoding of every document without an `encoding` of its own. */
export const UTF8 = "UTF-8";

/** The backend's answer to reading a file that is not UTF-8 as UTF-8. */
export const INVALID_UTF8 = "stream did not contain valid UTF-8";

/** A save in another encoding: written, or refused for a character it cannot hold. */
export type EncodedSave = { saved: true; version: DiskVersion } | { saved: false; unencodable: string };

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

export const diskFiles = {
  read: (path: string) => invoke<VersionedText>("read_document", { path }),
  /** Reads a file in any text encoding; refuses binary data with the reason. */
  readEncoded: (path: string) =>
    invoke<VersionedText & { encoding: string }>("open_encoded_file", { path }),
  /** Writes in `encoding`, or answers the first character it cannot hold without writing. */
  writeEncoded: (path: string, content: string, encoding: string, expected: DiskVersion | null) =>
    invoke<EncodedSave>("save_encoded_file", { path, content, encoding, expected_version: expected }),
  /** Resolves to the version written. With `expected` null the file is replaced whatever it holds. */
  write: (path: string, content: string, expected: DiskVersion | null) =>
    invoke<DiskVersion>("write_document", { path, content, expected_version: expected }),
  /** The version on disk now; null when the file is gone. */
  version: (path: string) => invoke<DiskVersion | null>("file_version", { path }),
  /** Whether `path` names a folder that can be listed. */
  folderExists: (path: string) =>
    invoke("read_dir", { path }).then(
      () => true,
      () => false,
    ),
  watch: (path: string) => invoke<null>("plugin:files|watch", { path }),
  unwatch: (path: string) => invoke<null>("plugin:files|unwatch", { path }),
};

/** Reads `path` as UTF-8, and a file in another encoding decoded, with its encoding. */
export async function readAnyText(path: string): Promise<VersionedText> {
  try {
    return await diskFiles.read(path);
  } catch (error) {
    if (!(error instanceof Error && error.message === INVALID_UTF8)) throw error;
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

export function isFileChangedOnDisk(error: unknown): boolean {
  return error instanceof Error && error.message === FILE_CHANGED_ON_DISK;
}
