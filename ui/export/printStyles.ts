// The page layout of an exported document, on screen and on paper. On paper
// the page margins come from the print settings; these rules
// keep table rows, pictures, diagrams and display formulas whole, keep a
// heading with what follows it, wrap long code lines instead of cutting
// them off, and write a web or mail link's address after its text, so
// paper keeps where it leads.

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
  a[href^="http:"]::after, a[href^="https:"]::after, a[href^="mailto:"]::after {
    content: " (" attr(href) ")";
    font-size: 0.85em;
    overflow-wrap: anywhere;
  }
}
`;
