// Which palette commands a query shows, and in what order. Scores come from
// cmdk's command-score ranking; the ordering is done here because cmdk does
// not reorder groups and keeps a stale order once the query is emptied.

import { defaultFilter } from "cmdk";
import { PALETTE_COMMANDS, PALETTE_GROUPS, matchText } from "./commands";
import type { PaletteCommand, PaletteGroup } from "./commands";

export interface RankedGroup {
  group: PaletteGroup;
  commands: PaletteCommand[];
}

export interface PaletteRanking {
  /** The shown groups, best first, each with its shown commands, best first. */
  groups: RankedGroup[];
  /** Every command, shown ones first; the tie order for the next query. */
  order: PaletteCommand[];
}

export function scoreCommand(command: PaletteCommand, query: string): number {
  return defaultFilter(matchText(command), query);
}

export const TABLE_RANKING: PaletteRanking = {
  groups: PALETTE_GROUPS.map((group) => ({ group, commands: PALETTE_COMMANDS.filter((c) => c.group === group) })),
  order: [...PALETTE_COMMANDS],
};

/**
 * Commands scoring 0 are hidden. Commands are ordered by descending score and
 * groups by their best command; equal scores keep the order of `previous`.
 */
export function rankPalette(query: string, previous: readonly PaletteCommand[]): PaletteRanking {
  if (query === "") return TABLE_RANKING;
  const scores = new Map(previous.map((c) => [c, scoreCommand(c, query)]));
  // Array.prototype.sort is stable, which keeps ties in their previous order.
  const order = [...previous].sort((a, b) => scores.get(b)! - scores.get(a)!);
  const groups = new Map<PaletteGroup, PaletteCommand[]>();
  for (const command of order) {
    if (scores.get(command)! <= 0) continue;
    const commands = groups.get(command.group) ?? [];
    commands.push(command);
    groups.set(command.group, commands);
  }
  return { groups: [...groups].map(([group, commands]) => ({ group, commands })), order };
}
