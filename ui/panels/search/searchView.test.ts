import { groupResults, isSearchableQuery, resultCountText, searchPaths, shortenFolder } from "./searchView";
import type { SearchResult } from "../../platform/backend";

const hit = (path: string, line: number): SearchResult => ({
  path,
  name: path.split("/").pop()!,
  snippet: `text ${line}`,
  line,
});

describe("shortenFolder", () => {
  const long = `/home/ann/${"x".repeat(70)}/notes`;
  it.each([
    ["/Users/ann/notes/a.md", "~/notes"],
    ["/Users/ann/a.md", "~"],
    ["/home/ann/notes/a.md", "/home/ann/notes"],
    ["/data/Users/ann/a.md", "/data/Users/ann"],
    ["C:\\Users\\ann\\a.md", "C:/Users/ann"],
    ["a.md", "/"],
    ["/a.md", "/"],
    [`${long}/a.md`, `...${long.slice(-57)}`],
    [`/${"y".repeat(59)}/a.md`, `/${"y".repeat(59)}`],
  ])("%s shows %s", (path, folder) => {
    expect(shortenFolder(path)).toBe(folder);
  });

  it("keeps at most 60 characters", () => {
    expect(shortenFolder(`${long}/a.md`)).toHaveLength(60);
  });
});

describe("grouping", () => {
  it("groups by path in order of first result, keeping backend positions", () => {
    const results = [hit("/a/x.md", 1), hit("/b/y.md", 4), hit("/a/x.md", 7), hit("/a/x.md", 9)];
    expect(groupResults(results).map((g) => [g.name, g.rows.map((r) => r.index)])).toEqual([
      ["x.md", [0, 2, 3]],
      ["y.md", [1]],
    ]);
  });
});

describe("query and paths", () => {
  it.each([
    ["a", false],
    [" a ", false],
    ["ab", true],
    ["  ab", true],
  ])("%j searchable: %s", (q, ok) => {
    expect(isSearchableQuery(q)).toBe(ok);
  });

  it("drops repeated paths, keeping the first", () => {
    expect(searchPaths(["/c", "/a", "/c", "/b", "/a"])).toEqual(["/c", "/a", "/b"]);
  });

  it.each([
    [0, "0 results"],
    [1, "1 result"],
    [2, "2 results"],
  ])("%i reads %j", (n, text) => {
    expect(resultCountText(n)).toBe(text);
  });
});
