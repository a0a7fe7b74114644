import { act, fireEvent, render, screen, within } from "@testing-library/react";
import GlobalSearch from "./GlobalSearch";
import { SEARCH_DELAY_MS } from "./searchView";
import type { SearchResult } from "../../platform/backend";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../../platform/bridge", () => ({ invoke }));

const hit = (path: string, line: number, snippet = `  line ${line} text  `): SearchResult => ({
  path,
  name: path.split("/").pop()!,
  snippet,
  line,
});

const RESULTS = [hit("/Users/ann/a.md", 3), hit("/home/b.md", 1), hit("/Users/ann/a.md", 5), hit("/Users/ann/a.md", 9)];

function setup(recentFiles = ["/Users/ann/a.md", "/home/b.md", "/Users/ann/a.md"]) {
  const onOpenResult = vi.fn();
  render(<GlobalSearch recentFiles={recentFiles} onOpenResult={onOpenResult} />);
  const field = screen.getByPlaceholderText("Search across files...");
  const type = (value: string) => fireEvent.change(field, { target: { value } });
  return { onOpenResult, field, type };
}

async function settle(ms = SEARCH_DELAY_MS) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

const rightRows = () => within(screen.getByLabelText("Search results")).queryAllByRole("listitem");

describe("GlobalSearch", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    invoke.mockReset();
    Element.prototype.scrollIntoView = vi.fn();
  });
  afterEach(() => vi.useRealTimers());

  it("focuses the field and asks for at least two characters", async () => {
    const { field, type } = setup();
    await settle(50);
    expect(field).toHaveFocus();
    type(" a ");
    await settle(500);
    expect(invoke).not.toHaveBeenCalled();
    expect(screen.getByText("Type at least 2 characters to search across your recent files")).toBeInTheDocument();
    expect(screen.getByText("Search your workspace")).toBeInTheDocument();
    expect(screen.queryByTestId("result-count")).toBeNull();
  });

  it("sends one request for the final text, trimmed, with each path once", async () => {
    invoke.mockResolvedValue([]);
    const { type } = setup();
    type("ab");
    await settle(100);
    type("abc ");
    await settle(SEARCH_DELAY_MS - 1);
    expect(invoke).not.toHaveBeenCalled();
    expect(screen.getByText("Searching...")).toBeInTheDocument();
    await settle(1);
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke).toHaveBeenCalledWith("search_workspace", {
      paths: ["/Users/ann/a.md", "/home/b.md"],
      query: "abc",
    });
    expect(screen.getByText('No results for "abc "')).toBeInTheDocument();
    expect(screen.getByText("No matches found")).toBeInTheDocument();
    expect(screen.getByTestId("result-count")).toHaveTextContent("0 results");
  });

  it("searches an empty recent list with no paths", async () => {
    invoke.mockResolvedValue([]);
    const { type } = setup([]);
    type("xy");
    await settle();
    expect(invoke).toHaveBeenCalledWith("search_workspace", { paths: [], query: "xy" });
  });

  it("groups on the left and keeps the backend's order on the right", async () => {
    invoke.mockResolvedValue(RESULTS);
    const { type } = setup();
    type("line");
    await settle();
    expect(screen.getByTestId("result-count")).toHaveTextContent("4 results");
    expect(screen.getAllByTestId("group-row").map((r) => r.textContent)).toEqual([
      "3line 3 text",
      "5line 5 text",
      "9line 9 text",
      "1line 1 text",
    ]);
    const rows = rightRows();
    expect(rows.map((r) => within(r).getByText(/^Line /).textContent)).toEqual([
      "Line 3",
      "Line 1",
      "Line 5",
      "Line 9",
    ]);
    expect(within(rows[0]).getByText("~")).toBeInTheDocument();
    expect(within(rows[1]).getByText("/home")).toBeInTheDocument();
    expect(rows[0].lastElementChild?.textContent).toBe("  line 3 text  ");
  });

  it("moves the selection with the arrows, stopping at the ends, and opens with Enter", async () => {
    invoke.mockResolvedValue(RESULTS.slice(0, 2));
    const { field, type, onOpenResult } = setup();
    type("line");
    await settle();
    const selected = () => rightRows().findIndex((r) => r.getAttribute("aria-selected") === "true");
    fireEvent.keyDown(field, { key: "ArrowUp" });
    expect(selected()).toBe(0);
    fireEvent.keyDown(field, { key: "ArrowDown" });
    fireEvent.keyDown(field, { key: "ArrowDown" });
    expect(selected()).toBe(1);
    expect(Element.prototype.scrollIntoView).toHaveBeenLastCalledWith({ block: "nearest" });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(onOpenResult).toHaveBeenCalledWith("/home/b.md", 1);
  });

  it("selects on hover and opens on click in either pane", async () => {
    invoke.mockResolvedValue(RESULTS);
    const { onOpenResult, type } = setup();
    type("line");
    await settle();
    fireEvent.mouseEnter(screen.getAllByTestId("group-row")[3]);
    expect(rightRows()[1]).toHaveAttribute("aria-selected", "true");
    fireEvent.click(rightRows()[2]);
    expect(onOpenResult).toHaveBeenLastCalledWith("/Users/ann/a.md", 5);
  });

  it("drops an answer that arrives after the query changed", async () => {
    let answerOld!: (r: SearchResult[]) => void;
    invoke.mockImplementationOnce(() => new Promise((resolve) => (answerOld = resolve)));
    invoke.mockResolvedValueOnce([hit("/new.md", 2)]);
    const { type } = setup();
    type("old");
    await settle();
    type("new");
    await settle();
    await act(async () => answerOld([hit("/old.md", 1)]));
    expect(rightRows()).toHaveLength(1);
    expect(screen.getByText("new.md", { selector: "div" })).toBeInTheDocument();
  });

  it("shows a failure as no results and logs it", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    invoke.mockRejectedValue("unknown path");
    const { type } = setup();
    type("zz");
    await settle();
    expect(log).toHaveBeenCalledWith("Search failed:", "unknown path");
    expect(screen.getByText('No results for "zz"')).toBeInTheDocument();
    expect(screen.getByText("No matches found")).toBeInTheDocument();
    log.mockRestore();
  });

  it("clears the query with the clear button and keeps the focus", async () => {
    const { field, type } = setup();
    type("q");
    fireEvent.click(screen.getByLabelText("Clear search"));
    expect(field).toHaveValue("");
    expect(field).toHaveFocus();
    expect(screen.queryByLabelText("Clear search")).toBeNull();
  });
});
