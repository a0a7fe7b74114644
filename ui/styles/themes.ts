// The fixed table of colour themes and the one operation that applies a
// theme: writing its palette (and its editor highlighting colours) onto the
// root element, where tokens.css and the editor pick them up. Nothing here
// touches storage; the caller persists the id.

import { SYNTAX_COLORS, SYNTAX_PROPERTIES, type SyntaxColors } from "./syntaxColors";

export interface ThemeColors {
  bg: string;
  bgSecondary: string;
  border: string;
  text: string;
  textSecondary: string;
  accent: string;
  accentSecondary: string;
}

export interface Theme {
  id: string;
  name: string;
  colors: ThemeColors;
}

/** Order matters: the first entry is what an unknown id falls back to. */
export const THEMES: readonly Theme[] = [
  {
    id: "dark",
    name: "Zinc Dark",
    colors: {
      bg: "#09090b",
      bgSecondary: "#18181b",
      border: "#27272a",
      text: "#e4e4e7",
      textSecondary: "#a1a1aa",
      accent: "#ef4444",
      accentSecondary: "#f87171",
    },
  },
  {
    id: "light",
    name: "GitHub Light",
    colors: {
      bg: "#ffffff",
      bgSecondary: "#f3f4f6",
      border: "#e5e7eb",
      text: "#111827",
      textSecondary: "#4b5563",
      accent: "#2563eb",
      accentSecondary: "#3b82f6",
    },
  },
  {
    id: "dracula",
    name: "Dracula",
    colors: {
      bg: "#282a36",
      bgSecondary: "#44475a",
      border: "#6272a4",
      text: "#f8f8f2",
      textSecondary: "#6272a4",
      accent: "#ff79c6",
      accentSecondary: "#ffb86c",
    },
  },
  {
    id: "onedark",
    name: "One Dark Pro",
    colors: {
      bg: "#282c34",
      bgSecondary: "#21252b",
      border: "#3e4451",
      text: "#abb2bf",
      textSecondary: "#5c6370",
      accent: "#61afef",
      accentSecondary: "#56b6c2",
    },
  },
  {
    id: "monokai",
    name: "Monokai Pro",
    colors: {
      bg: "#2d2a2e",
      bgSecondary: "#221f22",
      border: "#403e41",
      text: "#fcfcfa",
      textSecondary: "#727072",
      accent: "#ff6188",
      accentSecondary: "#fc9867",
    },
  },
  {
    id: "quill",
    name: "Quill (Special)",
    colors: {
      bg: "#1a0f0a",
      bgSecondary: "#2a1a14",
      border: "#4a2c21",
      text: "#fef1eb",
      textSecondary: "#a68a7d",
      accent: "#ff5722",
      accentSecondary: "#ff8a65",
    },
  },
];

/** The theme of a fresh profile; deliberately not the fallback entry. */
export const DEFAULT_THEME_ID = "quill";

/** The root's custom property for each palette colour (read by tokens.css). */
export const PALETTE_PROPERTIES: Readonly<Record<keyof ThemeColors, string>> = {
  bg: "--color-bg",
  bgSecondary: "--color-bg-secondary",
  border: "--color-border-primary",
  text: "--color-text",
  textSecondary: "--color-text-secondary",
  accent: "--color-accent-primary",
  accentSecondary: "--color-accent-secondary",
};

export function findTheme(id: string): Theme | undefined {
  return THEMES.find((theme) => theme.id === id);
}

/** The theme with this id, or the first of the table when none has it. */
export function themeById(id: string): Theme {
  return findTheme(id) ?? THEMES[0];
}

export function applyTheme(theme: Theme, root: HTMLElement = document.documentElement): void {
  for (const [role, property] of Object.entries(PALETTE_PROPERTIES)) {
    root.style.setProperty(property, theme.colors[role as keyof ThemeColors]);
  }
  const syntax = SYNTAX_COLORS[theme.id] ?? SYNTAX_COLORS[THEMES[0].id];
  for (const [role, property] of Object.entries(SYNTAX_PROPERTIES)) {
    root.style.setProperty(property, syntax[role as keyof SyntaxColors]);
  }
  root.dataset.theme = theme.id;
}
