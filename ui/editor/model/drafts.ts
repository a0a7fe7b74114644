// Drafts: the unsaved text of every open document, kept by the backend in
// the user's state folder (store_draft, load_drafts). Local storage keeps a
// write in memory for about half a second before it reaches the disk, so a
// crash could take the last keys with it; a draft is on disk once its
// command has answered. A draft is the tab's record with its current text,
// under the tab's id; the saved text is read from the file again at start.
//
// At start the stored tab list names the documents and each document comes
// back loading; `restoreTexts` then fills in every document's text, from
// its draft when it has one, else from its file, and turns drafts that no
// stored tab names (the list had not reached the disk yet) into tabs.

import type { StoredDraft, VersionedText } from "../../platform/backend";
import { editorFormOf, markGone, settleWithDisk } from "./diskSync";
import { isSpecialTab, withFormat, type OpenFile } from "./openFile";
import { toOpenFile } from "./persistence";
import type { Caret } from "./fileFlows";
import type { TabsState } from "./tabModel";

export type { StoredDraft };

export interface DraftStore {
  /** Keeps `draft` under `name`; null removes it. Resolves once it is on disk. */
  store(name: string, draft: object | null): Promise<unknown>;
  load(): Promise<StoredDraft[]>;
}

export const DRAFTS_FAILED = "Failed to keep unsaved text:";

/** Whether `tab` has unsaved text that must be kept as a draft. */
export function needsDraft(tab: OpenFile): boolean {
  return !isSpecialTab(tab) && tab.loading !== true && tab.hasUnsavedChanges;
}

/**
 * What a draft keeps of a tab: its whole record. The saved text is kept too,
 * so that at start a file another program changed meanwhile is told apart
 * from the one this tab last saved.
 */
export function draftOf(tab: OpenFile): object {
  const { loading: _loading, ...rest } = tab;
  return rest;
}

function draftRecord(stored: StoredDraft): OpenFile | null {
  const tab = toOpenFile(stored.draft);
  return tab && !isSpecialTab(tab) && tab.id === stored.name ? tab : null;
}

export interface RestoredTexts {
  /** Each loading tab given, by id, with its text. */
  restored: Map<string, OpenFile>;
  /** Documents found only as drafts, to be added as tabs. */
  recovered: OpenFile[];
  /** The drafts read, by name, with the text each holds. */
  drafts: Map<string, string>;
}

/**
 * Fills in the texts of the loading tabs of `tabs`. A tab without a draft
 * takes its file as it is now. A tab with one keeps the draft's text, so no
 * unsaved word is lost, and is checked against its file as a change on disk
 * would be (diskSync): a file another program changed since brings up the
 * bar, a file gone is marked so.
 */
export async function restoreTexts(
  tabs: readonly OpenFile[],
  stored: readonly StoredDraft[],
  readFile: (path: string) => Promise<VersionedText>,
): Promise<RestoredTexts> {
  const byName = new Map<string, OpenFile>();
  for (const entry of stored) {
    const record = draftRecord(entry);
    if (record) byName.set(entry.name, record);
  }
  const drafts = new Map([...byName].map(([name, tab]) => [name, tab.content]));
  const fill = async (tab: OpenFile, draft: OpenFile | undefined): Promise<OpenFile> => {
    const { loading: _loading, ...base } = draft ?? tab;
    if (!tab.path) return base;
    let file;
    try {
      file = await readFile(tab.path);
    } catch {
      // Gone or unreadable: the tab keeps what it has and says so.
      return markGone(base);
    }
    const disk = editorFormOf(file);
    if (!draft) {
      const clean = { ...base, content: disk.content, lastSavedContent: disk.content, hasUnsavedChanges: false, diskVersion: disk.version };
      if (file.encoding) clean.encoding = file.encoding;
      return withFormat(clean, disk.format);
    }
    return settleWithDisk(base, disk).tab;
  };

  const loading = tabs.filter((tab) => tab.loading === true);
  const named = new Set(tabs.map((tab) => tab.id));
  const restored = new Map<string, OpenFile>();
  await Promise.all(
    loading.map(async (tab) => {
      restored.set(tab.id, await fill(tab, byName.get(tab.id)));
    }),
  );
  const recovered = await Promise.all([...byName.values()].filter((draft) => !named.has(draft.id)).map((draft) => fill(draft, draft)));
  return { restored, recovered, drafts };
}

export interface RestoreHost {
  tabs(): TabsState;
  commit(state: TabsState, enter?: Caret): void;
  readFile(path: string): Promise<VersionedText>;
}

export interface Drafts {
  /** Tells the drafts keeper which drafts are on disk already (read at start), with their texts. */
  adopt(drafts: ReadonlyMap<string, string>): void;
}

/**
 * Fills in the texts of the tabs restored at start and adds the documents
 * found only as drafts. Works on the list as it is when the texts are in:
 * tabs opened meanwhile stay, and the active tab is shown again when it
 * was one of those waiting.
 */
export async function restoreTabTexts(host: RestoreHost, store: DraftStore, adopt: Drafts["adopt"]): Promise<void> {
  let stored: StoredDraft[] = [];
  try {
    stored = await store.load();
  } catch (error) {
    console.error(DRAFTS_FAILED, error);
  }
  const { restored, recovered, drafts } = await restoreTexts(host.tabs().openFiles, stored, host.readFile);
  adopt(drafts);
  if (restored.size === 0 && recovered.length === 0) return;
  const now = host.tabs();
  const active = now.openFiles[now.activeFileIndex];
  const openFiles = [...now.openFiles.map((tab) => (tab.loading ? (restored.get(tab.id) ?? tab) : tab)), ...recovered];
  host.commit({ openFiles, activeFileIndex: now.activeFileIndex }, active?.loading ? "selection" : undefined);
}
