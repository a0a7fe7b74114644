import { contrastRatio, SYNTAX_COLORS, SYNTAX_PROPERTIES, type SyntaxColors } from "./syntaxColors";
import { applyTheme, THEMES, themeById } from "./themes";

const ROLES = Object.keys(SYNTAX_PROPERTIES) as (keyof SyntaxColors)[];

describe("the editor's highlighting colours", () => {
  it.each([
    ["#000000", "#ffffff", 21],
    ["#ffffff", "#ffffff", 1],
    ["#777777", "#ffffff", 4.48],
  ])("contrast of %s on %s is %d", (a, b, ratio) => {
    expect(contrastRatio(a, b)).toBeCloseTo(ratio, 1);
  });

  it("has a full set for every theme and no theme it does not know", () => {
    expect(Object.keys(SYNTAX_COLORS).sort()).toEqual(THEMES.map((t) => t.id).sort());
    for (const colors of Object.values(SYNTAX_COLORS)) expect(Object.keys(colors).sort()).toEqual([...ROLES].sort());
  });

  it.each(THEMES.flatMap((theme) => ROLES.map((role) => [theme.id, role, theme.colors.bg] as const)))(
    "%s: %s is readable on the background",
    (id, role, background) => {
      expect(contrastRatio(SYNTAX_COLORS[id][role], background)).toBeGreaterThanOrEqual(4.5);
    },
  );

  it("are written onto the root with the theme", () => {
    const root = document.createElement("html");
    applyTheme(themeById("light"), root);
    expect(root.style.getPropertyValue("--syntax-heading")).toBe(SYNTAX_COLORS.light.heading);
    applyTheme(themeById("dracula"), root);
    expect(root.style.getPropertyValue("--syntax-link")).toBe(SYNTAX_COLORS.dracula.link);
  });
});
