// Keeps the open documents in step with their files on disk. The host
// watches the path of every document tab and tells of any change; each
// change, and every restored tab at start, is checked against the version
// the tab last read or wrote. Until a path's first check is done, autosave
// leaves it alone, so stale restored text never replaces a newer file.

import { useEffect, useLayoutEffect, useMemo, useRef } from "react";
import { diskFiles, FILE_CHANGED_EVENT, listen, type DiskVersion, type VersionedText } from "../platform/backend";
import { readAnyText } from "../platform/diskFiles";
import { isSpecialTab, sameDiskContent, type OpenFile } from "../documents/openFile";
import type { TabsState } from "../documents/tabModel";

export const DISK_CHECK_FAILED = "Failed to check the file on disk:";
export const WATCH_FAILED = "Failed to watch file:";
/** Changes to one file closer together than this are checked once. */
export const DISK_CHECK_DELAY_MS = 100;
/**
 * A file found missing is looked for once more after this pause: programs
 * that save by deleting and writing anew leave it missing for a moment.
 */
export const GONE_RECHECK_MS = 300;

export interface DiskWatchHost {
  tabs(): TabsState;
  /** Resolves once the writes of this path that were under way have finished. */
  writesSettled(path: string): Promise<void>;
  /** The file is gone: every tab of `path`. */
  gone(path: string): void;
  /** The file as read now, for every tab of `path`. */
  settle(path: string, disk: VersionedText): void;
}

export interface DiskWatch {
  /** True until the path's first check after start is done. */
  isUnchecked(path: string): boolean;
}

function documentPaths(openFiles: readonly OpenFile[]): string[] {
  const paths = new Set<string>();
  for (const tab of openFiles) if (tab.path && !isSpecialTab(tab)) paths.add(tab.path);
  return [...paths].sort();
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export function useDiskWatch(openFiles: readonly OpenFile[], host: DiskWatchHost): DiskWatch {
  const latest = useRef(host);
  useLayoutEffect(() => {
    latest.current = host;
  });
  const unchecked = useRef<Set<string> | null>(null);
  if (unchecked.current === null) unchecked.current = new Set(documentPaths(openFiles));
  const timers = useRef(new Map<string, ReturnType<typeof setTimeout>>());

  const check = useMemo(() => {
    const versionNow = async (path: string): Promise<DiskVersion | null> => {
      const now = await diskFiles.version(path);
      if (now !== null) return now;
      await pause(GONE_RECHECK_MS);
      return diskFiles.version(path);
    };
    return async (path: string) => {
      try {
        await latest.current.writesSettled(path);
        const now = await versionNow(path);
        if (now === null) {
          latest.current.gone(path);
          return;
        }
        // A tab still loading is checked by its own restore (drafts.ts).
        const tabs = latest.current
          .tabs()
          .openFiles.filter((tab) => tab.path === path && !isSpecialTab(tab) && !tab.loading);
        if (tabs.length === 0) return;
        if (tabs.every((tab) => sameDiskContent(tab.diskVersion, now) && tab.diskNotice === undefined)) return;
        latest.current.settle(path, await readAnyText(path));
      } catch (error) {
        console.error(DISK_CHECK_FAILED, path, error);
      } finally {
        unchecked.current!.delete(path);
      }
    };
  }, []);

  // Every restored document is checked once at start.
  useEffect(() => {
    for (const path of unchecked.current!) void check(path);
  }, [check]);

  useEffect(() => {
    const pending = timers.current;
    let remove: (() => void) | null = null;
    let disposed = false;
    listen<{ path?: string }>(FILE_CHANGED_EVENT, ({ path }) => {
      if (!path) return;
      clearTimeout(pending.get(path));
      pending.set(
        path,
        setTimeout(() => {
          pending.delete(path);
          void check(path);
        }, DISK_CHECK_DELAY_MS),
      );
    }).then(
      (unlisten) => (disposed ? unlisten() : (remove = unlisten)),
      (error: unknown) => console.error(WATCH_FAILED, error),
    );
    return () => {
      disposed = true;
      remove?.();
      pending.forEach(clearTimeout);
    };
  }, [check]);

  // The host watches exactly the paths of the open documents.
  const watched = useRef(new Set<string>());
  const pathsKey = documentPaths(openFiles).join("\n");
  useEffect(() => {
    const wanted = new Set(pathsKey ? pathsKey.split("\n") : []);
    for (const path of wanted) {
      if (watched.current.has(path)) continue;
      watched.current.add(path);
      diskFiles.watch(path).catch((error: unknown) => console.error(WATCH_FAILED, path, error));
    }
    for (const path of [...watched.current]) {
      if (wanted.has(path)) continue;
      watched.current.delete(path);
      diskFiles.unwatch(path).catch((error: unknown) => console.error(WATCH_FAILED, path, error));
    }
  }, [pathsKey]);

  return useMemo(() => ({ isUnchecked: (path: string) => unchecked.current!.has(path) }), []);
}
