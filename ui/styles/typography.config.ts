// Rules of the typography plugin taken out of the document styles. Each
// tests an element's place among its siblings (a sibling combinator,
// :last-child, :first-of-type, :last-of-type), which the style engine can
// only track coarsely: then any block added to or removed from a long
// document restyles every block after it, hundreds of milliseconds at
// 20,000 lines. document.css gives the same styles with plain selectors,
// which it tracks block by block.
const removed = [
  "> :first-child",
  "> :last-child",
  "hr + *",
  "h2 + *",
  "h3 + *",
  "h4 + *",
  "> ul > li > p:last-child",
  "> ol > li > p:last-child",
  "thead th:last-child",
  "tbody td:last-child, tfoot td:last-child",
  "blockquote p:first-of-type::before",
  "blockquote p:last-of-type::after",
];

// The plugin's rules are plain descendant selectors (see index.css), which
// outrank the prose-code modifiers on the content element; code in a block
// keeps the modifiers' padding and rounding, as with zero-strength rules.
const yieldToModifiers = { "pre code": { padding: null, borderRadius: null } };

export default {
  theme: {
    extend: {
      typography: {
        DEFAULT: { css: { ...Object.fromEntries(removed.map((selector) => [selector, null])), ...yieldToModifiers } },
      },
    },
  },
};
