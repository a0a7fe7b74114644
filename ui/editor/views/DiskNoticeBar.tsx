// The bar above the editor that tells of another program's change to the
// open file, or of the file going away.

import { diskNoticeText } from "../../documents/diskSync";
import type { DiskNotice } from "../../documents/openFile";

export interface DiskNoticeBarProps {
  notice: DiskNotice;
  path: string | null;
  onReload(): void;
  onKeepMine(): void;
}

export default function DiskNoticeBar({ notice, path, onReload, onKeepMine }: DiskNoticeBarProps) {
  const button = "rounded border border-amber-500/60 px-2 py-0.5 text-xs hover:bg-amber-500/20";
  return (
    <div
      role="alert"
      data-testid="disk-notice"
      className="flex shrink-0 items-center gap-3 border-b border-amber-500/60 bg-amber-500/10 px-4 py-1.5 text-sm text-text-primary"
    >
      <span className="min-w-0 flex-1 truncate">{diskNoticeText(notice, path)}</span>
      {notice === "changed" && (
        <>
          <button type="button" className={button} onClick={onReload}>
            Reload
          </button>
          <button type="button" className={button} onClick={onKeepMine}>
            Keep My Version
          </button>
        </>
      )}
    </div>
  );
}
