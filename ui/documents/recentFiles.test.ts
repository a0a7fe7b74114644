import { MAX_RECENT_FILES, withRecentFile } from "./recentFiles";

describe("withRecentFile", () => {
  it.each<[string, string[], string, string[]]>([
    ["adds to an empty list", [], "/a.md", ["/a.md"]],
    ["puts a new path first", ["/a.md", "/b.md"], "/c.md", ["/c.md", "/a.md", "/b.md"]],
    ["moves an existing path to the top", ["/a.md", "/b.md", "/c.md"], "/c.md", ["/c.md", "/a.md", "/b.md"]],
    ["removes every duplicate of the path", ["/a.md", "/b.md", "/a.md"], "/a.md", ["/a.md", "/b.md"]],
    ["compares paths exactly", ["/A.md"], "/a.md", ["/a.md", "/A.md"]],
  ])("%s", (_, list, path, expected) => {
    expect(withRecentFile(list, path)).toEqual(expected);
  });

  it("keeps at most ten, dropping the oldest", () => {
    const full = Array.from({ length: MAX_RECENT_FILES }, (_, i) => `/f${i}.md`);
    const result = withRecentFile(full, "/new.md");
    expect(result).toHaveLength(10);
    expect(result[0]).toBe("/new.md");
    expect(result).not.toContain("/f9.md");
  });

  it("does not change the list it was given", () => {
    const list = ["/a.md"];
    withRecentFile(list, "/b.md");
    expect(list).toEqual(["/a.md"]);
  });
});
