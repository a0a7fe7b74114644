// The backend's document reads and writes that carry the file's version on
// disk, and the host's watch on open files. A write given the version it
// expects fails with FILE_CHANGED_ON_DISK, writing nothing, when another
// program changed or removed the file since.

import type { DiskVersion } from "../editor/openFile";
import { invoke } from "./bridge";

/** The backend's answer to a write whose file is no longer the version it expected. */
export const FILE_CHANGED_ON_DISK = "the file was changed on disk by another program";
/** Host event: something happened to a watched file; the payload names its path. */
export const FILE_CHANGED_EVENT = "quillory://file-changed";

export interface VersionedText {
  content: string;
  version: DiskVersion;
}

export const diskFiles = {
  read: (path: string) => invoke<VersionedText>("read_document", { path }),
  /** Resolves to the version written. With `expected` null the file is replaced whatever it holds. */
  write: (path: string, content: string, expected: DiskVersion | null) =>
    invoke<DiskVersion>("write_document", { path, content, expected_version: expected }),
  /** The version on disk now; null when the file is gone. */
  version: (path: string) => invoke<DiskVersion | null>("file_version", { path }),
  watch: (path: string) => invoke<null>("plugin:files|watch", { path }),
  unwatch: (path: string) => invoke<null>("plugin:files|unwatch", { path }),
};

export function isFileChangedOnDisk(error: unknown): boolean {
  return error instanceof Error && error.message === FILE_CHANGED_ON_DISK;
}
