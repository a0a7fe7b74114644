// What a tab becomes once the state of its file on disk is known: pure
// record updates for a file that is gone, one read again, and the two
// answers of the bar ("Reload", "Keep My Version"). The disk watch decides
// when to look; the workbench applies these to its list.

import type { VersionedText, DiskVersion } from "../platform/backend";
import { displayFileName } from "./fileName";
import { decodeText, type TextFormat } from "./lineEndings";
import { withFormat, type DiskNotice, type OpenFile } from "./openFile";

/** A file read from disk in the editor's form: line feeds only, no byte order mark, and the format to write it back in. */
export interface DiskText {
  content: string;
  version: DiskVersion;
  format: TextFormat;
  /** The encoding the file was decoded from, when not UTF-8. */
  encoding?: string;
}

export function editorFormOf(file: VersionedText): DiskText {
  const { text, format } = decodeText(file.content);
  return { content: text, version: file.version, format, ...(file.encoding ? { encoding: file.encoding } : {}) };
}

/** The tab as its file is now: its line breaks, byte order mark and encoding. */
function asOnDisk(tab: OpenFile, disk: DiskText): OpenFile {
  const { encoding: _previous, ...rest } = withFormat(tab, disk.format);
  return disk.encoding ? { ...rest, encoding: disk.encoding } : rest;
}

export function diskNoticeText(notice: DiskNotice, path: string | null): string {
  const name = displayFileName(path);
  return notice === "changed" ? `"${name}" was changed by another program.` : `"${name}" was deleted or moved.`;
}

function withoutNotice(tab: OpenFile): OpenFile {
  const { diskNotice: _shown, ...rest } = tab;
  return rest;
}

/** The file went away: the tab keeps its text, unsaved, and the next save writes the file again. */
export function markGone(tab: OpenFile): OpenFile {
  if (tab.diskNotice === "deleted") return tab;
  return { ...tab, diskVersion: null, diskNotice: "deleted", hasUnsavedChanges: true };
}

/** How a tab takes the file as read from disk. */
export type DiskOutcome =
  /** The record is updated; the text shown stays. */
  | { kind: "settled"; tab: OpenFile }
  /** A tab without unsaved changes takes the new text. */
  | { kind: "reload"; tab: OpenFile }
  /** Unsaved changes meet another program's: the bar asks which to keep. */
  | { kind: "notice"; tab: OpenFile };

export function settleWithDisk(current: OpenFile, disk: DiskText): DiskOutcome {
  const { content, version } = disk;
  // The file's breaks, mark and encoding are taken as it has them now.
  const tab = asOnDisk(current, disk);
  if (content === tab.content) {
    return {
      kind: "settled",
      tab: { ...withoutNotice(tab), lastSavedContent: content, hasUnsavedChanges: false, diskVersion: version },
    };
  }
  if (content === tab.lastSavedContent) {
    return { kind: "settled", tab: { ...withoutNotice(tab), hasUnsavedChanges: true, diskVersion: version } };
  }
  if (!tab.hasUnsavedChanges) {
    return {
      kind: "reload",
      tab: {
        ...withoutNotice(tab),
        content,
        lastSavedContent: content,
        hasUnsavedChanges: false,
        diskVersion: version,
      },
    };
  }
  return { kind: "notice", tab: tab.diskNotice === "changed" ? tab : { ...tab, diskNotice: "changed" } };
}

/** "Keep My Version": the bar goes and the next save replaces the file on purpose. */
export function keepMine(tab: OpenFile): OpenFile {
  return { ...withoutNotice(tab), diskVersion: null, hasUnsavedChanges: true };
}

/** "Reload", before the editor takes the disk text as one edit: the disk text is what is saved now. */
export function takeDiskVersion(tab: OpenFile, disk: DiskText): OpenFile {
  return asOnDisk({ ...withoutNotice(tab), lastSavedContent: disk.content, diskVersion: disk.version }, disk);
}
