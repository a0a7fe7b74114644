// The rules of the tab list as pure functions over (list, active index):
// which tab becomes active after a close, a reorder or a step to the
// previous or next tab. The application component applies them to its state;
// flows that wait (a question, a save) resolve their tabs by id on the list
// current when they resume and only then call these.

import { displayFileName } from "./fileName";
import { createSpecialTab, specialKindOf, type OpenFile, type SpecialKind } from "./openFile";

export interface TabsState {
  openFiles: OpenFile[];
  activeFileIndex: number;
}

export type CloseMode = "all" | "left" | "right" | "other";

const SPECIAL_LABELS: Record<SpecialKind, string> = {
  settings: "Settings",
  welcome: "Welcome",
  "global-search": "Search",
};

export function tabLabel(tab: OpenFile): string {
  const kind = specialKindOf(tab);
  return kind ? SPECIAL_LABELS[kind] : displayFileName(tab.path);
}

export function indexOfSpecial(openFiles: readonly OpenFile[], kind: SpecialKind): number {
  return openFiles.findIndex((tab) => specialKindOf(tab) === kind);
}

/** A list that holds only the Welcome tab offers neither a close button nor the tab menu. */
export function isLoneWelcome(openFiles: readonly OpenFile[]): boolean {
  return openFiles.length === 1 && openFiles[0].isWelcome === true;
}

export function previousTabIndex(active: number, count: number): number | null {
  return count === 0 ? null : (active - 1 + count) % count;
}

export function nextTabIndex(active: number, count: number): number | null {
  return count === 0 ? null : (active + 1) % count;
}

/** The state left when the last tab goes: one fresh Welcome tab, whatever the start-up preference says. */
function onlyWelcome(): TabsState {
  return { openFiles: [createSpecialTab("welcome")], activeFileIndex: 0 };
}

/**
 * Removes the tab at `index`; `previousActive` is the index of the tab that
 * was active when the close began, in the same list.
 */
export function closeTabRule(openFiles: readonly OpenFile[], index: number, previousActive: number): TabsState {
  if (index < 0 || index >= openFiles.length) return { openFiles: [...openFiles], activeFileIndex: previousActive };
  const rest = openFiles.filter((_, i) => i !== index);
  if (rest.length === 0) return onlyWelcome();
  if (index < previousActive) return { openFiles: rest, activeFileIndex: previousActive - 1 };
  if (index === previousActive) return { openFiles: rest, activeFileIndex: Math.max(0, index - 1) };
  return { openFiles: rest, activeFileIndex: Math.min(previousActive, rest.length - 1) };
}

/** The tabs a bulk close takes, in list order. */
export function tabsToClose(openFiles: readonly OpenFile[], mode: CloseMode, index: number): OpenFile[] {
  switch (mode) {
    case "all":
      return [...openFiles];
    case "left":
      return openFiles.slice(0, Math.max(0, index));
    case "right":
      return openFiles.slice(index + 1);
    case "other":
      return openFiles.filter((_, i) => i !== index);
  }
}

/**
 * Removes the given tabs (taken by identity from `openFiles`). The tab that
 * was active before, found by `previousActiveId`, stays active if it stayed;
 * otherwise the remaining tab at min(previous index, remaining − 1).
 */
export function closeTabsRule(
  openFiles: readonly OpenFile[],
  closing: ReadonlySet<OpenFile>,
  previousActiveId: string | null,
  previousActiveIndex: number,
): TabsState {
  const rest = openFiles.filter((tab) => !closing.has(tab));
  if (rest.length === 0) return onlyWelcome();
  const kept = previousActiveId === null ? -1 : rest.findIndex((tab) => tab.id === previousActiveId);
  return {
    openFiles: rest,
    activeFileIndex: kept >= 0 ? kept : Math.max(0, Math.min(previousActiveIndex, rest.length - 1)),
  };
}

/** The list after a drop: the slot index a drag ended on becomes a position in the list without the dragged tab. */
export function moveTab(openFiles: readonly OpenFile[], dragged: number, target: number): OpenFile[] | null {
  const to = target > dragged ? target - 1 : target;
  if (to === dragged || dragged < 0 || dragged >= openFiles.length) return null;
  const list = [...openFiles];
  const [tab] = list.splice(dragged, 1);
  list.splice(to, 0, tab);
  return list;
}

/** A reordered list keeps the same tab active, found by id in the new list. */
export function reorderRule(state: TabsState, reordered: OpenFile[]): TabsState {
  const active = state.openFiles[state.activeFileIndex];
  const index = active ? reordered.findIndex((tab) => tab.id === active.id) : -1;
  return { openFiles: reordered, activeFileIndex: index >= 0 ? index : 0 };
}
