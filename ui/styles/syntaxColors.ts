// The editor's Markdown highlighting colours, one set per theme of the table,
// written onto the root beside the theme's palette (as --syntax-* custom
// properties) and read by the editor's highlight style. Each is chosen to be
// readable on its theme's background: a contrast of at least 4.5:1.

export interface SyntaxColors {
  /** Heading text and alert markers. */
  heading: string;
  /** Link text, addresses and images. */
  link: string;
  /** Code spans and fenced code without a language of its own. */
  code: string;
  /** Block quotes. */
  quote: string;
  /** Markup: heading hashes, emphasis stars, list and quote markers, fences, front matter. */
  mark: string;
  /** Math between dollar signs. */
  math: string;
  /** Inside fenced code in a known language: keywords, strings, numbers, comments. */
  keyword: string;
  string: string;
  number: string;
  comment: string;
}

/** Keyed by theme id; the first theme's set stands in for an unknown id. */
export const SYNTAX_COLORS: Readonly<Record<string, SyntaxColors>> = {
  dark: {
    heading: "#f87171",
    link: "#60a5fa",
    code: "#fbbf24",
    quote: "#a1a1aa",
    mark: "#a1a1aa",
    math: "#5eead4",
    keyword: "#c084fc",
    string: "#86efac",
    number: "#fdba74",
    comment: "#a1a1aa",
  },
  light: {
    heading: "#1d4ed8",
    link: "#2563eb",
    code: "#9a3412",
    quote: "#4b5563",
    mark: "#6b7280",
    math: "#0f766e",
    keyword: "#7c3aed",
    string: "#15803d",
    number: "#b45309",
    comment: "#6b7280",
  },
  dracula: {
    heading: "#ff79c6",
    link: "#8be9fd",
    code: "#f1fa8c",
    quote: "#c0c4d8",
    mark: "#a4aed6",
    math: "#50fa7b",
    keyword: "#ff79c6",
    string: "#f1fa8c",
    number: "#bd93f9",
    comment: "#a4aed6",
  },
  onedark: {
    heading: "#e5808a",
    link: "#61afef",
    code: "#98c379",
    quote: "#abb2bf",
    mark: "#9da5b4",
    math: "#56b6c2",
    keyword: "#c678dd",
    string: "#98c379",
    number: "#d19a66",
    comment: "#9da5b4",
  },
  monokai: {
    heading: "#ff6188",
    link: "#78dce8",
    code: "#ffd866",
    quote: "#c1c0c0",
    mark: "#a9a8a9",
    math: "#a9dc76",
    keyword: "#ff6188",
    string: "#ffd866",
    number: "#ab9df2",
    comment: "#a9a8a9",
  },
  quill: {
    heading: "#ff7043",
    link: "#ffab91",
    code: "#ffcc80",
    quote: "#d7b8aa",
    mark: "#a68a7d",
    math: "#80cbc4",
    keyword: "#ff8a65",
    string: "#c5e1a5",
    number: "#ffb74d",
    comment: "#a68a7d",
  },
};

/** The root's custom property for each role (read by the highlight style). */
export const SYNTAX_PROPERTIES: Readonly<Record<keyof SyntaxColors, string>> = {
  heading: "--syntax-heading",
  link: "--syntax-link",
  code: "--syntax-code",
  quote: "--syntax-quote",
  mark: "--syntax-mark",
  math: "--syntax-math",
  keyword: "--syntax-keyword",
  string: "--syntax-string",
  number: "--syntax-number",
  comment: "--syntax-comment",
};

/** `var(--syntax-…)` for a role, as a style rule reads it. */
export const syntaxColor = (role: keyof SyntaxColors): string => `var(${SYNTAX_PROPERTIES[role]})`;

/** WCAG 2 contrast ratio of two "#rrggbb" colours, from 1 to 21. */
export function contrastRatio(a: string, b: string): number {
  const luminance = (hex: string) => {
    const [r, g, b] = [1, 3, 5].map((i) => {
      const c = Number.parseInt(hex.slice(i, i + 2), 16) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}
