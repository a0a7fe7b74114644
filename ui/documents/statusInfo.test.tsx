import { fireEvent, render, screen } from "@testing-library/react";
import StatusBar from "../editor/views/StatusBar";
import { randomDocuments } from "../testing/randomDocuments";
import { computeBreadcrumbs, countsOf, documentCounts, newTally, tallySlice, type Breadcrumb } from "./statusInfo";

const titles = (crumbs: Breadcrumb[]) => crumbs.map((crumb) => crumb.title);

describe("breadcrumbs", () => {
  const doc = (...lines: string[]) => lines.join("\n");

  it.each([
    ["a level-2 heading under a level-1 heading", doc("# A", "text", "## B", "caret"), 3, ["A", "B"]],
    ["a level-1 heading between them ends the walk", doc("# A", "## B", "# C", "caret"), 3, ["C"]],
    ["deeper headings after shallower ones", doc("# A", "### C", "## B", "x"), 3, ["A", "B"]],
    ["heading marks removed", doc("# **Bold** [link](x)", "## `code` _em_", "x"), 2, ["Bold link(x)", "code em"]],
    ["nothing above the caret", doc("text", "# Later"), 0, []],
    ["the caret on a heading line", doc("# A", "## B"), 1, ["A", "B"]],
    ["the sample title passed over", doc("# Welcome to Quillory", "## Start", "x"), 2, ["Start"]],
    ["a heading needs a space after its marks", doc("#NoSpace", "x"), 1, []],
    ["indented headings count", doc("  # Indented", "x"), 1, ["Indented"]],
    ["a caret line past the end", doc("# A", "b"), 10, ["A"]],
    ["an empty first line", doc("", "", "# A", "x"), 3, ["A"]],
  ])("%s", (_, text, line, expected) => {
    expect(titles(computeBreadcrumbs(text, line))).toEqual(expected);
  });

  it("skips headings inside a fenced block holding the caret, keeping those above it", () => {
    const text = doc("# Title", "## Part", "```", "# not a heading", "caret", "```");
    expect(titles(computeBreadcrumbs(text, 4))).toEqual(["Title", "Part"]);
  });

  it("skips headings inside a fenced block above the caret", () => {
    const text = doc("# Title", "```", "## in code", "```", "caret");
    expect(titles(computeBreadcrumbs(text, 4))).toEqual(["Title"]);
  });

  it("gives each heading's line, for going there", () => {
    const text = doc("", "# A", "text", "", "  ## B", "### C", "x");
    expect(computeBreadcrumbs(text, 6)).toEqual([
      { title: "A", line: 1 },
      { title: "B", line: 4 },
      { title: "C", line: 5 },
    ]);
    expect(computeBreadcrumbs(text, 99)).toEqual(computeBreadcrumbs(text, 6));
  });

  /** The headings read the plain way: the text cut into lines, each trimmed. */
  function cutIntoLines(text: string, caretLine: number): Breadcrumb[] {
    const lines = text.split("\n", Math.max(0, caretLine) + 1);
    const last = Math.min(caretLine, lines.length - 1);
    let inside = false;
    for (let i = 0; i <= last; i++) if (lines[i].trim().startsWith("```")) inside = !inside;
    const crumbs: Breadcrumb[] = [];
    let level = 7;
    for (let i = last; i >= 0; i--) {
      const line = lines[i].trim();
      if (line.startsWith("```")) inside = !inside;
      const match = line === "" || inside || line.startsWith("```") ? null : /^(#{1,6})\s+(.+)$/.exec(line);
      if (
        match &&
        match[1].length < level &&
        match[2].replace(/[[\]*_`]/g, "").toLowerCase() !== "welcome to quillory"
      ) {
        crumbs.push({ title: match[2].replace(/[[\]*_`]/g, ""), line: i });
        level = match[1].length;
      }
      if (level === 1) break;
    }
    return crumbs.reverse();
  }

  it("reads the same headings as cutting the text into lines would, in random documents", () => {
    for (const { text, lines, pick } of randomDocuments(7, 300)) {
      const caret = pick(lines + 3) - 1;
      expect(computeBreadcrumbs(text, caret), JSON.stringify([text, caret])).toEqual(cutIntoLines(text, caret));
    }
  });
});

describe("counts", () => {
  it.each([
    ["", { lines: 1, words: 0, characters: 0 }],
    [" \n\t ", { lines: 1, words: 0, characters: 0 }],
    ["one", { lines: 1, words: 1, characters: 3 }],
    ["  two words \n", { lines: 1, words: 2, characters: 9 }],
    ["a\n\nb  c", { lines: 3, words: 3, characters: 7 }],
    ["emoji 🎉", { lines: 1, words: 2, characters: 8 }],
    ["no\u00a0break\u3000ideographic\u2028line\r\nend", { lines: 2, words: 5, characters: 30 }],
  ])("%j", (text, counts) => {
    expect(documentCounts(text)).toEqual(counts);
    // Counted in slices cut anywhere, a word or a break split between two, the same.
    for (let cut = 0; cut <= text.length; cut++) {
      const tally = newTally();
      tallySlice(tally, text, 0, cut);
      tallySlice(tally, text, cut, text.length);
      expect(countsOf(tally)).toEqual(counts);
    }
  });
});

describe("StatusBar", () => {
  it("shows the counts, the encoding and the saved state", () => {
    render(
      <StatusBar
        markdown={"# T\nsome words"}
        breadcrumbs={[{ title: "T", line: 0 }]}
        hasUnsavedChanges={false}
        encoding="UTF-8"
      />,
    );
    const bar = screen.getByTestId("status-bar");
    expect(bar).toHaveTextContent("2 Lines");
    expect(bar).toHaveTextContent("4 Words");
    expect(bar).toHaveTextContent("14 Characters");
    expect(screen.getByTitle("Encoding")).toHaveTextContent("UTF-8");
    expect(screen.getByTestId("save-state")).toHaveAttribute("title", "All changes saved");
  });

  it("shows the encoding of a document read in another one", () => {
    render(<StatusBar markdown="" breadcrumbs={[]} hasUnsavedChanges={false} encoding="windows-1252" />);
    expect(screen.getByTitle("Encoding")).toHaveTextContent("windows-1252");
  });

  it("marks unsaved changes and lists the breadcrumbs in order, each leading to its heading's line", () => {
    const onBreadcrumbClick = vi.fn();
    const crumbs = [
      { title: "A", line: 0 },
      { title: "B", line: 7 },
    ];
    render(
      <StatusBar
        markdown=""
        breadcrumbs={crumbs}
        onBreadcrumbClick={onBreadcrumbClick}
        hasUnsavedChanges
        encoding="UTF-8"
      />,
    );
    expect(screen.getByTestId("save-state")).toHaveAttribute("title", "Unsaved changes");
    expect(screen.getByRole("navigation", { name: "Breadcrumbs" })).toHaveTextContent("AB");
    fireEvent.click(screen.getByRole("button", { name: "B" }));
    expect(onBreadcrumbClick).toHaveBeenCalledWith(7);
  });
});
