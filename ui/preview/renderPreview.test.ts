import katex from "katex";
import { CONTENT_CLASSES } from "./documentRoot";
import { DIAGRAM_FRAME_CLASSES, diagramId } from "./drawDiagrams";
import { ENCLOSURE_STYLE } from "./encloseDiagrams";
import { FOLLOWS_BREAK, TYPESET_AT_ONCE, applyBlocks, finishBlocks, renderBlocks, type Block } from "./renderPreview";
import { splitBlocks } from "./htmlBlocks";
import { typesetText } from "./typesetMath";

const mermaidRender = vi.fn();
vi.mock("./diagramFrame", () => ({
  loadMermaidFrame: async () => ({ initialize: vi.fn(), render: (...args: unknown[]) => mermaidRender(...args) }),
}));

const DIAGRAM_SVG =
  '<svg id="d" xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" aria-roledescription="flowchart-v2">' +
  "<style>#d .node rect{fill:#333;}</style>" +
  '<g class="node"><rect x="1" y="1" width="8" height="8"></rect>' +
  '<foreignObject width="8" height="8"><div xmlns="http://www.w3.org/1999/xhtml"><span class="nodeLabel">A</span></div></foreignObject>' +
  '<path d="M0,0L1,1" marker-end="url(#arrow)"></path></g></svg>';

const OPTIONS = { documentPath: "/notes/today.md", remoteImages: true, stamp: 1 };

async function show(html: string): Promise<HTMLDivElement> {
  const blocks = await renderBlocks(html, [], () => true, OPTIONS);
  const div = document.createElement("div");
  applyBlocks(div, [], blocks!);
  return div;
}

beforeEach(() => {
  mermaidRender.mockReset();
  mermaidRender.mockResolvedValue({ svg: DIAGRAM_SVG });
});

describe("math", () => {
  it.each([
    ["an inline formula", "$E = mc^2$", 1, 0],
    ["a display formula", "$$x^2$$", 1, 1],
    ["a dollar next to another is no delimiter", "a $b$$c$ d", 0, 0],
    ["a lone dollar", "costs $5", 0, 0],
    ["a formula per pair on one line", "$a$ and $b$", 2, 0],
  ])("%s", (_, text, formulas, display) => {
    const html = typesetText(katex, text);
    expect(html.match(/class="katex"/g)?.length ?? 0).toBe(formulas);
    expect(html.match(/class="katex-display"/g)?.length ?? 0).toBe(display);
  });

  it("takes the shortest run: $5 and $6 typesets “5 and” and leaves 6", () => {
    const html = typesetText(katex, "$5 and $6");
    expect(html).toContain('<annotation encoding="application/x-tex">5 and</annotation>');
    expect(html.endsWith("6")).toBe(true);
  });

  it("typesets a formula once per source and mode, answering KaTeX's own markup each time", () => {
    const typeset = vi.spyOn(katex, "renderToString");
    const text = "$\\frac{once}{2}$ $$\\frac{once}{2}$$ $\\frac{once}{2}$ $\\frac{once}{3}$";
    const first = typesetText(katex, text);
    expect(typesetText(katex, text)).toBe(first);
    expect(typeset.mock.calls.map(([tex, options]) => [tex, options?.displayMode])).toEqual([
      ["\\frac{once}{2}", true],
      ["\\frac{once}{2}", false],
      ["\\frac{once}{3}", false],
    ]);
    typeset.mockRestore();
    const [inline, display] = [false, true].map((displayMode) =>
      katex.renderToString("\\frac{once}{2}", { displayMode, throwOnError: false }),
    );
    expect(inline).not.toBe(display);
    expect(first).toBe(
      `${inline} ${display} ${inline} ${katex.renderToString("\\frac{once}{3}", { throwOnError: false })}`,
    );
  });

  it("shows a formula KaTeX cannot parse in its error colour", () => {
    expect(typesetText(katex, "$\\badcommand$")).toContain("#cc0000");
  });

  it("keeps KaTeX's MathML through sanitizing and reads the text around formulas as HTML", async () => {
    const page = await show("<p>&lt;b&gt;x&lt;/b&gt; $y$</p>");
    expect(page.querySelector("p b")?.textContent).toBe("x");
    expect(page.innerHTML).toContain(
      '<semantics><mrow><mi>y</mi></mrow><annotation encoding="application/x-tex">y</annotation></semantics>',
    );
    expect(page.querySelector(".katex-html")).not.toBeNull();
  });

  // The renderer's HTML for `echo $HOME and $PATH <b>x</b>` in each form of code.
  it.each([
    ["a code span", "<p><code>echo $HOME and $PATH &lt;b&gt;x&lt;/b&gt;</code> costs $y$</p>", 1],
    ["a fenced block", '<pre><code class="language-sh">echo $HOME and $PATH &lt;b&gt;x&lt;/b&gt;</code></pre>', 0],
    ["an indented block", "<pre><code>echo $HOME and $PATH &lt;b&gt;x&lt;/b&gt;</code></pre>", 0],
  ])("leaves %s as written: no formula and no markup inside", async (_, html, formulasOutside) => {
    const page = await show(html);
    expect(page.querySelector("code")?.textContent).toBe("echo $HOME and $PATH <b>x</b>");
    expect(page.querySelector("code b, code .katex")).toBeNull();
    expect(page.querySelectorAll(".katex")).toHaveLength(formulasOutside);
  });
});

describe("diagrams", () => {
  it("replaces the code block by the drawing in its frame", async () => {
    const page = await show('<pre><code class="language-mermaid">graph TD; A--&gt;B\n</code></pre><p>after</p>');
    expect(mermaidRender).toHaveBeenCalledWith(expect.stringMatching(/^mermaid-/), "graph TD; A-->B");
    const frame = page.querySelector(".mermaid-rendered")!;
    expect(frame.className).toBe(DIAGRAM_FRAME_CLASSES);
    expect(page.querySelector("pre")).toBeNull();
    // The drawing and its style sheet are in the frame's own shadow root,
    // in an element styled as the document's content element.
    expect(frame.childNodes).toHaveLength(0);
    const drawing = frame.shadowRoot!;
    expect(drawing.querySelector("svg style")?.textContent).toContain("#d .node");
    expect(drawing.querySelector("foreignObject span.nodeLabel")?.textContent).toBe("A");
    expect(drawing.querySelector("path")).toHaveAttribute("marker-end", "url(#arrow)");
    const wrapper = drawing.lastElementChild!;
    expect(wrapper.className).toBe(CONTENT_CLASSES);
    expect(wrapper.getAttribute("style")).toBe(ENCLOSURE_STYLE);
  });

  it("hands the diagram its source as written, dollar signs included", async () => {
    await show('<pre><code class="language-mermaid">graph TD; A[$x$] --&gt; B[$y$]</code></pre>');
    expect(mermaidRender).toHaveBeenCalledWith(expect.any(String), "graph TD; A[$x$] --> B[$y$]");
  });

  it("cleans a drawing before it is enclosed, where cleaning cannot reach", async () => {
    mermaidRender.mockResolvedValue({
      svg: '<svg id="d"><g onclick="alert(1)"><script>alert(2)</script><text>A</text></g></svg>',
    });
    const page = await show('<pre><code class="language-mermaid">graph TD; A</code></pre>');
    const drawing = page.querySelector(".mermaid-rendered")!.shadowRoot!;
    expect(drawing.querySelector("text")?.textContent).toBe("A");
    expect(drawing.querySelector("script, [onclick]")).toBeNull();
  });

  it("marks a diagram that cannot be drawn inside its code block, leaving the others", async () => {
    mermaidRender.mockRejectedValueOnce(new Error("Parse error")).mockResolvedValueOnce({ svg: DIAGRAM_SVG });
    const page = await show(
      '<pre><code class="language-mermaid">nonsense</code></pre><pre><code class="language-mermaid">graph TD; A</code></pre>',
    );
    expect(page.querySelector("pre code")?.textContent).toBe("Mermaid Syntax Error: Check your syntax");
    expect(page.querySelectorAll(".mermaid-rendered")).toHaveLength(1);
  });

  it("draws diagrams one at a time, in order, with their own ids", async () => {
    const order: string[] = [];
    mermaidRender.mockImplementation(async (id: string, source: string) => {
      order.push(`${source} start`);
      await new Promise((r) => setTimeout(r, 5));
      order.push(`${source} end`);
      return { svg: `<svg id="${id}"></svg>` };
    });
    const page = await show(
      '<pre><code class="language-mermaid">one</code></pre><pre><code class="language-mermaid">two</code></pre>',
    );
    expect(order).toEqual(["one start", "one end", "two start", "two end"]);
    const ids = Array.from(
      page.querySelectorAll(".mermaid-rendered"),
      (frame) => frame.shadowRoot!.querySelector("svg")!.id,
    );
    expect(new Set(ids).size).toBe(2);
  });

  it("makes ids of at most nine base-36 digits", () => {
    expect(diagramId(0.5)).toBe("mermaid-i");
    expect(diagramId(0.123456789)).toMatch(/^mermaid-[0-9a-z]{1,9}$/);
  });

  it("stops and returns nothing once the job is stale", async () => {
    let current = true;
    mermaidRender.mockImplementation(async () => {
      current = false;
      return { svg: "<svg></svg>" };
    });
    const html = '<pre><code class="language-mermaid">a</code></pre><pre><code class="language-mermaid">b</code></pre>';
    expect(await renderBlocks(html, [], () => current, OPTIONS)).toBeNull();
    expect(mermaidRender).toHaveBeenCalledTimes(1);
  });
});

describe("documents that try to run script stay inert", () => {
  it.each([
    ["a script element", "<p>x</p><script>window.pwned = 1</script>", "script"],
    ["an image error handler", '<img src="x" onerror="window.pwned = 1">', "[onerror]"],
    ["a javascript: link", '<a href="javascript:window.pwned = 1">click</a>', "[href^=javascript]"],
    ["a frame", '<iframe src="https://example.com"></iframe><iframe srcdoc="<script>1</script>"></iframe>', "iframe"],
    ["an SVG load handler", '<svg onload="window.pwned = 1"><circle r="1"></circle></svg>', "[onload]"],
    ["a handler smuggled through the math step", "<p>&lt;img src=x onerror=window.pwned=1&gt; $x$</p>", "[onerror]"],
    ["an object", '<object data="x.swf"></object><embed src="x">', "object, embed"],
    ["a page-wide style sheet", "<style>body { display: none }</style><p>x</p>", "style"],
  ])("%s", async (_, html, selector) => {
    const page = await show(html);
    expect(page.querySelector(selector)).toBeNull();
  });

  it("still renders harmless raw HTML and every form the renderer writes", async () => {
    const html = [
      "<details open><summary>More</summary><p>hidden <kbd>Ctrl</kbd></p></details>",
      '<img src="pic.png" alt="A picture" title="T" />',
      '<div class="md-container md-container-note"><p><abbr title="Central Processing Unit">CPU</abbr>',
      "<sup>2</sup><sub>2</sub><ins>i</ins><mark>m</mark><del>d</del></p></div>",
      "<dl><dt>Term</dt><dd>Meaning</dd></dl>",
      '<ul><li><input disabled="" type="checkbox" checked=""/> done</li></ul>',
      '<p>x<sup class="footnote-reference"><a href="#1">1</a></sup></p>',
      '<div class="footnote-definition" id="1"><sup class="footnote-definition-label">1</sup><p>note</p></div>',
      '<h1 id="intro" class="lead" data-x="1">Intro</h1>',
      '<table><thead><tr><th style="text-align: center">h</th></tr></thead><tbody><tr><td>c</td></tr></tbody></table>',
      '<pre><code class="language-js">let a = 1;</code></pre>',
      '<a href="https://example.com" title="site">link</a>',
    ].join("");
    const page = await show(html);
    expect(page.querySelector("details[open] summary")).toHaveTextContent("More");
    expect(page.querySelector("kbd")).toHaveTextContent("Ctrl");
    expect(page.querySelector("img")).toHaveAttribute("src", "local-image://localhost/notes/pic.png?v=1");
    expect(page.querySelector(".md-container.md-container-note")).not.toBeNull();
    expect(page.querySelector("abbr")).toHaveAttribute("title", "Central Processing Unit");
    for (const tag of ["sup", "sub", "ins", "mark", "del", "dl", "dt", "dd"])
      expect(page.querySelector(tag)).not.toBeNull();
    const box = page.querySelector("input")!;
    expect([box.type, box.disabled, box.checked]).toEqual(["checkbox", true, true]);
    expect(page.querySelector(".footnote-reference a")).toHaveAttribute("href", "#1");
    expect(page.querySelector(".footnote-definition")).toHaveAttribute("id", "1");
    expect(page.querySelector("h1")).toHaveAttribute("data-x", "1");
    expect(page.querySelector("th")).toHaveAttribute("style", "text-align: center");
    expect(page.querySelector("code.language-js")).not.toBeNull();
    expect(page.querySelector("a[title=site]")).toHaveAttribute("href", "https://example.com");
  });
});

describe("keeping unchanged blocks", () => {
  async function update(content: HTMLElement, shown: Block[], html: string): Promise<Block[]> {
    const blocks = (await renderBlocks(html, shown, () => true, OPTIONS))!;
    applyBlocks(content, shown, blocks);
    return blocks;
  }

  it("reuses the page nodes of unchanged blocks and replaces the changed one", async () => {
    const content = document.createElement("div");
    const shown = await update(content, [], "<h1>A</h1>\n<p>one</p>\n<p>two</p>\n");
    const [h1, p1, p2] = Array.from(content.children);
    await update(content, shown, "<h1>A</h1>\n<p>one!</p>\n<p>two</p>\n");
    const after = Array.from(content.children);
    expect(after[0]).toBe(h1);
    expect(after[1]).not.toBe(p1);
    expect(after[1].textContent).toBe("one!");
    expect(after[2]).toBe(p2);
    expect(content.innerHTML).toBe('<h1 dir="auto">A</h1>\n<p dir="auto">one!</p>\n<p dir="auto">two</p>\n');
  });

  it.each([
    ["an edit in the middle", "<p>a</p>\n<p>b</p>\n<p>c</p>\n", "<p>a</p>\n<p>B</p>\n<p>c</p>\n"],
    ["blocks added at both ends", "<p>b</p>\n", "<p>a</p>\n<p>b</p>\n<p>c</p>\n"],
    ["blocks removed at both ends", "<p>a</p>\n<p>b</p>\n<p>c</p>\n", "<p>b</p>\n"],
    ["the same HTML", "<p>a</p>\n<p>b</p>\n", "<p>a</p>\n<p>b</p>\n"],
    ["an element left open before the common end", "<p>a</p>\n<p>b</p>\n<p>c</p>\n", "<p>a</p>\n<div>\n<p>c</p>\n"],
    ["a comment left open before the common end", "<p>a</p>\n<p>b</p>\n", "<!--\n<p>a</p>\n<p>b</p>\n"],
    ["text after a last block that had no line break", "<p>a</p>\n<p>z</p>", "<p>a</p>\n<p>z</p>more"],
    ["an open last block closed later", "<p>a</p>\n<div>\n<p>x</p>\n", "<p>a</p>\n<div>\n<p>x</p>\n</div>\n<p>y</p>\n"],
  ])("cuts the new HTML as a fresh render would: %s", async (_, before, after) => {
    const content = document.createElement("div");
    const shown = await update(content, [], before);
    const blocks = await update(content, shown, after);
    expect(blocks.map((b) => b.html)).toEqual(splitBlocks(after));
    expect(content.innerHTML).toBe((await show(after)).innerHTML);
  });

  it("follows moved, repeated and removed blocks", async () => {
    const content = document.createElement("div");
    let shown = await update(content, [], "<p>a</p>\n<hr />\n<p>b</p>\n<hr />\n");
    shown = await update(content, shown, "<p>b</p>\n<hr />\n<p>a</p>\n");
    expect(content.innerHTML).toBe('<p dir="auto">b</p>\n<hr>\n<p dir="auto" data-follows-break="">a</p>\n');
    await update(content, shown, "");
    expect(content.innerHTML).toBe("");
  });

  it("marks the element after an h2, h3, h4 or rule, across blocks and inside them, and clears stale marks", async () => {
    const content = document.createElement("div");
    const marked = () => Array.from(content.querySelectorAll(`[${FOLLOWS_BREAK}]`), (e) => e.textContent);
    const shown = await update(
      content,
      [],
      "<h2>A</h2>\n<p>a</p>\n<h1>B</h1>\n<p>b</p>\n<blockquote>\n<h3>C</h3>\n<p>c</p>\n</blockquote>\n",
    );
    expect(marked()).toEqual(["a", "c"]);
    await update(content, shown, "<h5>A</h5>\n<p>a</p>\n<h4>B</h4>\n<p>b</p>\n");
    expect(marked()).toEqual(["b"]);
  });

  it("processes a long document's blocks together yet each on its own, as if rendered one by one", async () => {
    const pieces = Array.from({ length: 60 }, (_, i) =>
      i % 3 === 0
        ? `<p>$x_{${i}}$ <b>bold</b></p>\n`
        : i % 3 === 1
          ? `<h1>Part ${i}</h1>\n`
          : `<p>&lt;i&gt;${i}&lt;/i&gt; $y$</p>\n`,
    );
    const one = (await Promise.all(pieces.map(show))).map((page) => page.innerHTML).join("");
    expect((await show(pieces.join(""))).innerHTML).toBe(one);
  });

  it("leaves the math and diagrams of a render with many new blocks for later, and finishes them in place", async () => {
    const plain = Array.from({ length: TYPESET_AT_ONCE }, (_, i) => `<h2>P${i}</h2>\n`).join("");
    const late = '<p>$x$</p>\n<pre><code class="language-mermaid">graph TD; A</code></pre>\n';
    const content = document.createElement("div");
    const blocks = await update(content, [], `${late}${plain}`);
    expect(blocks.filter((b) => b.pending).map((b) => b.html)).toEqual(splitBlocks(late));
    expect(content.querySelector(".katex, .mermaid-rendered")).toBeNull();
    expect(await finishBlocks(blocks.slice(0, 2), () => true, OPTIONS)).toBe(true);
    expect(blocks.some((b) => b.pending)).toBe(false);
    expect(content.innerHTML).toBe((await show(late)).innerHTML + (await show(plain)).innerHTML);
    expect(content.querySelector("p .katex")).not.toBeNull();
  });

  it("finishes nothing once the job is stale", async () => {
    const block: Block = { html: "<p>$x$</p>\n", nodes: [document.createTextNode("$x$")], pending: true };
    const content = document.createElement("div");
    applyBlocks(content, [], [block]);
    expect(await finishBlocks([block], () => false, OPTIONS)).toBe(false);
    expect([content.innerHTML, block.pending]).toEqual(["$x$", true]);
  });

  it("does not draw a kept diagram again", async () => {
    const content = document.createElement("div");
    const diagram = '<pre><code class="language-mermaid">graph TD; A</code></pre>\n';
    const shown = await update(content, [], diagram);
    await update(content, shown, `${diagram}<p>more</p>\n`);
    expect(mermaidRender).toHaveBeenCalledTimes(1);
  });
});
