import { randomDocuments } from "../testing/randomDocuments";
import { cleanHeadingText, extractOutline, headingLine, lineAtOffset, lineStartOffset, previewPlace } from "./outline";

describe("extractOutline", () => {
  it("lists levels 1 to 3 with ids, levels and lines", () => {
    const md = ["# Title", "text", "## Part", "### Detail", "#### Too deep", "##### Deeper"].join("\n");
    expect(extractOutline(md)).toEqual([
      { id: "heading-0", text: "Title", level: 1, lineIndex: 0 },
      { id: "heading-1", text: "Part", level: 2, lineIndex: 2 },
      { id: "heading-2", text: "Detail", level: 3, lineIndex: 3 },
    ]);
  });

  it.each([
    ["only level-4 headings", "#### a\n#### b"],
    ["a hash line inside a fence", "```\n# not a heading\n```"],
    ["a fence opened by an indented, longer marker", "  ````js\n# code\n"],
    ["an indented heading", " # indented"],
    ["hashes without space", "#hashtag"],
    ["hashes without text", "## "],
  ])("lists nothing for %s", (_name, md) => {
    expect(extractOutline(md)).toEqual([]);
  });

  it("resumes after a closed fence and numbers entries by outline position", () => {
    const md = "# A\n```\n# B\n```\n## C";
    expect(extractOutline(md).map((e) => [e.id, e.text, e.lineIndex])).toEqual([
      ["heading-0", "A", 0],
      ["heading-1", "C", 4],
    ]);
  });

  it.each([
    ["**Bold** title", "Bold title"],
    ["[Linked](http://x) title", "Linked(http://x) title"],
    ["`code` and _em_", "code and em"],
  ])("cleans %s", (raw, clean) => {
    expect(cleanHeadingText(raw)).toBe(clean);
    expect(extractOutline(`# ${raw}`)[0].text).toBe(clean);
  });
});

describe("extractOutline in a long document", () => {
  /** The outline read the plain way: the text cut into lines. */
  function cutIntoLines(md: string): [string, number][] {
    const entries: [string, number][] = [];
    let inFence = false;
    md.split("\n").forEach((line, index) => {
      if (line.trim().startsWith("```")) inFence = !inFence;
      else if (!inFence && /^#{1,3}\s+.+$/.test(line)) entries.push([line, index]);
    });
    return entries;
  }

  it("finds the same headings on the same lines as cutting the text into lines would, in random documents", () => {
    for (const { text: md } of randomDocuments(11, 300)) {
      const found = extractOutline(md).map((entry): [string, number] => [
        md.split("\n")[entry.lineIndex],
        entry.lineIndex,
      ]);
      expect(found, JSON.stringify(md)).toEqual(cutIntoLines(md));
    }
  });
});

describe("jump positions", () => {
  const story = [
    "# Story",
    "",
    "text",
    "Underlined",
    "---",
    "",
    "## Part",
    "- item",
    "---",
    "```",
    "# code",
    "```",
    "end",
  ].join("\n");

  it.each([
    ["the line of a heading: that heading", 0, { line: 0, id: "story" }, { line: 3, id: "underlined" }],
    ["a line below a heading: between it and the next", 2, { line: 0, id: "story" }, { line: 3, id: "underlined" }],
    ["an underlined title's line", 3, { line: 3, id: "underlined" }, { line: 6, id: "part" }],
    ["a line past the last heading: up to the end", 10, { line: 6, id: "part" }, null],
  ])("a preview place: %s", (_, line, above, below) => {
    expect(previewPlace(story, line)).toEqual({ line, lines: 13, above, below });
  });

  it("a preview place above the first heading starts at the document's start", () => {
    expect(previewPlace("intro\n\n# A", 1)).toEqual({ line: 1, lines: 3, above: null, below: { line: 2, id: "a" } });
  });

  it.each([
    [0, 0],
    [3, 0],
    [4, 1],
    [5, 2],
    [9, 3],
  ])("offset %i is on line %i", (offset, line) => {
    expect(lineAtOffset("abc\n\ndef\n", offset)).toBe(line);
  });

  it.each([
    [0, 0],
    [1, 4],
    [2, 5],
    [3, 9],
    [9, 9],
  ])("line %i starts at offset %i", (line, offset) => {
    expect(lineStartOffset("abc\n\ndef\n", line)).toBe(offset);
  });
});

describe("headingLine", () => {
  const doc = [
    "\uFEFF# Title", // 0
    "",
    "## Part Two", // 2
    "```md",
    "## Part Two", // 4: code, not a heading
    "```",
    "## Part Two", // 6: the repeat
    "Set *up* [here](other.md)", // 7
    "---",
    "### Custom {#mine .wide}", // 9
    "~~~",
    "# Inside",
    "~~~",
    "- item",
    "---", // 14: a rule after a list, not a title
    "## Why? ##", // 15
  ].join("\r\n");

  it.each<[string, number | null]>([
    ["title", 0],
    ["part-two", 2],
    ["part-two-1", 6],
    ["set-up-here", 7],
    ["mine", 9],
    ["custom", null],
    ["inside", null],
    ["why", 15],
    ["item", null],
    ["missing", null],
  ])("finds the heading with id %s", (id, line) => {
    expect(headingLine(doc, id)).toBe(line);
  });

  it("goes through lines built to make a backtracking pattern take seconds", () => {
    const long = 200_000;
    const hostile = [
      `# a${" ".repeat(long)}##########x`,
      `# b${" ".repeat(long)}x {`,
      `# c ${"[".repeat(long)}`,
      `# d ${"](".repeat(long)}`,
      "# Target",
    ].join("\n");
    expect(headingLine(hostile, "target")).toBe(4);
  });
});
