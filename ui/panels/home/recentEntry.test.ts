import { EMBLEM } from "./emblem";
import { recentFileName, recentFolder } from "./recentEntry";

describe("recent entries", () => {
  it.each([
    ["/home/ann/notes/a.md", "a.md", "/home/ann/notes"],
    ["C:\\docs\\b.md", "b.md", "C:/docs"],
    ["notes.md", "notes.md", "/"],
    ["/a.md", "a.md", "/"],
    ["/home/ann/", "/home/ann/", "/home/ann"],
  ])("%s is %s in %s", (path, name, folder) => {
    expect(recentFileName(path)).toBe(name);
    expect(recentFolder(path)).toBe(folder);
  });
});

describe("emblem", () => {
  it("is 13 lines of 88 block characters and spaces", () => {
    const lines = EMBLEM.split("\n");
    expect(lines).toHaveLength(13);
    for (const line of lines) expect(line).toMatch(/^[▒█ ]{88}$/);
  });
});
