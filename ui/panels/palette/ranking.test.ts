import { PALETTE_COMMANDS } from "./commands";
import { TABLE_RANKING, rankPalette, scoreCommand } from "./ranking";

const labels = (query: string, previous = TABLE_RANKING.order) =>
  rankPalette(query, previous).groups.map(({ group, commands }) => [group, commands.map((c) => c.label)]);

const score = (label: string, query: string) =>
  scoreCommand(
    PALETTE_COMMANDS.find((c) => c.label === label)!,
    query,
  );

describe("rankPalette", () => {
  it.each([
    [
      "set",
      [
        ["Preferences", ["Settings"]],
        ["File", ["Global Search", "Save As..."]],
      ],
    ],
    [
      "cmd",
      [
        ["File", ["Open File...", "Save As...", "Replace...", "New File", "Global Search", "Save File"]],
        ["View & UI", ["Toggle Preview", "Toggle Table Of Contents", "Toggle Status Bar", "Toggle Zen Mode"]],
        ["Preferences", ["Settings"]],
      ],
    ],
    ["file", [["File", ["New File", "Open File...", "Save File"]]]],
    ["toggle s", [["View & UI", ["Toggle Status Bar", "Toggle Table Of Contents"]]]],
    ["zen", [["View & UI", ["Toggle Zen Mode"]]]],
    ["qqq", []],
  ])("orders %j", (query, expected) => {
    expect(labels(query)).toEqual(expected);
  });

  it("shows the table order for an empty query, whatever came before", () => {
    const afterCmd = rankPalette("cmd", TABLE_RANKING.order).order;
    expect(rankPalette("", afterCmd)).toBe(TABLE_RANKING);
    expect(labels("").map(([group]) => group)).toEqual(["File", "View & UI", "Preferences"]);
  });

  it("keeps the previous order among equal scores", () => {
    const afterCmd = rankPalette("cmd", TABLE_RANKING.order).order;
    // "l" scores New File and Open File... alike; Open File... stays ahead as after "cmd".
    expect(score("New File", "l")).toBe(score("Open File...", "l"));
    const pair = (labelsInGroup: string[]) => labelsInGroup.filter((l) => l === "New File" || l === "Open File...");
    expect(pair(labels("l", afterCmd)[0][1] as string[])).toEqual(["Open File...", "New File"]);
    expect(pair(labels("l")[0][1] as string[])).toEqual(["New File", "Open File..."]);
  });

  it("uses the command-score values", () => {
    expect(score("Settings", "set")).toBeCloseTo(0.99, 2);
    expect(score("Global Search", "set")).toBeCloseTo(0.15, 2);
    expect(score("Toggle Preview", "cmd")).toBeCloseTo(0.17, 2);
    expect(score("Check for Updates...", "cmd")).toBe(0);
    expect(score("Toggle Status Bar", "toggle s")).toBeGreaterThan(score("Toggle Table Of Contents", "toggle s"));
  });
});
