import { displayFileName } from "./fileName";

describe("displayFileName", () => {
  it.each<[string | null, string]>([
    ["/home/ana/notes.md", "notes.md"],
    ["C:\\docs\\plan.md", "plan.md"],
    ["/mixed\\sep/x.txt", "x.txt"],
    ["plain.md", "plain.md"],
    [null, "Untitled"],
    ["", "Untitled"],
  ])("%j → %s", (path, name) => {
    expect(displayFileName(path)).toBe(name);
  });
});
