// Seeded random documents, for the tests that hold a reader working in place
// to the plain reading that cuts the text into lines.

/** Lines that trip such readers: fences, indented and deep headings, lone CRs, odd white space. */
const PIECES = [
  "# A",
  "## B *b*",
  "### C",
  "#### D",
  "####### deep",
  "#E",
  "  ## indented",
  "```",
  "  ```js",
  "\u00a0```",
  "text",
  "",
  " ",
  "\r",
  "# CR\r",
  "a\rb",
  "## \u2028x",
  "\u00a0# nb",
];

/** `count` documents of up to 30 such lines, joined by LF or CR LF, some ending in a break; the same for the same seed. */
export function randomDocuments(
  seed: number,
  count: number,
): { text: string; lines: number; pick: (n: number) => number }[] {
  let state = seed;
  const pick = (n: number) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % n;
  };
  return Array.from({ length: count }, () => {
    const lines = Array.from({ length: pick(31) }, () => PIECES[pick(PIECES.length)]);
    const text = lines.join(pick(2) === 0 ? "\n" : "\r\n") + (pick(3) === 0 ? "\n" : "");
    return { text, lines: lines.length, pick };
  });
}
