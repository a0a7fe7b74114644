import { PRINT_STYLES, printedLinks } from "./printStyles";

describe("printedLinks", () => {
  it.each<[string, string, { printed: string; target: string }[]]>([
    [
      "a web link",
      '<a href="https://e.org/a">the site</a>',
      [{ printed: "the site (https://e.org/a)", target: "https://e.org/a" }],
    ],
    [
      "a plain http link",
      '<a href="http://e.org">e.org</a>',
      [{ printed: "e.org (http://e.org)", target: "http://e.org" }],
    ],
    [
      "a scheme in capitals",
      '<a href="HTTPS://E.org">E</a>',
      [{ printed: "E (HTTPS://E.org)", target: "HTTPS://E.org" }],
    ],
    [
      "a mail link",
      '<a href="mailto:m@e.org">mail me</a>',
      [{ printed: "mail me (mailto:m@e.org)", target: "mailto:m@e.org" }],
    ],
    [
      "text in several elements",
      '<a href="https://e.org"><em>the</em> <code>site</code></a>',
      [{ printed: "the site (https://e.org)", target: "https://e.org" }],
    ],
    [
      "an address with an entity",
      '<a href="https://e.org/?a=1&amp;b=2">q</a>',
      [{ printed: "q (https://e.org/?a=1&b=2)", target: "https://e.org/?a=1&b=2" }],
    ],
    ["a heading's anchor", '<a href="#intro">Intro</a>', []],
    ["a relative file", '<a href="notes/other.md">other</a>', []],
    ["a link without an address", "<a>nowhere</a>", []],
    ["a link of another kind", '<a href="ftp://e.org">files</a>', []],
  ])("%s", (_, body, expected) => {
    expect(printedLinks(`<!DOCTYPE html><html><body><p>Before ${body} after.</p></body></html>`)).toEqual(expected);
  });

  it("lists links in document order, repeated ones each time", () => {
    const html =
      '<p><a href="https://b.org">b</a></p><ul><li><a href="mailto:a@b.org">a</a></li></ul><p><a href="https://b.org">b</a></p>';
    expect(printedLinks(html).map((l) => l.printed)).toEqual([
      "b (https://b.org)",
      "a (mailto:a@b.org)",
      "b (https://b.org)",
    ]);
  });

  it("lists exactly the links the print styles write an address after", () => {
    const page = new DOMParser().parseFromString(
      '<a href="http:x">1</a><a href="HTTPS:y">2</a><a href="mailto:z">3</a><a href="#w">4</a><a href="tel:5">5</a>',
      "text/html",
    );
    const rule = /@media print \{[\s\S]*?\n {2}([^{}]+)::after \{\n {4}content: " \(" attr\(href\) "\)";/.exec(
      PRINT_STYLES,
    );
    expect(rule).not.toBeNull();
    const selector = rule![1]
      .split(", ")
      .map((s) => s.replace(/::after$/, ""))
      .join(", ");
    const styled = [...page.querySelectorAll(selector)].map((a) => a.getAttribute("href"));
    expect(printedLinks(page.documentElement.outerHTML).map((l) => l.target)).toEqual(styled);
  });
});
