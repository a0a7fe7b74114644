import { formatBinding } from "./formatBinding";

describe("formatBinding", () => {
  it.each([
    [{ key: "p", mod: true, shift: true }, "Ctrl + Shift + P", "⌘ + Shift + P"],
    [{ key: "k", mod: true, alt: true }, "Ctrl + Alt + K", "⌘ + ⌥ + K"],
    [{ key: "s", mod: true, meta: true }, "Ctrl + Win + S", "⌘ + S"],
    [{ key: "f5", mod: false }, "F5", "F5"],
    [{ key: ",", mod: true }, "Ctrl + ,", "⌘ + ,"],
    [{ key: "x", mod: true, shift: true, alt: true, meta: true }, "Ctrl + Shift + Alt + Win + X", "⌘ + Shift + ⌥ + X"],
  ])("%j reads %j elsewhere and %j on Apple platforms", (binding, linux, apple) => {
    expect(formatBinding(binding, false)).toBe(linux);
    expect(formatBinding(binding, true)).toBe(apple);
  });
});
