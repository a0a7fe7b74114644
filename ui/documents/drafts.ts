// Drafts: the unsaved text of every open document, kept by the backend in
// the user's state folder (store_draft, load_drafts), not in local storage,
// which keeps a write in memory for about half a second before it reaches
// the disk, so a crash could take the last keys with it; a draft is on disk
// once its command has answered. A draft is the tab's record with its current text,
// under the tab's id. The text last saved is left out when the file's
// version stands for it: at start the file is read again, and when its
// version is still the one saved, its text is the saved text.
//
// At start the stored tab list names the documents and each document comes
// back loading; `restoreTexts` then fills in every document's text, from
// its draft when it has one, else from its file, and turns drafts that no
// stored tab names (the list had not reached the disk yet) into tabs. A
// text restored from a draft is not written to its file by autosave until
// the user has typed in it (`restoredDraft`): a draft damaged in a way no
// check foresaw must not replace a file unasked.

import type { StoredDraft, VersionedText } from "../platform/backend";
import { editorFormOf, markGone, settleWithDisk, type DiskText } from "./diskSync";
import { isSpecialTab, withFormat, type OpenFile } from "./openFile";
import { toOpenFile } from "./persistence";
import type { Caret } from "./caretPlacement";
import type { TabsState } from "./tabModel";

export type { StoredDraft };

export interface DraftStore {
  /** Keeps `draft` under `name`; null removes it. Resolves once it is on disk. */
  store(name: string, draft: object | null): Promise<unknown>;
  load(): Promise<StoredDraft[]>;
}

export const DRAFTS_FAILED = "Failed to keep unsaved text:";

/** The notice shown while the unsaved text of some document cannot be written as its draft. */
export function draftsNotKeptText(reason: string): string {
  return `Unsaved changes cannot be kept safe: ${reason}`;
}

/** Whether `tab` has unsaved text that must be kept as a draft. */
export function needsDraft(tab: OpenFile): boolean {
  return !isSpecialTab(tab) && tab.loading !== true && tab.hasUnsavedChanges;
}

/**
 * What a draft keeps of a tab: its record, with the text last saved only
 * when the file's version cannot stand for it (no file, a file gone, or one
 * the user chose to overwrite). Either way a file another program changed
 * meanwhile is told, at start, from the one this tab last saved; leaving
 * the saved text out halves what a large document's draft writes.
 */
export function draftOf(tab: OpenFile): object {
  const { loading: _loading, restoredDraft: _restored, ...rest } = tab;
  if (!tab.path || !tab.diskVersion) return rest;
  const { lastSavedContent: _saved, ...unsaved } = rest;
  return unsaved;
}

interface DraftRecord {
  tab: OpenFile;
  /** The draft holds the text last saved; else the file's version stands for it. */
  holdsSavedText: boolean;
}

function draftRecord(stored: StoredDraft): DraftRecord | null {
  const tab = toOpenFile(stored.draft);
  // A draft without its text is damaged: it would come back as an empty document marked unsaved.
  if (!tab || tab.loading || isSpecialTab(tab) || tab.id !== stored.name) return null;
  return { tab, holdsSavedText: typeof (stored.draft as { lastSavedContent?: unknown }).lastSavedContent === "string" };
}

/**
 * The tab of a draft without its saved text, once its file is read: the
 * file's text is the saved text when the file is still the version saved,
 * and the bar comes up when it is not.
 */
function settleWithoutSavedText(draft: OpenFile, disk: DiskText): OpenFile {
  const saved = draft.diskVersion;
  const unchanged = saved?.hash === disk.version.hash && saved.size === disk.version.size;
  // A stand-in unlike the file's text makes a changed file bring up the bar.
  const { tab } = settleWithDisk({ ...draft, lastSavedContent: unchanged ? disk.content : draft.content }, disk);
  return { ...tab, lastSavedContent: disk.content };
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
  const byName = new Map<string, DraftRecord>();
  for (const entry of stored) {
    const record = draftRecord(entry);
    if (record) byName.set(entry.name, record);
  }
  const drafts = new Map([...byName].map(([name, { tab }]) => [name, tab.content]));
  const fill = async (tab: OpenFile, draft: DraftRecord | undefined): Promise<OpenFile> => {
    const { loading: _loading, ...record } = draft?.tab ?? tab;
    const base: OpenFile = draft ? { ...record, restoredDraft: true } : record;
    if (!tab.path) return base;
    let file;
    try {
      file = await readFile(tab.path);
    } catch {
      // Gone or unreadable: the tab keeps what it has and says so; with the
      // saved text unknown, every text but an empty one is unsaved.
      return markGone(draft && !draft.holdsSavedText ? { ...base, lastSavedContent: "" } : base);
    }
    const disk = editorFormOf(file);
    if (!draft) {
      const clean = {
        ...base,
        content: disk.content,
        lastSavedContent: disk.content,
        hasUnsavedChanges: false,
        diskVersion: disk.version,
      };
      if (file.encoding) clean.encoding = file.encoding;
      return withFormat(clean, disk.format);
    }
    return draft.holdsSavedText ? settleWithDisk(base, disk).tab : settleWithoutSavedText(base, disk);
  };

  const loading = tabs.filter((tab) => tab.loading === true);
  const named = new Set(tabs.map((tab) => tab.id));
  const restored = new Map<string, OpenFile>();
  await Promise.all(
    loading.map(async (tab) => {
      restored.set(tab.id, await fill(tab, byName.get(tab.id)));
    }),
  );
  const recovered = await Promise.all(
    [...byName.values()].filter((draft) => !named.has(draft.tab.id)).map((draft) => fill(draft.tab, draft)),
  );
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
