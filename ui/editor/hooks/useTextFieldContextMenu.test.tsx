import { fireEvent, renderHook } from "@testing-library/react";
import { CONTEXT_MENU_FAILED, useTextFieldContextMenu } from "./useTextFieldContextMenu";

describe("useTextFieldContextMenu", () => {
  afterEach(() => {
    document.body.innerHTML = "";
    vi.restoreAllMocks();
  });

  it.each([
    ["a text area", "<textarea></textarea>", true],
    ["an input field", "<input />", true],
    ["an editable element", '<div contenteditable="true"><b>x</b></div>', true],
    ["the preview", '<div class="prose"><p>text</p></div>', false],
  ])("on %s: native menu %s, page menu never", (_, html, native) => {
    const popup = vi.fn(() => Promise.resolve());
    renderHook(() => useTextFieldContextMenu(popup));
    document.body.innerHTML = html;
    const target = document.body.querySelector("b, p, textarea, input") as Element;
    const shown = fireEvent.contextMenu(target);
    expect(shown).toBe(false);
    expect(popup).toHaveBeenCalledTimes(native ? 1 : 0);
  });

  it("offers the native menu no more after it failed", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const popup = vi.fn(() => Promise.reject(new Error("no menu")));
    renderHook(() => useTextFieldContextMenu(popup));
    document.body.innerHTML = "<textarea></textarea>";
    const area = document.body.querySelector("textarea")!;
    fireEvent.contextMenu(area);
    await vi.waitFor(() => expect(console.error).toHaveBeenCalledWith(CONTEXT_MENU_FAILED, expect.any(Error)));
    expect(fireEvent.contextMenu(area)).toBe(false);
    expect(popup).toHaveBeenCalledTimes(1);
  });
});
