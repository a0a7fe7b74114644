import "@testing-library/jest-dom/vitest";

// jsdom lays nothing out; the palette's list (cmdk) measures itself and
// scrolls its selected item into view.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;
Element.prototype.scrollIntoView ??= () => {};
