// The page layout of an exported document, on screen and on paper. On paper
// the page margins come from the print settings; these rules
// keep table rows, pictures, diagrams and display formulas whole, keep a
// heading with what follows it, wrap long code lines instead of cutting
// them off, and write a web or mail link's address after its text, so
// paper keeps where it leads. The host finds those printed links in a PDF
// file's text to make them clickable there.

/** The links whose address is printed after their text. */
const ADDRESS_LINKS = ["http:", "https:", "mailto:"].map((scheme) => `a[href^="${scheme}" i]`);

/** A link as it is printed, and where it leads. */
export interface PrintedLink {
  printed: string;
  target: string;
}

/** The web and mail links of an exported document, in document order, each with its text as printed. */
export function printedLinks(html: string): PrintedLink[] {
  const page = new DOMParser().parseFromString(html, "text/html");
  return [...page.querySelectorAll(ADDRESS_LINKS.join(", "))].map((link) => {
    const target = link.getAttribute("href") ?? "";
    return { printed: `${link.textContent ?? ""} (${target})`, target };
  });
}

export const PRINT_STYLES = `
body {
  margin: 0;
  background: var(--color-bg);
  color: var(--color-text);
}
.exported-document {
  max-width: 52rem;
  margin: 0 auto;
  padding: 2.5rem 1.5rem;
}
@media print {
  .exported-document {
    max-width: none;
    padding: 0;
  }
  tr, img, svg, figure, .mermaid-rendered, .katex-display, blockquote, .md-container {
    break-inside: avoid;
    page-break-inside: avoid;
  }
  h1, h2, h3, h4, h5, h6 {
    break-after: avoid;
    page-break-after: avoid;
    break-inside: avoid;
  }
  pre, pre code {
    white-space: pre-wrap;
    overflow-wrap: anywhere;
    overflow: visible;
  }
  .mermaid-rendered {
    box-shadow: none;
  }
  ${ADDRESS_LINKS.map((selector) => `${selector}::after`).join(", ")} {
    content: " (" attr(href) ")";
    font-size: 0.85em;
    overflow-wrap: anywhere;
  }
}
`;
