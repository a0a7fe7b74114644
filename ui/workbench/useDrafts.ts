// Keeps a draft of every document with unsaved text (drafts.ts), written by
// the draft writer (draftWriter.ts): soon after each change, while typing
// goes on too, and tried again while the state folder refuses it. A
// document that is saved, closed or renamed has its draft removed. When the
// window closes, the drafts still waiting are written at once, from the
// tabs as they are then (typed keys the last render does not show yet
// included).

import { useCallback, useEffect, useRef, useState } from "react";
import { onBeforeClose } from "../platform/beforeClose";
import type { Drafts, DraftStore } from "../documents/drafts";
import type { OpenFile } from "../documents/openFile";
import { createDraftWriter, type DraftWriter } from "./draftWriter";

export interface KeptDrafts extends Drafts {
  /** Why unsaved text cannot be written, from the last write that failed; null while every draft is written. */
  problem: string | null;
}

/**
 * `openFiles` is the rendered list; `currentTabs`, when given, gives the
 * list as it is at the moment the window closes.
 */
export function useDrafts(
  store: DraftStore,
  openFiles: readonly OpenFile[],
  currentTabs?: () => readonly OpenFile[],
): KeptDrafts {
  const storeRef = useRef(store);
  storeRef.current = store;
  const [problem, setProblem] = useState<string | null>(null);
  const [writer] = useState<DraftWriter>(() => createDraftWriter(() => storeRef.current, setProblem));

  const latestTabs = useRef(openFiles);
  const currentTabsRef = useRef(currentTabs);
  currentTabsRef.current = currentTabs;
  useEffect(() => {
    latestTabs.current = openFiles;
    writer.sync(openFiles);
  }, [openFiles, writer]);

  useEffect(() => () => writer.dispose(), [writer]);

  useEffect(
    () =>
      onBeforeClose(() => {
        writer.sync(currentTabsRef.current?.() ?? latestTabs.current);
        return writer.flushNow();
      }),
    [writer],
  );

  const adopt = useCallback(
    (drafts: ReadonlyMap<string, string>) => {
      writer.adopt(drafts);
      writer.sync(latestTabs.current);
    },
    [writer],
  );
  return { adopt, problem };
}
