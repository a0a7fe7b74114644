import { act, fireEvent, render, screen } from "@testing-library/react";
import CommandPalette from "./CommandPalette";

function setup() {
  const onRun = vi.fn();
  const onClose = vi.fn();
  render(<CommandPalette isOpen onClose={onClose} onRun={onRun} />);
  const input = screen.getByPlaceholderText("Type a command or search...");
  const type = (query: string) => act(() => fireEvent.change(input, { target: { value: query } }));
  return { onRun, onClose, input, type };
}

/** Shown groups with their shown items, in screen order. */
function shown(): [string, string[]][] {
  return [...document.querySelectorAll("[cmdk-group]:not([hidden])")].map((group) => [
    group.querySelector("[cmdk-group-heading]")!.textContent!,
    [...group.querySelectorAll("[cmdk-item]")].map((item) => item.querySelector("span")!.textContent!),
  ]);
}

const selected = () => document.querySelector("[cmdk-item][data-selected=true] span")?.textContent;

describe("CommandPalette list", () => {
  it("lists every command in table order for an empty query", () => {
    setup();
    expect(shown()).toEqual([
      [
        "File",
        [
          "New File",
          "Open File...",
          "Global Search",
          "Save File",
          "Save As...",
          "Export as HTML...",
          "Export as PDF...",
          "Print...",
          "Replace...",
        ],
      ],
      ["View & UI", ["Toggle Preview", "Toggle Table Of Contents", "Toggle Status Bar", "Toggle Zen Mode"]],
      ["Preferences", ["Settings", "Check for Updates..."]],
    ]);
    expect(selected()).toBe("New File");
  });

  it("moves the best group up, selects the first shown command, and returns to table order", () => {
    const { type } = setup();
    type("cmd");
    expect(shown()[0]).toEqual([
      "File",
      ["Open File...", "Save As...", "Replace...", "New File", "Global Search", "Save File"],
    ]);
    expect(selected()).toBe("Open File...");
    type("");
    expect(shown()[0]).toEqual([
      "File",
      [
        "New File",
        "Open File...",
        "Global Search",
        "Save File",
        "Save As...",
        "Export as HTML...",
        "Export as PDF...",
        "Print...",
        "Replace...",
      ],
    ]);
    expect(selected()).toBe("New File");
    type("set");
    expect(shown()).toEqual([
      ["Preferences", ["Settings"]],
      ["File", ["Global Search", "Save As..."]],
    ]);
    expect(selected()).toBe("Settings");
  });
});

describe("CommandPalette keys and pointer", () => {
  it("runs the selected command with Enter, then closes", () => {
    const { onRun, onClose, input, type } = setup();
    type("zen");
    fireEvent.keyDown(input, { key: "Enter" });
    expect(onRun.mock.calls).toEqual([["toggleZenMode"]]);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("shows the empty message and does nothing on Enter when nothing matches", () => {
    const { onRun, onClose, input, type } = setup();
    type("qqq");
    expect(screen.getByText("No results found.")).toBeInTheDocument();
    fireEvent.keyDown(input, { key: "Enter" });
    expect(onRun).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it("moves without wrapping, by group with Alt, to the ends with Meta, Home and End", () => {
    const { input } = setup();
    const key = (init: object) => act(() => fireEvent.keyDown(input, init));
    key({ key: "ArrowUp" });
    expect(selected()).toBe("New File");
    key({ key: "ArrowDown", altKey: true });
    expect(selected()).toBe("Toggle Preview");
    key({ key: "k", ctrlKey: true });
    expect(selected()).toBe("Replace...");
    key({ key: "ArrowDown", metaKey: true });
    expect(selected()).toBe("Check for Updates...");
    key({ key: "ArrowDown" });
    expect(selected()).toBe("Check for Updates...");
    key({ key: "Home" });
    expect(selected()).toBe("New File");
    key({ key: "End" });
    expect(selected()).toBe("Check for Updates...");
  });

  it("runs a clicked command and selects under the pointer", () => {
    const { onRun, onClose } = setup();
    fireEvent.pointerMove(screen.getByText("Settings"));
    expect(selected()).toBe("Settings");
    fireEvent.click(screen.getByText("Check for Updates..."));
    expect(onRun.mock.calls).toEqual([["checkForUpdates"]]);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("closes on Escape and on the backdrop, not on a click inside", () => {
    const { onClose, input } = setup();
    fireEvent.click(input);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(input, { key: "Escape" });
    fireEvent.click(screen.getByTestId("palette-backdrop"));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("shows the shortcut labels and draws nothing while closed", () => {
    setup();
    expect(screen.getByText("Cmd+Alt+Z")).toHaveClass("uppercase");
    const { container } = render(<CommandPalette isOpen={false} onClose={() => {}} onRun={() => {}} />);
    expect(container).toBeEmptyDOMElement();
  });
});
