import { readFileSync } from "node:fs";
import { join } from "node:path";
import { type ThemeColors, applyTheme, DEFAULT_THEME_ID, PALETTE_PROPERTIES, THEMES, themeById } from "./themes";

describe("themeById", () => {
  it.each([
    ["dark", "Zinc Dark"],
    ["light", "GitHub Light"],
    ["quill", "Quill (Special)"],
    ["solarized", "Zinc Dark"],
    ["", "Zinc Dark"],
  ])("%j gives %s", (id, name) => {
    expect(themeById(id).name).toBe(name);
  });

  it("defaults to a theme of the table that is not the fallback", () => {
    expect(themeById(DEFAULT_THEME_ID).id).toBe(DEFAULT_THEME_ID);
    expect(THEMES[0].id).not.toBe(DEFAULT_THEME_ID);
  });
});

describe("applyTheme", () => {
  it("writes the palette and the id onto the root, replacing the previous theme", () => {
    const root = document.createElement("html");
    applyTheme(themeById("dracula"), root);
    applyTheme(themeById("light"), root);
    expect(root.dataset.theme).toBe("light");
    expect(root.style.getPropertyValue("--color-bg")).toBe("#ffffff");
    expect(root.style.getPropertyValue("--color-bg-secondary")).toBe("#f3f4f6");
    expect(root.style.getPropertyValue("--color-border-primary")).toBe("#e5e7eb");
    expect(root.style.getPropertyValue("--color-text")).toBe("#111827");
    expect(root.style.getPropertyValue("--color-text-secondary")).toBe("#4b5563");
    expect(root.style.getPropertyValue("--color-accent-primary")).toBe("#2563eb");
    expect(root.style.getPropertyValue("--color-accent-secondary")).toBe("#3b82f6");
  });

  it("targets the document root by default", () => {
    applyTheme(themeById("monokai"));
    expect(document.documentElement.dataset.theme).toBe("monokai");
    expect(document.documentElement.style.getPropertyValue("--color-accent-primary")).toBe("#ff6188");
  });
});

describe("tokens.css", () => {
  const css = readFileSync(join(__dirname, "tokens.css"), "utf8");

  it("colours the root with the fallback theme before any theme is applied", () => {
    const rootRule = /:root\s*{([^}]*)}/.exec(css)?.[1] ?? "";
    for (const [role, property] of Object.entries(PALETTE_PROPERTIES)) {
      const value = THEMES[0].colors[role as keyof ThemeColors];
      expect(rootRule).toContain(`${property}: ${value};`);
    }
  });
});
