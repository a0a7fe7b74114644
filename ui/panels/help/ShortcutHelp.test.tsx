import { fireEvent, render, screen, within } from "@testing-library/react";
import ShortcutHelp from "./ShortcutHelp";

function keysOf(row: HTMLElement): string[] {
  return [...row.querySelectorAll("kbd")].map(
    (k) => k.querySelector("[aria-label]")?.getAttribute("aria-label") ?? k.textContent!,
  );
}

describe("ShortcutHelp", () => {
  it("draws nothing while closed", () => {
    const { container } = render(<ShortcutHelp isOpen={false} onClose={() => {}} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("lists the fixed shortcuts by section, in order", () => {
    render(<ShortcutHelp isOpen onClose={() => {}} />);
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText("Keyboard Shortcuts")).toBeInTheDocument();
    const titles = [...dialog.querySelectorAll("h3")].map((h) => h.textContent);
    expect(titles).toEqual(["Global", "File Content", "View", "Editor Formatting", "Search"]);
    const rows = within(dialog).getAllByRole("listitem");
    expect(rows).toHaveLength(21);
    expect([rows[0].firstChild!.textContent, keysOf(rows[0])]).toEqual(["Command Palette", ["⌘", "⇧", "P"]]);
    expect([rows[8].firstChild!.textContent, keysOf(rows[8])]).toEqual(["Save As", ["⌘", "⇧", "S"]]);
    expect([rows[12].firstChild!.textContent, keysOf(rows[12])]).toEqual(["Zen Mode", ["⌘", "⌥", "Z"]]);
    expect([rows[19].firstChild!.textContent, keysOf(rows[19])]).toEqual(["Find in current file", ["⌘", "F"]]);
    expect([rows[20].firstChild!.textContent, keysOf(rows[20])]).toEqual(["Replace", ["⌘", "H"]]);
  });

  it("explains the symbols in its footer", () => {
    render(<ShortcutHelp isOpen onClose={() => {}} />);
    const footer = screen.getByText(/Note: On Windows\/Linux, replace/);
    expect(keysOf(footer)).toEqual(["⌘", "Ctrl", "⌥", "Alt"]);
    expect(footer.textContent).toBe("Note: On Windows/Linux, replace  with Ctrl and  with Alt.");
  });

  it("closes with its button and on the backdrop, not inside the box", () => {
    const onClose = vi.fn();
    render(<ShortcutHelp isOpen onClose={onClose} />);
    fireEvent.click(screen.getByRole("dialog"));
    fireEvent.click(screen.getByText("Bold"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByLabelText("Close"));
    fireEvent.click(screen.getByTestId("help-backdrop"));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
