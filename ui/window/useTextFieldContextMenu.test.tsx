import { fireEvent, renderHook } from "@testing-library/react";
import { useTextFieldContextMenu } from "./useTextFieldContextMenu";

describe("useTextFieldContextMenu", () => {
  afterEach(() => {
    document.body.innerHTML = "";
  });

  it.each([
    ["a text area", "<textarea></textarea>", true],
    ["an input field", "<input />", true],
    ["an editable element", '<div contenteditable="true"><b>x</b></div>', true],
    ["the preview", '<div class="prose"><p>text</p></div>', false],
    ["an element inside a non-editable part of an editable one", '<div contenteditable="false"><p>x</p></div>', false],
  ])("on %s: the right-click reaches the native menu: %s", (_, html, native) => {
    renderHook(() => useTextFieldContextMenu());
    document.body.innerHTML = html;
    const target = document.body.querySelector("b, p, textarea, input") as Element;
    expect(fireEvent.contextMenu(target)).toBe(native);
  });
});
